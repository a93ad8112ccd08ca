// Facets: named parts of an event. A component carries type, name and
// attributes; a core carries the event type, scope and its child facets.
//
// A facet's content is the JSON object it builds to, held member by member in
// plain containers: every event makes and copies a component or two, and an
// nlohmann/json object costs several heap blocks per member. Built events are
// written straight to their JSON text.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "BlockCache.h"
#include "JsonImpl.h"
#include "JsonText.h"
#include "Observer.h"

namespace Kestrova {
namespace VKTDesktopSDK {
namespace Facet {

struct Base::Content {
    // The members of the facet's object, each present or not. "type" is text
    // in a component and a number in a core.
    enum class TypeKind { None, Text, Number };
    // A map rather than a sorted vector: callers rewrite a component's
    // attributes by removing each and setting them again, which a vector
    // turns into quadratic work for a waypoint holding thousands.
    using AttributeMap = std::map<std::string, std::string, std::less<>,
                                  vktsdk::CachedAllocator<std::pair<const std::string, std::string>>>;
    bool hasAttributes = false;
    AttributeMap attributes;
    bool hasName = false;
    std::string name;
    bool hasScope = false;
    int scope = 0;
    TypeKind typeKind = TypeKind::None;
    std::string typeText;
    int typeNumber = 0;
    using FacetMap = std::map<std::string, std::unique_ptr<Base>, std::less<>,
                              vktsdk::CachedAllocator<std::pair<const std::string, std::unique_ptr<Base>>>>;
    FacetMap children;

