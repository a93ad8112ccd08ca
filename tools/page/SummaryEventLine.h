// One line of an SDK event file read into the same event as ReadEventFile
// reads it, fast: the summary reads millions of lines. The lines the SDK
// writes (compact JSON, the members it knows, texts without \u escapes) are
// scanned in one pass; any other line goes through the general JSON reader,
// so a line is never read differently from the page of one run.
#pragma once

#include <string>
#include <string_view>

#include "TimedEvent.h"

enum class EventLine {
    Blank,     // only blanks and tabs: not a line of the file's events
    Event,     // event holds it
    NotEvent,  // problem says why ("not a JSON object", "no \"event\" object")
};

// sequenceIfMissing: the number an event without an integer "sequence" gets
// (its position among the file's events, from 1).
EventLine ReadEventLine(std::string_view line, long long sequenceIfMissing, TimedEvent& event,
                        std::string& problem);
