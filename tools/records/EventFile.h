// Reading an event file of the SDK stand-in: one JSON object a line,
// {"session_id", "sequence", "time", "event": {...as built...}, "context"?}.
// The file may come from any installer's run, so every line is checked and a
// bad one is left out with a note rather than ending the read.
#pragma once

#include <string>
#include <vector>

#include "TimedEvent.h"

struct EventFileContents {
    std::vector<TimedEvent> events;     // in line order
    std::vector<std::string> problems;  // "line 7: ...", one for each line left out
};

EventFileContents ReadEventFile(const std::string& bytes);
