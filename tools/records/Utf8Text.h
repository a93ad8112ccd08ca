// Checking UTF-8 from outside files: every byte sequence that is not UTF-8
// (overlong forms, surrogates and values above U+10FFFF included) counts as
// one replaced byte, wherever a reader meets it.
#pragma once

#include <cstddef>
#include <string>

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(const std::string& text);

// Length of the valid UTF-8 sequence at text[0], or 0 when it is not one or
// when the available bytes end before it does (then *cut is set, if given).
std::size_t Utf8SequenceLength(const char* text, std::size_t available, bool* cut = nullptr);

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, char32_t point);

// At most maxCharacters code points of a valid UTF-8 text: a longer one keeps
// a third from its start and the rest from its end (where a URL names its
// file) around an ellipsis.
std::string Shortened(const std::string& text, std::size_t maxCharacters);
