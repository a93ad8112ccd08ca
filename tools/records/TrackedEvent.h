// One event as the SDK received it: the model every reader of a run fills
// (the SDK's journal, an event file, a diagnostic log) and the page draws.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "TextMatch.h"

struct TrackedEvent {
    long long sequence = 0;  // as the SDK numbers it: from 1 per session id
    std::string sessionId;
    int type = -1;
    int scope = -1;
    bool hasComponent = false;
    std::string component;                          // component name
    std::string eventName;                          // "a.event.name", empty when absent
    std::map<std::string, std::string> attributes;  // all of them, "a.event.name" included
};

// The value of one attribute, or nothing. An event has a few: they are
// looked through in turn, sizes first, which costs less than the map's own
// look-up (a std::string made of the key, compared through the C runtime).
inline const std::string* FindAttribute(const TrackedEvent& event, std::string_view key) {
    for (const auto& [name, value] : event.attributes) {
        if (Is(name, key)) return &value;
    }
    return nullptr;
}
