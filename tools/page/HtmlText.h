// Texts from event files are outside input: before they reach the page they
// are made valid UTF-8 and escaped, so that no text can become markup.
#pragma once

#include <string>
#include <string_view>

#include "Utf8Text.h"

// The text for HTML and SVG element content and for quoted attribute values:
// & < > " ' become character references, control characters other than tab,
// line feed and carriage return (which markup cannot hold) become U+FFFD, and
// invalid UTF-8 becomes U+FFFD too.
std::string HtmlEscaped(const std::string& text);
// The same, appended to out: a page drawn by appending costs no copy per text.
void AppendHtmlEscaped(std::string& out, std::string_view text);
