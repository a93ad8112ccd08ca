// Copies of events kept for a while (a run's events, held for its page) made
// in the memory of copies given back before: a summary that keeps each of
// 10,000 runs' events in turn then allocates for the largest run only, not
// for every text and attribute of every event.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "TimedEvent.h"

class EventRecycler {
public:
    // Appends a copy of event to events.
    void CopyInto(std::vector<TimedEvent>& events, const TimedEvent& event);
    // Takes the events' memory back for later copies; events is left empty.
    void GiveBack(std::vector<TimedEvent>& events);

private:
    using AttributeNode = std::map<std::string, std::string>::node_type;

    std::vector<TimedEvent> spareEvents_;
    std::vector<AttributeNode> spareNodes_;
};
