/*
 * Moves component attributes between the SDK's JSON and an ordered map, so that an edit is made on
 * the map and then written back whole. SetWaypointAttribute runs the full path: read the current
 * pairs, store one, apply the result.
 */
#include "AttributeMap.h"

#include <set>
#include <utility>
#include <vector>

using Kestrova::VKTDesktopSDK::JsonValue;

VKTString WideText(const wchar_t* text) {
    VKTString result;
    result.SetStringW(text);
    return result;
}

VKTString NarrowText(const char* text) {
    VKTString result;
    result.SetString(text);
    return result;
}

AttributeMap ReadComponentAttributes(const JsonValue& attributes) {
    const JsonValue keyList = attributes.GetKeyList();
    // The set sorts the names and drops repeats, so each value is read once, in ascending key
    // order.
    std::set<VKTString> names;
    const int count = keyList.GetCount();
    for (int index = 0; index < count; ++index) {
        names.insert(static_cast<VKTString>(keyList[index]));
    }
    AttributeMap result;
    for (const VKTString& name : names) {
        VKTString value = static_cast<VKTString>(attributes[name]);
        result[name] = std::move(value);  // the subscript copies the key
    }
    return result;
}

void ApplyComponentAttributes(Facet::Component& component, const AttributeMap& map) {
    // The keys to remove come from the component, not from map, so attributes that map lacks
    // disappear too. With a and b present and only b in map, both are removed and b is set again.
    const AttributeMap current = ReadComponentAttributes(component.GetComponentJson(Facet::Component::Attributes));
    for (const auto& entry : current) component.RemoveComponentAttribute(entry.first);
    for (const auto& entry : map) component.SetComponentAttribute(entry.first, entry.second);
}

void StoreAttribute(AttributeMap& map, VKTString key, VKTString value) {
    map[std::move(key)] = std::move(value);
}

void SetWaypointAttribute(Facet::Component& waypoint, const wchar_t* key, const wchar_t* value) {
    AttributeMap map = ReadComponentAttributes(waypoint.GetComponentJson(Facet::Component::Attributes));
    VKTString valueText = WideText(value);
    VKTString keyText = WideText(key);
    StoreAttribute(map, std::move(keyText), std::move(valueText));
    ApplyComponentAttributes(waypoint, map);
}
