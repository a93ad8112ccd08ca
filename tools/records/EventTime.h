// The SDK's event times: UTC texts such as "2026-12-22T14:41:04.123Z".
#pragma once

#include <optional>
#include <string>

// Milliseconds since 1970-01-01 of a text "YYYY-MM-DDTHH:MM:SS[.fraction]Z";
// nothing for any other text or an impossible date or time. Digits of the
// fraction past the third are ignored.
std::optional<long long> UtcMilliseconds(const std::string& text);
