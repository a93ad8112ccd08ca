// The shared road of every immediate event: a local "waypoint" component with
// a name, one log line, the attributes applied as one map, one send.
// Event families only supply their vocabulary.
#pragma once

#include <initializer_list>

#include "EventScopes.h"
#include "TelemetryState.h"

struct WaypointAttribute {
    const wchar_t* key;
    const wchar_t* value;        // used unless narrowValue is set
    const char* narrowValue = nullptr;
};

struct WaypointEvent {
    const wchar_t* componentName;
    // Log pieces in order; the line ends at the first null piece.
    std::initializer_list<const wchar_t*> logPieces;
    // In the order they are stored; an empty list sends no attributes and
    // makes no map.
    std::initializer_list<WaypointAttribute> attributes;
    EventScopes::Core::Scope scope;
};

void SendWaypoint(const WaypointEvent& event);

// Sets the component type "waypoint" (narrow text), then the wide name.
void NameWaypoint(Facet::Component& component, const wchar_t* name);
