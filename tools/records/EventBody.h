// Reading the JSON an event was built as ({"type", "scope", "facets":
// {"component": {...}}}), shared by the journal report and the event-file
// reader so that both see the same component and attributes.
#pragma once

#include <nlohmann/json.hpp>

#include "TrackedEvent.h"

// Fills type, scope, component and attributes (and the event name) of event
// from body; parts that are missing or of another shape stay empty.
void ReadEventBody(const nlohmann::json& body, TrackedEvent& event);