    // Every event makes and drops several: blocks come from a cache.
    static void* operator new(std::size_t size) { return vktsdk::TakeBlock<Content>(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        vktsdk::GiveBlock<Content>(block, size);
    }

    void CopyFrom(const Content& other) {
        FacetMap copies;
        for (const auto& child : other.children) copies[child.first].reset(child.second->Clone());
        hasAttributes = other.hasAttributes;
        attributes = other.attributes;
        hasName = other.hasName;
        name = other.name;
        hasScope = other.hasScope;
        scope = other.scope;
        typeKind = other.typeKind;
        typeText = other.typeText;
        typeNumber = other.typeNumber;
        children = std::move(copies);
    }

    void ClearMembers() {
        hasAttributes = false;
        attributes.clear();
        hasName = false;
        name.clear();
        hasScope = false;
        typeKind = TypeKind::None;
        typeText.clear();
    }

    void SetAttribute(const char* key, const char* value) {
        hasAttributes = true;
        const auto found = attributes.lower_bound(key);
        if (found != attributes.end() && found->first == key) {
            found->second = value;
        } else {
            attributes.emplace_hint(found, key, value);
        }
    }

    void RemoveAttribute(const char* key) {
        hasAttributes = true;
        const auto found = attributes.find(key);
        if (found != attributes.end()) attributes.erase(found);
    }

    vktsdk::Attributes AttributeList() const {
        vktsdk::Attributes list;
        if (!hasAttributes) return list;
        list.reserve(attributes.size());
        for (const auto& attribute : attributes) list.emplace_back(attribute.first, attribute.second);
        return list;
    }

    // The members as an nlohmann/json object (children are not members).
    nlohmann::json ToJson() const {
        nlohmann::json data = nlohmann::json::object();
        if (hasAttributes) {
            nlohmann::json& object = data["attributes"] = nlohmann::json::object();
            for (const auto& attribute : attributes) object[attribute.first] = attribute.second;
        }
        if (hasName) data["name"] = name;
        if (hasScope) data["scope"] = scope;
        if (typeKind == TypeKind::Text) data["type"] = typeText;
        if (typeKind == TypeKind::Number) data["type"] = typeNumber;
        return data;
    }

    // Writes the object's JSON text, with a "facets" member of the children
    // when asked, members in nlohmann/json's (sorted) order. False when some
    // text is not valid UTF-8 (see AppendJsonString).
    bool WriteJson(std::string& out, bool withFacets) const {
        out += '{';
        bool first = true;
        const auto member = [&](const char* key) {
            if (!first) out += ',';
            first = false;
            out += '"';
            out += key;
            out += "\":";
        };
        if (hasAttributes) {
            member("attributes");
            out += '{';
            bool firstAttribute = true;
            for (const auto& attribute : attributes) {
                if (!firstAttribute) out += ',';
                firstAttribute = false;
                if (!vktsdk::AppendJsonString(out, attribute.first)) return false;
                out += ':';
                if (!vktsdk::AppendJsonString(out, attribute.second)) return false;
            }
            out += '}';
        }
        if (withFacets) {
            member("facets");
            out += '{';
            bool firstChild = true;
            for (const auto& child : children) {
                if (!firstChild) out += ',';
                firstChild = false;
                if (!vktsdk::AppendJsonString(out, child.first)) return false;
                out += ':';
                // Children are components or plain facets, made by
                // GetFacetByName or cloned from those: they build to their
                // members alone.
                if (!child.second->content_->WriteJson(out, false)) return false;
            }
            out += '}';
        }
        if (hasName) {
            member("name");
            if (!vktsdk::AppendJsonString(out, name)) return false;
        }
        if (hasScope) {
            member("scope");
            out += std::to_string(scope);
        }
        if (typeKind != TypeKind::None) {
            member("type");
            if (typeKind == TypeKind::Number) {
                out += std::to_string(typeNumber);
            } else if (!vktsdk::AppendJsonString(out, typeText)) {
                return false;
            }
        }
        out += '}';
        return true;
    }
};

namespace {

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

JsonValue Base::Build(const JsonValue& /*extra*/) const { return JsonAccess::Make(content_->ToJson()); }

const char* Base::GetFacetName() const { return "base"; }

Base* Base::Clone() const { return new Base(*this); }

void Base::RemoveFacetEntries() {
    content_->ClearMembers();
    content_->children.clear();
}

// --- Component ---------------------------------------------------------------

Component::Component() : Base(nullptr, false) {
    content_->hasAttributes = true;
    content_->hasName = true;
    content_->typeKind = Content::TypeKind::Text;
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
    content_->typeKind = Content::TypeKind::Text;
    content_->typeText = type.c_str();
}

void Component::SetComponentName(const VKTString& name) {
    vktsdk::Enter("Component::SetComponentName", [&] { return vktsdk::CallArguments{name.c_str()}; });
    content_->hasName = true;
    content_->name = name.c_str();
}

void Component::SetComponentAttribute(const VKTString& key, const VKTString& value) {
    vktsdk::Enter("Component::SetComponentAttribute", [&] {
        return vktsdk::CallArguments{key.c_str(), value.c_str()};
    });
    content_->SetAttribute(key.c_str(), value.c_str());
}

void Component::RemoveComponentAttribute(const VKTString& key) {
    vktsdk::Enter("Component::RemoveComponentAttribute", [&] { return vktsdk::CallArguments{key.c_str()}; });
    content_->RemoveAttribute(key.c_str());
}

JsonValue Component::GetComponentJson(ComponentType which) const {
    vktsdk::Enter("Component::GetComponentJson", [&] { return vktsdk::CallArguments{Number(which)}; });
    if (which == Attributes) {
        return JsonAccess::MakeAttributes(content_->AttributeList());
    }
    return JsonAccess::Make(content_->ToJson());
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
    content_->typeKind = Content::TypeKind::Number;
    content_->typeNumber = static_cast<int>(type);
}

void Core::SetScope(Scope scope) {
    vktsdk::Enter("Core::SetScope", [&] { return vktsdk::CallArguments{Number(scope)}; });
    content_->hasScope = true;
    content_->scope = static_cast<int>(scope);
}

Base* Core::GetFacetByName(const char* name, FacetCreationAction action) {
    const std::string key = name ? name : "";
    vktsdk::Enter("Core::GetFacetByName", [&] { return vktsdk::CallArguments{key, Number(action)}; });
    auto& children = content_->children;
    const auto found = children.lower_bound(key);
    if (found != children.end() && found->first == key) return found->second.get();
    if (action != FindOrCreate) return nullptr;
    std::unique_ptr<Base> facet;
    if (key == Component::FacetName()) {
        facet = std::make_unique<Component>();
    } else {
        facet = std::make_unique<Base>(nullptr, false);
    }
    Base* raw = facet.get();
    children.emplace_hint(found, key, std::move(facet));
    return raw;
}

JsonValue Core::Build(const JsonValue& extra) const {
    vktsdk::Enter("Core::Build", [&] { return vktsdk::CallArguments{vktsdk::Dump(JsonAccess::Get(extra))}; });
    if (JsonAccess::IsNull(extra)) {
        std::string text;
        text.reserve(256);
        if (content_->WriteJson(text, true)) return JsonAccess::MakeText(std::move(text));
    }
    // A context, or text that is not valid UTF-8: the event as a value.
    nlohmann::json event = content_->ToJson();
    nlohmann::json facets = nlohmann::json::object();
    for (const auto& child : content_->children) {
        JsonValue built = child.second->Build(extra);
        facets[child.first] = JsonAccess::Get(built);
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
    content_->ClearMembers();
}

}  // namespace Facet
}  // namespace VKTDesktopSDK
}  // namespace Kestrova
