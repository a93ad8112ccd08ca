#include "WaypointPattern.h"

#include <utility>

#include "AttributeMap.h"
#include "VKTUtil.h"

void NameWaypoint(Facet::Component& component, const wchar_t* name) {
    component.SetComponentType(NarrowText("waypoint"));
    component.SetComponentName(WideText(name));
}

VKTString AttributeValue(const RecordedAttribute& attribute) {
    return attribute.narrowValue ? NarrowText(attribute.narrowValue) : WideText(attribute.value);
}

void SendWaypoint(const CallRecord& record) {
    Facet::Component component;
    NameWaypoint(component, record.ComponentName());
    LogLine(record);
    const vocabulary::ConstList<RecordedAttribute> attributes = record.Attributes();
    if (!attributes.empty()) {
        AttributeMap map;
        for (const RecordedAttribute& attribute : attributes) {
            StoreAttribute(map, WideText(attribute.key), AttributeValue(attribute));
        }
        ApplyComponentAttributes(component, map);
    }
    VKTUtil::SendComponentEvent(TelemetryState.sessionId, component, EventScopes::kWaypointType,
                                record.Scope());
}
