// Facets: named parts of an event. A component carries type, name and
// attributes; a core carries the event type, scope and its child facets.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "JsonImpl.h"
#include "Observer.h"

namespace Kestrova {
namespace VKTDesktopSDK {
namespace Facet {

struct Base::Content {
    nlohmann::json data = nlohmann::json::object();
    std::map<std::string, std::unique_ptr<Base>> children;

    void CopyFrom(const Content& other) {
        data = other.data;
        std::map<std::string, std::unique_ptr<Base>> copies;
        for (const auto& child : other.children) copies[child.first].reset(child.second->Clone());
        children = std::move(copies);
    }
};

namespace {

nlohmann::json& AttributesOf(nlohmann::json& data) {
    auto& attributes = data["attributes"];
    if (!attributes.is_object()) attributes = nlohmann::json::object();
    return attributes;
}

std::string Number(long long value) { return std::to_string(value); }

}  // namespace

Base::Base(Base* /*parent*/, bool /*owned*/) : content_(new Content) { ++vktsdk::liveCounters.facets; }

Base::Base(const Base& other) : content_(new Content) {
    ++vktsdk::liveCounters.facets;
    content_->CopyFrom(*other.content_);
}

Base& Base::operator=(const Base& other) {
    vktsdk::Enter("Base::operator=", [&] {
        return vktsdk::CallArguments{GetFacetName(), other.GetFacetName()};
    });
    if (this != &other) content_->CopyFrom(*other.content_);
    return *this;
}

Base::~Base() {
    delete content_;
    --vktsdk::liveCounters.facets;
}

JsonValue Base::Build(const JsonValue& /*extra*/) const { return JsonAccess::Make(content_->data); }

const char* Base::GetFacetName() const { return "base"; }

Base* Base::Clone() const { return new Base(*this); }

void Base::RemoveFacetEntries() {
    content_->data = nlohmann::json::object();
    content_->children.clear();
}

// --- Component ---------------------------------------------------------------

Component::Component() : Base(nullptr, false) {
    // Member by member: nlohmann/json's initializer-list constructor costs
    // several times as much, and every event makes a component or two.
    nlohmann::json& data = content_->data;
    data["type"] = "";
    data["name"] = "";
    data["attributes"] = nlohmann::json::object();
}

Component::Component(const Component& other) : Base(other) {}

Component& Component::operator=(const Component& other) {
    Base::operator=(other);
    return *this;
}

Component::~Component() = default;

const char* Component::FacetName() { return "component"; }
const char* Component::GetFacetName() const { return FacetName(); }
Base* Component::Clone() const { return new Component(*this); }

void Component::SetComponentType(const VKTString& type) {
    vktsdk::Enter("Component::SetComponentType", [&] { return vktsdk::CallArguments{type.c_str()}; });
    content_->data["type"] = type.c_str();
}

void Component::SetComponentName(const VKTString& name) {
    vktsdk::Enter("Component::SetComponentName", [&] { return vktsdk::CallArguments{name.c_str()}; });
    content_->data["name"] = name.c_str();
}

void Component::SetComponentAttribute(const VKTString& key, const VKTString& value) {
    vktsdk::Enter("Component::SetComponentAttribute", [&] {
        return vktsdk::CallArguments{key.c_str(), value.c_str()};
    });
    AttributesOf(content_->data)[key.c_str()] = value.c_str();
}

void Component::RemoveComponentAttribute(const VKTString& key) {
    vktsdk::Enter("Component::RemoveComponentAttribute", [&] { return vktsdk::CallArguments{key.c_str()}; });
    AttributesOf(content_->data).erase(key.c_str());
}

JsonValue Component::GetComponentJson(ComponentType which) const {
    vktsdk::Enter("Component::GetComponentJson", [&] { return vktsdk::CallArguments{Number(which)}; });
    if (which == Attributes) {
        auto found = content_->data.find("attributes");
        return JsonAccess::Make(found != content_->data.end() && found->is_object() ? *found
                                                                                    : nlohmann::json::object());
    }
    return JsonAccess::Make(content_->data);
}

// --- Core --------------------------------------------------------------------

Core::Core() : Base(nullptr, false) {}

Core::Core(const Core& other) : Base(other) {}

Core::~Core() { Clear(); }

const char* Core::FacetName() { return "core"; }
const char* Core::GetFacetName() const { return FacetName(); }
Base* Core::Clone() const { return new Core(*this); }

void Core::SetType(Type type) {
    vktsdk::Enter("Core::SetType", [&] { return vktsdk::CallArguments{Number(type)}; });
    content_->data["type"] = static_cast<int>(type);
}

void Core::SetScope(Scope scope) {
    vktsdk::Enter("Core::SetScope", [&] { return vktsdk::CallArguments{Number(scope)}; });
    content_->data["scope"] = static_cast<int>(scope);
}

Base* Core::GetFacetByName(const char* name, FacetCreationAction action) {
    const std::string key = name ? name : "";
    vktsdk::Enter("Core::GetFacetByName", [&] { return vktsdk::CallArguments{key, Number(action)}; });
    auto found = content_->children.find(key);
    if (found != content_->children.end()) return found->second.get();
    if (action != FindOrCreate) return nullptr;
    std::unique_ptr<Base> facet;
    if (key == Component::FacetName()) {
        facet = std::make_unique<Component>();
    } else {
        facet = std::make_unique<Base>(nullptr, false);
    }
    Base* raw = facet.get();
    content_->children[key] = std::move(facet);
    return raw;
}

JsonValue Core::Build(const JsonValue& extra) const {
    vktsdk::Enter("Core::Build", [&] { return vktsdk::CallArguments{vktsdk::Dump(JsonAccess::Get(extra))}; });
    nlohmann::json event = content_->data;
    nlohmann::json facets = nlohmann::json::object();
    for (const auto& child : content_->children) {
        JsonValue built = child.second->Build(extra);
        facets[child.first] = std::move(JsonAccess::Get(built));
    }
    event["facets"] = std::move(facets);
    const auto& context = JsonAccess::Get(extra);
    if (!context.is_null()) event["context"] = context;
    return JsonAccess::Make(std::move(event));
}

void Core::RemoveFacetEntries() { Base::RemoveFacetEntries(); }

void Core::Clear() {
    // Called by the destructor: journalled but never failed, since a throwing
    // destructor would end the process.
    vktsdk::Record("Core::Clear", vktsdk::NoArguments);
    content_->children.clear();
    content_->data = nlohmann::json::object();
}

}  // namespace Facet
}  // namespace VKTDesktopSDK
}  // namespace Kestrova
