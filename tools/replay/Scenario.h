// A replay scenario: the installer configuration and whitelist to stage, and
// the calls to make. The whole file is checked before anything is called, so
// a bad scenario makes no call at all.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "CallArguments.h"
#include "FunctionTable.h"

struct PlannedCall {
    std::size_t position;  // 1-based index in "calls"
    const ExportedFunction* function;
    std::vector<ArgValue> args;  // one per parameter, in parameter order
};

struct Scenario {
    // value1 ... value5 of "kpxconfig.xml", UTF-8; no file when absent.
    std::optional<std::array<std::string, 5>> config;
    // Bytes of the whitelist file to stage; no file when absent.
    std::optional<std::string> whitelist;
    std::vector<PlannedCall> calls;
};

// Parses and checks a scenario file's bytes. On any problem the result is
// empty and problems holds one message per problem, naming the call's
// position where there is one.
std::optional<Scenario> ReadScenario(const std::string& bytes, std::vector<std::string>& problems);

// What "$whitelist" in a whitelistPath stands for.
constexpr const char* kStagedWhitelistToken = "$whitelist";
