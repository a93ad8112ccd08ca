// Attribute maps: a component's attributes staged as ordered pairs of SDK
// strings, read from and written back onto components as a whole.
#pragma once

#include <map>

#include "TelemetryState.h"

// Ordered by the SDK's operator<; the subscript inserts an empty value.
using AttributeMap = std::map<VKTString, VKTString>;

// The members of an attributes object, every value converted to text.
AttributeMap ReadComponentAttributes(const Kestrova::VKTDesktopSDK::JsonValue& attributes);

// Makes the component's attributes exactly the map's pairs: every current
// attribute is removed, then every pair is set, both in ascending key order.
void ApplyComponentAttributes(Facet::Component& component, const AttributeMap& map);

// Stores value under key, replacing an earlier value: the map's subscript
// finds or inserts the key and the value is moved in.
void StoreAttribute(AttributeMap& map, VKTString key, VKTString value);

// Read, store one pair, apply: how an accumulating waypoint gains an attribute.
void SetWaypointAttribute(Facet::Component& waypoint, const wchar_t* key, const wchar_t* value);

// SDK strings from wide or narrow text.
VKTString WideText(const wchar_t* text);
VKTString NarrowText(const char* text);
