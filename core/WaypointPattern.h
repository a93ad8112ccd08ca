// The shared road of every immediate event: a local "waypoint" component with
// a name, one log line, the attributes applied as one map, one send. Event
// families only supply their call's record.
#pragma once

#include "CallRecord.h"
#include "TelemetryState.h"

// Sends the record's component with its attributes under its scope, after
// logging its line. A record without attributes makes no map.
void SendWaypoint(const CallRecord& record);

// Sets the component type "waypoint" (narrow text), then the wide name.
void NameWaypoint(Facet::Component& component, const wchar_t* name);

// The SDK string of a recorded attribute's value: its narrow text when it
// has one, else its wide text.
VKTString AttributeValue(const RecordedAttribute& attribute);
