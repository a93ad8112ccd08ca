/*
 * Copies events into memory taken from events handed back earlier. GiveBack strips each event of
 * its attribute nodes and stores events and nodes in two separate bounded pools; CopyInto draws
 * from both and allocates normally once a pool is empty. Spare events therefore hold no
 * attributes, but their other fields still have old values.
 */
#include "EventRecycler.h"

#include <utility>

namespace {

// No spare text keeps more than this many bytes.
constexpr std::size_t kLongestSpareText = 4096;

void Release(std::string& text) {
    // clear() would keep the capacity; swapping with a new string gives the memory up.
    if (text.capacity() > kLongestSpareText) std::string().swap(text);
}

}  // namespace

// The source must not be an element of events, since push_back may move the elements before it is
// read.
void EventRecycler::CopyInto(std::vector<TimedEvent>& events, const TimedEvent& from) {
    if (spareEvents_.empty()) {
        events.push_back(from);
        return;
    }
    events.push_back(std::move(spareEvents_.back()));
    spareEvents_.pop_back();
    // Every field has to be assigned from here on, or the copy would show a value of the event
    // that used this memory before.
    TimedEvent& to = events.back();
    // assign() refills a text in its own memory when it fits.
    to.time.assign(from.time);
    to.line = from.line;
    TrackedEvent& event = to.event;
    event.sequence = from.event.sequence;
    event.sessionId.assign(from.event.sessionId);
    event.type = from.event.type;
    event.scope = from.event.scope;
    event.hasComponent = from.event.hasComponent;
    event.component.assign(from.event.component);
    event.eventName.assign(from.event.eventName);
    // The attributes come in key order: each goes in at the end.
    for (const auto& [key, value] : from.event.attributes) {
        if (spareNodes_.empty()) {
            event.attributes.emplace_hint(event.attributes.end(), key, value);
            continue;
        }
        AttributeNode node = std::move(spareNodes_.back());
        spareNodes_.pop_back();
        node.key().assign(key);
        node.mapped().assign(value);
        event.attributes.insert(event.attributes.end(), std::move(node));
    }
}

void EventRecycler::GiveBack(std::vector<TimedEvent>& events) {
    for (TimedEvent& timed : events) {
        TrackedEvent& event = timed.event;
        while (!event.attributes.empty()) {
            AttributeNode node = event.attributes.extract(event.attributes.begin());
            // Nodes beyond the bound are still extracted, and freed as they go out of scope.
            if (spareNodes_.size() >= mostSpareNodes_) continue;
            Release(node.key());
            Release(node.mapped());
            spareNodes_.push_back(std::move(node));
        }
        if (spareEvents_.size() >= mostSpareEvents_) continue;
        for (std::string* text : {&timed.time, &event.sessionId, &event.component, &event.eventName})
            Release(*text);
        spareEvents_.push_back(std::move(timed));
    }
    events.clear();
}
