// Conversions between the SDK's UTF-8 narrow text and UTF-16 wide text.
#pragma once

#include <string>

namespace vktsdk {

// Lossless for valid UTF-16; a lone surrogate becomes U+FFFD so that the
// narrow text is always valid UTF-8.
std::string ToUtf8(const wchar_t* text);
// Lossless for valid UTF-8; an invalid byte becomes U+FFFD.
std::wstring ToUtf16(const std::string& text);

}  // namespace vktsdk
