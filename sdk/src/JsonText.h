// Writing compact JSON text byte for byte as nlohmann/json dumps it, without
// first building a value: the SDK writes every event this way.
#pragma once

#include <string>

namespace vktsdk {

// Appends text as a JSON string. False, with nothing appended, when text is
// not valid UTF-8: the dump would replace bytes, so the caller must keep the
// text itself in a value rather than in written JSON.
bool AppendJsonString(std::string& out, const std::string& text);

}  // namespace vktsdk
