// Copies of events kept for a while (a run's events, held for its page) made
// in the memory of copies given back before: a summary that keeps each of
// 10,000 runs' events in turn then allocates for the largest run only, not
// for every text and attribute of every event.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "TimedEvent.h"

class EventRecycler {
public:
    // What is kept for reuse is bounded, so that one huge run does not hold
    // its memory for the rest of the summary: at most this many spare events
    // (and eight attributes each).
    static constexpr std::size_t kMostSpareEvents = 4096;

    explicit EventRecycler(std::size_t mostSpareEvents = kMostSpareEvents)
        : mostSpareEvents_(mostSpareEvents), mostSpareNodes_(8 * mostSpareEvents) {}

    // Appends a copy of event to events.
    void CopyInto(std::vector<TimedEvent>& events, const TimedEvent& event);
    // Takes the events' memory back for later copies; events is left empty.
    void GiveBack(std::vector<TimedEvent>& events);

private:
    using AttributeNode = std::map<std::string, std::string>::node_type;

    std::size_t mostSpareEvents_;
    std::size_t mostSpareNodes_;
    std::vector<TimedEvent> spareEvents_;
    std::vector<AttributeNode> spareNodes_;
};
