// Parses a scenario file's bytes as JSON without letting the input decide
// how deep anything recurses, and says where a bad file goes wrong.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

// Deeper than any scenario needs (five levels), far below what the recursive
// parts of nlohmann/json (dump, comparison, copy) can take on the stack.
constexpr std::size_t kMaxScenarioNesting = 100;

// True with the document in json; false with problem set to one message that
// names the place ("line 3, column 7"): malformed JSON, a number out of range,
// or nesting deeper than kMaxScenarioNesting. Throws nothing from nlohmann.
bool ParseScenarioJson(const std::string& bytes, nlohmann::json& json, std::string& problem);
