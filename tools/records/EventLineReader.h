// One line of an SDK event file read into the same event as ReadEventFile
// reads it, fast: the summary reads millions of lines. The lines the SDK
// writes (compact JSON, the members it knows, texts without \u escapes) are
// scanned in one pass; any other line goes through the general JSON reader,
// so a line is never read differently from the page of one run.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "TimedEvent.h"

enum class EventLine {
    Blank,     // only blanks and tabs: not a line of the file's events
    Event,     // event holds it
    NotEvent,  // problem says why ("not a JSON object", "no \"event\" object")
};

class EventLineReader {
public:
    // sequenceIfMissing: the number an event without an integer "sequence"
    // gets (its position among the file's events, from 1). event is best
    // the same object line after line: its texts and attributes are refilled
    // in place, so that a line of the SDK's costs no memory allocation.
    EventLine Read(std::string_view line, long long sequenceIfMissing, TimedEvent& event,
                   std::string& problem);

private:
    using AttributeNode = std::map<std::string, std::string>::node_type;
    void Empty(TimedEvent& event);

    std::vector<AttributeNode> spare_;  // attributes of earlier lines, to be filled again
};
