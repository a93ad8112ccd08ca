/*
 * Copies the parts of an event's JSON that have the expected shape into a TrackedEvent and leaves
 * its other fields as the caller passed them. It goes down from body to facets to component and
 * stops at the first level that is missing, so type and scope survive a broken component.
 */
#include "EventBody.h"

namespace {

using Json = nlohmann::json;

// Attribute values that are not texts (the SDK's facets hold only texts, but
// a JSON value may be anything) are shown as their JSON.
std::string AsText(const Json& value) {
    // By default dump() throws on invalid UTF-8; the replace handler puts a substitute character
    // there instead.
    return value.is_string() ? value.get<std::string>()
                             : value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

void ReadEventBody(const Json& body, TrackedEvent& event) {
    if (!body.is_object()) return;
    const auto type = body.find("type");
    if (type != body.end() && type->is_number_integer()) event.type = type->get<int>();
    const auto scope = body.find("scope");
    if (scope != body.end() && scope->is_number_integer()) event.scope = scope->get<int>();
    const auto facets = body.find("facets");
    if (facets == body.end() || !facets->is_object()) return;
    const auto component = facets->find("component");
    if (component == facets->end() || !component->is_object()) return;
    event.hasComponent = true;
    const auto name = component->find("name");
    event.component = name == component->end() ? "" : AsText(*name);
    const auto attributes = component->find("attributes");
    if (attributes != component->end() && attributes->is_object()) {
        // The number 5 and the text "5" both end up as the text 5.
        for (const auto& [key, value] : attributes->items()) event.attributes[key] = AsText(value);
    }
    const auto eventName = event.attributes.find("a.event.name");
    if (eventName != event.attributes.end()) event.eventName = eventName->second;
}
