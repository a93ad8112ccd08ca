#include "JsonReadableText.h"

#include "Utf8Text.h"

namespace {

// The UTF-16 unit of a \uXXXX escape at text[at], if one stands there.
bool EscapedUnitAt(const std::string& text, std::size_t at, unsigned& unit) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return false;
    unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        unit <<= 4;
        if (c >= '0' && c <= '9') {
            unit |= static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            unit |= static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            unit |= static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
    }
    return true;
}

// Escapes stand only inside strings, and "\\u" is an escaped backslash
// followed by a "u", not an escape.
std::string WithLoneSurrogatesMended(std::string text) {
    for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at)) {
        unsigned unit = 0;
        if (!EscapedUnitAt(text, at, unit)) {
            at += 2;  // another escape, its character passed over
            continue;
        }
        unsigned next = 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && EscapedUnitAt(text, at + 6, next) && next >= 0xDC00 &&
            next <= 0xDFFF) {
            at += 12;
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) text.replace(at + 2, 4, "FFFD");
        at += 6;
    }
    return text;
}

}  // namespace

std::string JsonReadableText(const std::string& line) { return WithLoneSurrogatesMended(ValidUtf8(line)); }
