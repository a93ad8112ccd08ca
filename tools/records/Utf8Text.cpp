/*
 * Checks, writes and shortens UTF-8 by hand. Utf8SequenceLength decides what counts as valid, and
 * ValidUtf8 walks a text with it, copying good runs and replacing bad bytes. Shortened relies on
 * valid input, since it finds characters by their lead bytes alone.
 */
#include "Utf8Text.h"

#include <vector>

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

// At least one byte must be available, as the lead byte is read unchecked.
std::size_t Utf8SequenceLength(const char* text, std::size_t available, bool* cut) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (cut != nullptr) *cut = false;
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Narrower bounds for the second byte shut out overlong forms (E0 80, F0 80), surrogates
        // (ED A0) and values above U+10FFFF (F4 90).
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Bytes before the end were checked first, so cut means a beginning that more bytes could
        // still complete; E2 28 is plainly invalid.
        if (i == available) {
            if (cut != nullptr) *cut = true;
            return 0;
        }
        if (byte(i) < (i == 1 ? low : 0x80) || byte(i) > (i == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

// The point is not checked: surrogates must be replaced by the caller.
void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

std::string ValidUtf8(const std::string& text) {
    std::string valid;
    valid.reserve(text.size());
    std::size_t run = 0;  // start of the valid bytes not yet copied
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text.data() + at, text.size() - at);
        if (length == 0) {
            valid.append(text, run, at - run);
            valid += kReplacement;
            // The next run starts behind the one bad byte.
            run = ++at;
        } else {
            at += length;
        }
    }
    valid.append(text, run, text.size() - run);
    return valid;
}

// With maxCharacters 10, a longer text keeps 3 characters, the ellipsis and the last 6.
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
    // With maxCharacters 1 the tail is 0 and starts[starts.size()] would lie past the end.
    const std::string end = tail == 0 ? std::string() : text.substr(starts[starts.size() - tail]);
    return text.substr(0, starts[head]) + "\xE2\x80\xA6" + end;  // U+2026
}
