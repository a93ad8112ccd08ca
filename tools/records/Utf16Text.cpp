/*
 * Turns UTF-16 units into UTF-8 in one pass, joining surrogate pairs and replacing unpaired
 * halves; both public overloads share one template.
 */
#include "Utf16Text.h"

#include "Utf8Text.h"

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

template <typename Unit>
std::string Convert(const Unit* units, std::size_t count) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The cast to char16_t keeps the low 16 bits, whichever unit type came in.
        const char32_t unit = static_cast<char16_t>(units[i]);
        // The second unit is skipped only when it completes a pair: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(static_cast<char16_t>(units[i + 1]))) {
            const char32_t low = static_cast<char16_t>(units[++i]);
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace

std::string Utf8FromUtf16(const std::u16string& units) { return Convert(units.data(), units.size()); }

std::string Utf8FromUtf16(const wchar_t* text) {
    if (text == nullptr) return {};
    return Convert(text, std::char_traits<wchar_t>::length(text));
}
