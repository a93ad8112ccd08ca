// Makes the planned calls into the loaded VKTUtil.dll, in order.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Scenario.h"

struct CallResult {
    const PlannedCall* call;
    CallOutcome outcome;
};

struct RunOutcome {
    std::vector<CallResult> results;  // of the calls that returned, in order
    bool failed = false;              // a call raised an exception; no later call was made
    std::string failure;
};

// The export of every planned call, found by its demangled signature. False,
// with why naming the call and the signature, when one is missing: then no
// call may be made.
bool ResolveExports(HMODULE module, const std::vector<PlannedCall>& calls, std::vector<FARPROC>& addresses,
                    std::string& why);

// Makes the calls. An exception ends the run after the call that raised it.
// A crash inside a call is reported with the call's position by a top-level
// exception filter, which ends the process with exit code 4.
RunOutcome RunCalls(const std::vector<PlannedCall>& calls, const std::vector<FARPROC>& addresses);
