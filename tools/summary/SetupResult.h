// The values of "a.setup.result" that the library's own integrations send
// (its MSI actions and installer templates): "success", "failed",
// "cancelled". An installer's own script may spell one "Success" or
// "FAILED"; a summary counts each of the three as one result whatever its
// case, and any other value as it was written.
#pragma once

#include <string>

constexpr const char* kKnownSetupResults[] = {"success", "failed", "cancelled"};

// The known value `result` stands for, in lower case; else `result` itself.
std::string GroupedSetupResult(const std::string& result);
