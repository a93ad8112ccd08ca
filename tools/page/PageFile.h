// Writing a drawn page to its file, for every command that draws one.
#pragma once

#include <string>

// Exit code of a command when a page cannot be written.
constexpr int kPageNotWritten = 6;

// One write straight to the file, without a stream's buffer and locale (a
// tenth to a fifth of a millisecond less per page under Wine, which counts
// when a summary writes a page per run). False when the file cannot be
// created or written.
bool WriteTextFile(const std::wstring& path, const std::string& text);

// The same, with why in `why` ("cannot write the page PATH") on failure.
bool WritePageFile(const std::wstring& path, const std::string& html, std::string& why);
