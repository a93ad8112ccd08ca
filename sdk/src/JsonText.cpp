#include "JsonText.h"

#include "JsonImpl.h"

namespace vktsdk {
namespace {

bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// Well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF): exactly what nlohmann/json's dump copies without replacing.
bool IsValidUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t index = 0;
    while (index < size) {
        const unsigned char lead = bytes[index];
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (size - index < length) return false;
        if (length > 1 && !IsContinuation(bytes[index + 1], low, high)) return false;
        for (std::size_t next = 2; next < length; ++next) {
            if (!IsContinuation(bytes[index + next])) return false;
        }
        index += length;
    }
    return true;
}

// Printable ASCII other than the quote and backslash: copied as it is.
bool NeedsNoEscape(const std::string& text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
    }
    return true;
}

}  // namespace

bool AppendJsonString(std::string& out, const std::string& text) {
    if (NeedsNoEscape(text)) {
        out += '"';
        out += text;
        out += '"';
        return true;
    }
    if (!IsValidUtf8(text)) return false;
    // Escapes and multi-byte characters: nlohmann/json writes them itself.
    out += Dump(nlohmann::json(text));
    return true;
}

}  // namespace vktsdk
