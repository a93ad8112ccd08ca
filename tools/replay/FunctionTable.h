// Every exported function of VKTUtil.dll that a scenario can call: its name,
// its parameters under the names a scenario uses, the demangled signature by
// which it is found in the export table, and how to call it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CallArguments.h"

struct ExportedFunction {
    std::string name;
    std::vector<Parameter> parameters;
    std::string signature;  // e.g. "VKTUtil::DownloadBegin(wchar_t const*, bool)"
    // Calls function (the export's address) with args, one per parameter.
    CallOutcome (*invoke)(FARPROC function, const std::vector<ArgValue>& args);
    // For the int/text pairs: which overload this is, e.g. "AddNRData (int value)".
    std::string label;
};

const std::vector<ExportedFunction>& ExportedFunctions();

// The entries of that name: one, or two for the int/text pairs; none when unknown.
std::vector<const ExportedFunction*> FunctionsNamed(const std::string& name);
