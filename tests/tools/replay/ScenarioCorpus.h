// Generated scenario files for fuzzing the replay tool's reader: one valid
// scenario truncated, flipped, salted with NULs, marks, bad UTF-8, escapes and
// numbers out of range, nested deep and padded with huge texts. Each case says
// which outcomes are right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ScenarioVerdict {
    Accepted,  // a scenario, no problem
    BadJson,   // exactly one problem: malformed JSON, with its line and column
    TooDeep,   // exactly one problem: the nesting bound, with its line and column
    Overflow,  // exactly one problem: a number out of range, with its line and column
    Either     // a scenario, or problems that each say where
};

struct ScenarioCase {
    std::string name;
    std::string bytes;
    ScenarioVerdict verdict;
};

// A scenario that replays cleanly: every argument kind, a config and a
// whitelist.
const std::string& ValidScenario();

// count cases from the seed, the same on every run.
std::vector<ScenarioCase> ScenarioCorpus(std::uint32_t seed, std::size_t count);

// A scenario with name (as JSON writes it, escapes and all) in every place
// whose name a message quotes: a top-level key, a config key, a call name,
// an argument name, a text where a flag belongs, a component member and an
// attribute key. Each of the five calls and both keys are wrong.
std::string EveryQuotedName(const std::string& name);

// Files that once crashed the tool or ended it like a clean error.
std::vector<ScenarioCase> HostileScenarios();
