// Comparisons of a text with the words of the events (components, event
// names, keys), sizes first, and an order of texts for the maps looked up
// for every event. The readers, the tally and the pages make millions of
// them: all compare inline, never through the C runtime.
#pragma once

#include <cstddef>
#include <string_view>

// Byte by byte, inline: a view's operator== calls the C runtime's memcmp
// whenever the compiler does not see both sizes, and Wine's compares byte by
// byte behind that call.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

inline bool Is(std::string_view text, std::string_view word) {
    return text.size() == word.size() && SameBytes(text.data(), word.data(), word.size());
}

inline bool StartsWith(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && SameBytes(text.data(), start.data(), start.size());
}

inline bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           SameBytes(text.data() + text.size() - end.size(), end.data(), end.size());
}

// Orders texts as std::string's operator< does (byte by byte, unsigned), for
// the maps a summary looks up for every event: std::less compares through
// the C runtime's memcmp, which under Wine compares byte by byte behind a
// call; this compares inline. Transparent, so a view finds a key.
struct TextOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < common; ++i) {
            if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        }
        return a.size() < b.size();
    }
};
