// The one road by which every event leaves the library.
#include "TelemetryState.h"
#include "VKTUtil.h"

using Kestrova::VKTDesktopSDK::JsonValue;

void VKTUtil::SendComponentEvent(const VKTString& /*sessionId*/, Component& component, Core::Type type,
                                 Core::Scope scope) {
    // The event always goes under the session id of the state record: callers
    // pass it, but an installer calling this export directly cannot steer an
    // event into another session.
    Core core;
    core.SetType(type);
    core.SetScope(scope);
    auto& facet = static_cast<Component&>(*core.GetFacetByName(Component::FacetName(), Core::FindOrCreate));
    // Copied through the base class's assignment, the one the SDK defines for
    // copying a facet's content.
    static_cast<Facet::Base&>(facet) = component;
    const JsonValue extra;
    const JsonValue event = core.Build(extra);
    Kestrova::VKTDesktopSDK::TrackEvent(TelemetryState.sessionId, event, nullptr);
}
