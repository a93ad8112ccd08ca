// What stands behind a JsonValue handle. Values the SDK makes in bulk (built
// events, a component's attributes, their key lists and strings) are held in
// plain containers or as their JSON text; an nlohmann/json value is made from
// them only when a caller asks for something those forms cannot answer.
#pragma once

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "BlockCache.h"
#include "VktSDKWrapper.h"

namespace vktsdk {
// A JSON object of strings, sorted by key as nlohmann/json orders members.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// Compact JSON; invalid UTF-8 in strings is replaced rather than thrown on.
inline std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace vktsdk

namespace Kestrova {
namespace VKTDesktopSDK {

struct JsonValue::Impl {
    enum class Kind {
        Json,        // value
        Text,        // text: the compact JSON of an object, as Dump writes it
        Attributes,  // attributes: an object of strings
        Keys,        // keys: an array of strings
        String,      // text: a string
    };
    Kind kind = Kind::Json;
    std::string text;
    vktsdk::Attributes attributes;
    std::vector<std::string> keys;
    // The value itself for Json; for the other kinds made on first need.
    mutable nlohmann::json value;
    mutable bool valueMade = true;

    const nlohmann::json& Value() const;

    // Every event makes and drops several: blocks come from a cache.
    static void* operator new(std::size_t size) { return vktsdk::TakeBlock<Impl>(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        vktsdk::GiveBlock<Impl>(block, size);
    }
};

struct JsonAccess {
    static const nlohmann::json& Get(const JsonValue& handle) { return handle.impl_->Value(); }
    static const JsonValue::Impl& Of(const JsonValue& handle) { return *handle.impl_; }
    static bool IsNull(const JsonValue& handle) {
        const JsonValue::Impl& impl = *handle.impl_;
        return impl.kind == JsonValue::Impl::Kind::Json && impl.value.is_null();
    }
    // Compact JSON of the value, as Dump(Get(handle)) writes it.
    static std::string Text(const JsonValue& handle) {
        const JsonValue::Impl& impl = *handle.impl_;
        return impl.kind == JsonValue::Impl::Kind::Text ? impl.text : vktsdk::Dump(impl.Value());
    }
    // The same, held by the value itself where it can be, else in storage.
    static const std::string& Text(const JsonValue& handle, std::string& storage) {
        const JsonValue::Impl& impl = *handle.impl_;
        if (impl.kind == JsonValue::Impl::Kind::Text) return impl.text;
        storage = vktsdk::Dump(impl.Value());
        return storage;
    }
    static JsonValue Make(nlohmann::json value) {
        JsonValue handle;
        handle.impl_->value = std::move(value);
        return handle;
    }
    // text must be what Dump writes for the value it stands for.
    static JsonValue MakeText(std::string text) {
        return MakeOf(JsonValue::Impl::Kind::Text, std::move(text));
    }
    static JsonValue MakeString(std::string text) {
        return MakeOf(JsonValue::Impl::Kind::String, std::move(text));
    }
    static JsonValue MakeAttributes(vktsdk::Attributes attributes) {
        JsonValue handle = MakeOf(JsonValue::Impl::Kind::Attributes, {});
        handle.impl_->attributes = std::move(attributes);
        return handle;
    }
    static JsonValue MakeKeys(std::vector<std::string> keys) {
        JsonValue handle = MakeOf(JsonValue::Impl::Kind::Keys, {});
        handle.impl_->keys = std::move(keys);
        return handle;
    }

private:
    static JsonValue MakeOf(JsonValue::Impl::Kind kind, std::string text) {
        JsonValue handle;
        handle.impl_->kind = kind;
        handle.impl_->text = std::move(text);
        handle.impl_->valueMade = false;
        return handle;
    }
};

}  // namespace VKTDesktopSDK
}  // namespace Kestrova
