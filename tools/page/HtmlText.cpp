#include "HtmlText.h"

#include <vector>

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at text[at], or 0 when it is not one
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t SequenceLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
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
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string ValidUtf8(const std::string& text) {
    std::string valid;
    valid.reserve(text.size());
    std::size_t run = 0;  // start of the valid bytes not yet copied
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            valid.append(text, run, at - run);
            valid += kReplacement;
            run = ++at;
        } else {
            at += length;
        }
    }
    valid.append(text, run, text.size() - run);
    return valid;
}

// One pass over the text: a multi-byte sequence holds no byte below 0x80, so
// validating and escaping together gives what escaping ValidUtf8's result
// would, without the copy; runs of plain characters are appended whole.
std::string HtmlEscaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 8);
    std::size_t run = 0;  // start of the bytes copied as they are
    const auto replace = [&](std::size_t at, const char* with) {
        escaped.append(text, run, at - run);
        escaped += with;
        run = at + 1;
    };
    for (std::size_t at = 0; at < text.size();) {
        const auto unit = static_cast<unsigned char>(text[at]);
        if (unit >= 0x80) {
            const std::size_t length = SequenceLength(text, at);
            if (length == 0) {
                replace(at, kReplacement);
                ++at;
            } else {
                at += length;
            }
            continue;
        }
        switch (text[at]) {
            case '&':
                replace(at, "&amp;");
                break;
            case '<':
                replace(at, "&lt;");
                break;
            case '>':
                replace(at, "&gt;");
                break;
            case '"':
                replace(at, "&quot;");
                break;
            case '\'':
                replace(at, "&#39;");
                break;
            default:
                if ((unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') || unit == 0x7F) {
                    replace(at, kReplacement);
                }
        }
        ++at;
    }
    escaped.append(text, run, text.size() - run);
    return escaped;
}

std::string Shortened(const std::string& text, std::size_t maxCharacters) {
    // Code points start at lead bytes; continuation bytes are 10xxxxxx.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) starts.push_back(at);
    }
    if (starts.size() <= maxCharacters) return text;
    if (maxCharacters == 0) return {};
    const std::size_t head = maxCharacters / 3;
    const std::size_t tail = maxCharacters - 1 - head;
    const std::string end = tail == 0 ? std::string() : text.substr(starts[starts.size() - tail]);
    return text.substr(0, starts[head]) + "\xE2\x80\xA6" + end;  // U+2026
}
