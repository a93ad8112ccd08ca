/*
 * Answers lookups on a JSON handle from whichever form its Impl holds. Each accessor switches on
 * the kind first and replies straight from the attribute list, key list or text where that is
 * enough. Otherwise it falls through to Value(), which builds the nlohmann/json value once and
 * keeps it for later calls. Results are new handles with their own copies, so they stay usable
 * after the parent handle is gone.
 */
#include "JsonImpl.h"
#include "Observer.h"

namespace Kestrova {
namespace VKTDesktopSDK {

using Kind = JsonValue::Impl::Kind;

// Builds on first need, which is why value and valueMade are mutable in a const method. The
// reference points into this Impl, so it lasts only until the handle is assigned to or destroyed.
const nlohmann::json& JsonValue::Impl::Value() const {
    if (valueMade) return value;
    switch (kind) {
        case Kind::Json:
            break;
        case Kind::Text:
            value = nlohmann::json::parse(text);
            break;
        case Kind::String:
            value = text;
            break;
        case Kind::Attributes:
            value = nlohmann::json::object();
            for (const auto& attribute : attributes) value[attribute.first] = attribute.second;
            break;
        case Kind::Keys:
            value = nlohmann::json::array();
            for (const auto& key : keys) value.push_back(key);
            break;
    }
    // Set last: if parsing or an allocation throws, the flag stays false and the next call builds
    // the value again.
    valueMade = true;
    return value;
}

JsonValue::JsonValue() : impl_(new Impl) { ++vktsdk::liveCounters.jsonValues; }

JsonValue::~JsonValue() {
    delete impl_;
    --vktsdk::liveCounters.jsonValues;
}

// Copies the whole Impl, including a value already made, so the copy does not parse the text a
// second time.
JsonValue::JsonValue(const JsonValue& other) : impl_(new Impl(*other.impl_)) {
    ++vktsdk::liveCounters.jsonValues;
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}

JsonValue JsonValue::GetKeyList() const {
    switch (impl_->kind) {
        case Kind::Attributes: {
            std::vector<std::string> keys;
            keys.reserve(impl_->attributes.size());
            for (const auto& attribute : impl_->attributes) keys.push_back(attribute.first);
            return JsonAccess::MakeKeys(std::move(keys));
        }
        case Kind::Keys:
        case Kind::String:
            return JsonAccess::MakeKeys({});
        case Kind::Json:
        case Kind::Text:
            break;
    }
    std::vector<std::string> keys;
    const auto& value = impl_->Value();
    if (value.is_object()) {
        for (const auto& item : value.items()) keys.push_back(item.key());
    }
    return JsonAccess::MakeKeys(std::move(keys));
}

int JsonValue::GetCount() const {
    switch (impl_->kind) {
        case Kind::Attributes:
            return static_cast<int>(impl_->attributes.size());
        case Kind::Keys:
            return static_cast<int>(impl_->keys.size());
        case Kind::String:
            return 0;
        case Kind::Json:
        case Kind::Text:
            break;
    }
    // The type test matters because nlohmann/json gives a string or number a size of 1, while this
    // method counts it as 0.
    const auto& value = impl_->Value();
    return (value.is_array() || value.is_object()) ? static_cast<int>(value.size()) : 0;
}

JsonValue JsonValue::operator[](int index) const {
    switch (impl_->kind) {
        case Kind::Keys:
            // The sign is tested before the cast, since -1 would turn into a huge size_t. With two
            // keys, index 1 gives the second and index 2 a null handle.
            if (index >= 0 && static_cast<size_t>(index) < impl_->keys.size()) {
                return JsonAccess::MakeString(impl_->keys[static_cast<size_t>(index)]);
            }
            return JsonValue();
        case Kind::Attributes:
        case Kind::String:
            return JsonValue();
        case Kind::Json:
        case Kind::Text:
            break;
    }
    const auto& value = impl_->Value();
    if (value.is_array() && index >= 0 && static_cast<size_t>(index) < value.size()) {
        return JsonAccess::Make(value[static_cast<size_t>(index)]);
    }
    return JsonValue();
}

JsonValue JsonValue::operator[](const VKTString& key) const {
    switch (impl_->kind) {
        case Kind::Attributes: {
            const auto& attributes = impl_->attributes;
            const char* name = key.c_str();
            // The binary search relies on the list being sorted by key in the byte order compare
            // uses. With keys a and c, a search for b stops at c, fails the equality test below
            // and gives null.
            const auto found = std::lower_bound(attributes.begin(), attributes.end(), name,
                                                [](const auto& attribute, const char* wanted) {
                                                    return attribute.first.compare(wanted) < 0;
                                                });
            if (found != attributes.end() && found->first == name)
                return JsonAccess::MakeString(found->second);
            return JsonValue();
        }
        case Kind::Keys:
        case Kind::String:
            return JsonValue();
        case Kind::Json:
        case Kind::Text:
            break;
    }
    const auto& value = impl_->Value();
    if (value.is_object()) {
        // Uses find because operator[] on a const nlohmann/json object requires the key to exist.
        auto found = value.find(key.c_str());
        if (found != value.end()) return JsonAccess::Make(*found);
    }
    return JsonValue();
}

JsonValue::operator VKTString() const {
    VKTString text;
    switch (impl_->kind) {
        case Kind::String:
        case Kind::Text:
            text.SetString(impl_->text.c_str());
            return text;
        case Kind::Json:
        case Kind::Attributes:
        case Kind::Keys:
            break;
    }
    // A string comes out bare, without JSON quotes, null leaves the text as constructed, and
    // anything else becomes compact JSON.
    const auto& value = impl_->Value();
    if (value.is_string()) {
        text.SetString(value.get_ref<const std::string&>().c_str());
    } else if (!value.is_null()) {
        text.SetString(vktsdk::Dump(value).c_str());
    }
    return text;
}

}  // namespace VKTDesktopSDK
}  // namespace Kestrova
