// vktreplay --html FILE: the page of the run just replayed.
#pragma once

#include <string>

#include "EventReport.h"

// Draws the replayed run: the events in the order the SDK received them, at
// the times its event files give them.
bool WriteReplayPage(const SdkRecord& record, const std::string& description, const std::wstring& page,
                     std::string& why);

// Draws the replayed run from its diagnostic log, for an SDK that keeps no
// record of its own (no testing hooks).
bool WriteLogReplayPage(const std::wstring& log, const std::string& description, const std::wstring& page,
                        std::string& why);
