// The argument values of one planned call, already checked against the
// function's parameter list, and what a call gave back.
#pragma once

#include <string>
#include <utility>
#include <vector>

// How a scenario writes a parameter of the exported interface.
enum class ArgKind {
    Text,        // string, or null for a null pointer
    Flag,        // true or false
    Int,         // integer in the range of int
    ULong,       // integer from 0 to 4294967295 (unsigned long is 32 bits on Windows)
    ButtonType,  // "Push", "Check", "Radio" or any int
    SetupPhase,  // "Initialization", "Configuration", "Installation" or any int
    SessionId,   // string, or null for an empty SDK string
    Component,   // {"type": ..., "name": ..., "attributes": {...}}
};

// A waypoint component that the replay builds itself for SendComponentEvent.
struct ComponentSpec {
    std::string type;  // narrow, as the library sets it
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
};

struct ArgValue {
    bool null = false;
    std::wstring text;             // Text
    bool stagedWhitelist = false;  // Text: "$whitelist", filled in once the run folder exists
    std::string narrow;            // SessionId
    long long number = 0;          // Int, ULong, ButtonType, SetupPhase
    bool flag = false;             // Flag
    ComponentSpec component;
};

struct Parameter {
    std::string name;
    ArgKind kind;
};

// What one call returned, as display text ("true", a quoted text, "null");
// empty for functions without a result.
struct CallOutcome {
    bool hasResult = false;
    std::string result;
};
