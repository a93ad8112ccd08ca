/*
 * Converts text between UTF-16 and UTF-8 one code point at a time: each public function decodes a
 * code point from its input, checks it and hands it to the append helper of the other encoding.
 * Malformed input never stops a conversion; it puts U+FFFD in the output and decoding goes on
 * behind it.
 */
#include "Utf.h"

#include <cwchar>

namespace vktsdk {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Relies on the callers to pass no surrogate and nothing past U+10FFFF. U+00E9 takes the two-byte
// branch: 0xC0 | 3 is C3 and 0x80 | 0x29 is A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::wstring& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<wchar_t>(cp);
    } else {
        // U+1F600 leaves 0xF600 here; its upper bits, 0x3D, give D83D and its lower ten, 0x200,
        // give DE00.
        cp -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (cp >> 10));
        out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    }
}

}  // namespace

std::string ToUtf8(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    out.reserve(std::wcslen(text));  // exact for ASCII, the common case
    for (const wchar_t* p = text; *p; ++p) {
        const char32_t unit = static_cast<char16_t>(*p);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Since *p is not zero, p[1] is at worst the terminator, which is no low surrogate, so
            // a high surrogate at the end is replaced.
            const char32_t next = static_cast<char16_t>(p[1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++p;
                continue;
            }
            AppendUtf8(out, kReplacement);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::wstring ToUtf16(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        size_t length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        }
        // A length of 0 marks a stray continuation byte or a lead of F8 and above. The size test
        // comes first so that the loop below stays within the text.
        bool valid = length != 0 && i + length <= size;
        for (size_t k = 1; valid && k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        static const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // The minimum is looked up by length: C0 AF decodes to 0x2F, below the 0x80 that two bytes
        // must reach, and is refused.
        if (valid && (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
        if (!valid) {
            AppendUtf16(out, kReplacement);
            // Step over one byte only, so that a good character behind a broken sequence survives:
            // E2 82 41 gives U+FFFD twice, then "A".
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += length;
    }
    return out;
}

}  // namespace vktsdk
