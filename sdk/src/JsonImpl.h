// The nlohmann/json value behind a JsonValue handle.
#pragma once

#include <nlohmann/json.hpp>

#include "VktSDKWrapper.h"

namespace Kestrova {
namespace VKTDesktopSDK {

struct JsonValue::Impl {
    nlohmann::json value;
};

struct JsonAccess {
    static nlohmann::json& Get(JsonValue& handle) { return handle.impl_->value; }
    static const nlohmann::json& Get(const JsonValue& handle) { return handle.impl_->value; }
    static JsonValue Make(nlohmann::json value) {
        JsonValue handle;
        handle.impl_->value = std::move(value);
        return handle;
    }
};

}  // namespace VKTDesktopSDK
}  // namespace Kestrova

namespace vktsdk {
// Compact JSON; invalid UTF-8 in strings is replaced rather than thrown on.
inline std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace vktsdk
