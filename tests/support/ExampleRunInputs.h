#pragma once
// The files an example installer's run finds beside it and in the SDK's
// folder: a whitelist, the bridge's configuration and a device id, as the
// installer tests that run the examples expect them.
#include <string>

#include "ScratchEnvironment.h"

inline constexpr char kExampleDeviceId[] = "example-device";

// Writes whitelist.xml and kpxconfig.xml into folder, and the SDK's device
// id into the scratch application-data folder.
void WriteExampleRunInputs(const ScratchEnvironment& scratch, const std::wstring& folder);
