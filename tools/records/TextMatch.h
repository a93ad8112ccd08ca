// Comparisons of a text with the words of the events (components, event
// names, keys), sizes first. The readers and pages make millions of them: a
// std::string compared with a literal measures the literal and calls the C
// runtime each time, while a view of known length compares inline.
#pragma once

#include <string_view>

inline bool StartsWith(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && text.substr(0, start.size()) == start;
}

inline bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

inline bool Is(std::string_view text, std::string_view word) { return text == word; }
