// UTF-16 code units to UTF-8 without the platform's converter, so that a
// reader of outside files decides itself what happens to bad input: an
// unpaired surrogate becomes U+FFFD, nothing is dropped.
#pragma once

#include <string>

std::string Utf8FromUtf16(const std::u16string& units);
// The same for wide text of the platform (UTF-16 on Windows).
std::string Utf8FromUtf16(const wchar_t* text);
