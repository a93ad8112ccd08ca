// Builds a timed event of a component for the page and summary tests, its
// event name taken from "a.event.name" as the event readers take it.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "TimedEvent.h"

inline TimedEvent MakeTimedEvent(const std::string& component, std::map<std::string, std::string> attributes,
                                 const std::string& time) {
    TimedEvent timed;
    timed.event.hasComponent = true;
    timed.event.component = component;
    timed.event.attributes = std::move(attributes);
    const auto name = timed.event.attributes.find("a.event.name");
    if (name != timed.event.attributes.end()) timed.event.eventName = name->second;
    timed.time = time;
    return timed;
}
