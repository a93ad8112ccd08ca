#include "JsonImpl.h"
#include "Observer.h"

namespace Kestrova {
namespace VKTDesktopSDK {

JsonValue::JsonValue() : impl_(new Impl) { ++vktsdk::liveCounters.jsonValues; }

JsonValue::~JsonValue() {
    delete impl_;
    --vktsdk::liveCounters.jsonValues;
}

JsonValue::JsonValue(const JsonValue& other) : impl_(new Impl(*other.impl_)) { ++vktsdk::liveCounters.jsonValues; }

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) impl_->value = other.impl_->value;
    return *this;
}

JsonValue JsonValue::GetKeyList() const {
    nlohmann::json keys = nlohmann::json::array();
    if (impl_->value.is_object()) {
        for (const auto& item : impl_->value.items()) keys.push_back(item.key());
    }
    return JsonAccess::Make(std::move(keys));
}

int JsonValue::GetCount() const {
    const auto& value = impl_->value;
    return (value.is_array() || value.is_object()) ? static_cast<int>(value.size()) : 0;
}

JsonValue JsonValue::operator[](int index) const {
    const auto& value = impl_->value;
    if (value.is_array() && index >= 0 && static_cast<size_t>(index) < value.size()) {
        return JsonAccess::Make(value[static_cast<size_t>(index)]);
    }
    return JsonValue();
}

JsonValue JsonValue::operator[](const VKTString& key) const {
    const auto& value = impl_->value;
    if (value.is_object()) {
        auto found = value.find(key.c_str());
        if (found != value.end()) return JsonAccess::Make(*found);
    }
    return JsonValue();
}

JsonValue::operator VKTString() const {
    VKTString text;
    const auto& value = impl_->value;
    if (value.is_string()) {
        text.SetString(value.get_ref<const std::string&>().c_str());
    } else if (!value.is_null()) {
        text.SetString(vktsdk::Dump(value).c_str());
    }
    return text;
}

}  // namespace VKTDesktopSDK
}  // namespace Kestrova
