// Observation hooks of the bridge stand-in, for tests only. The telemetry
// library never includes this header.
#pragma once

#include <string>
#include <vector>

#include "KPXBridge.h"

namespace KpxTesting {

// Every bridge call in order: "getKpxApiObject", "openConfig <path>" (or
// "openConfig (null)"), "getValue1" ... "getValue5", "~BridgeConfig". Not
// guarded: tests read it from the thread that made the calls.
KPXBRIDGE_API std::vector<std::wstring> Journal();
KPXBRIDGE_API void ClearJournal();

// BridgeConfig objects handed out and not yet deleted.
KPXBRIDGE_API long LiveConfigs();

}  // namespace KpxTesting
