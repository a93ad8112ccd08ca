// Texts from event files are outside input: before they reach the page they
// are made valid UTF-8 and escaped, so that no text can become markup.
#pragma once

#include <cstddef>
#include <string>

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(const std::string& text);

// The text for HTML and SVG element content and for quoted attribute values:
// & < > " ' become character references, control characters other than tab,
// line feed and carriage return (which markup cannot hold) become U+FFFD, and
// invalid UTF-8 becomes U+FFFD too.
std::string HtmlEscaped(const std::string& text);

// At most maxCharacters code points of a valid UTF-8 text: a longer one keeps
// a third from its start and the rest from its end (where a URL names its
// file) around an ellipsis.
// Not escaped.
std::string Shortened(const std::string& text, std::size_t maxCharacters);
