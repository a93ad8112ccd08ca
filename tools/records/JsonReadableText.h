// The text of an event-file line as the JSON reader can take it. The reader
// refuses invalid UTF-8, and a \u escape of a surrogate that is not half of
// a pair (which writers of UTF-16 text give for a lone unit); either should
// cost one character, not the whole event. Each byte sequence that is not
// UTF-8 becomes U+FFFD, and each such escape \uFFFD.
#pragma once

#include <string>

std::string JsonReadableText(const std::string& line);
