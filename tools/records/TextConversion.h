// UTF-8 <-> UTF-16 for the replay tool: the scenario and the output are UTF-8,
// the library's texts are UTF-16.
#pragma once

#include <string>

std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);
