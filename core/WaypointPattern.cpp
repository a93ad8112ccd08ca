/*
 * Turns each WaypointEvent into a local component, logs it before sending, and sends it under the
 * session id held in TelemetryState; nothing is kept between events.
 */
#include "WaypointPattern.h"

#include <utility>

#include "AttributeMap.h"
#include "DiagnosticLog.h"
#include "VKTUtil.h"

void NameWaypoint(Facet::Component& component, const wchar_t* name) {
    component.SetComponentType(NarrowText("waypoint"));
    component.SetComponentName(WideText(name));
}

void SendWaypoint(const WaypointEvent& event) {
    Facet::Component component;
    NameWaypoint(component, event.componentName);
    LogPieces(event.logPieces.begin(), event.logPieces.size());
    if (event.attributes.size() != 0) {
        AttributeMap map;
        for (const WaypointAttribute& attribute : event.attributes) {
            // When narrowValue is set, value is not read and may be null.
            VKTString value = attribute.narrowValue ? NarrowText(attribute.narrowValue) : WideText(attribute.value);
            StoreAttribute(map, WideText(attribute.key), std::move(value));
        }
        ApplyComponentAttributes(component, map);
    }
    VKTUtil::SendComponentEvent(TelemetryState.sessionId, component, EventScopes::kWaypointType, event.scope);
}
