// Reads the five values of a "kpxconfig.xml" file with the system's XmlLite.
// The format is described in bridge/README.md.
#pragma once

#include <array>
#include <optional>
#include <string>

// value1 to value5, each the UTF-8 bytes of the element's text.
using ConfigValues = std::array<std::string, 5>;

// Empty when the file is missing, unreadable or not well-formed, when it lacks
// one of the five values or names one twice, or when a value holds markup.
// Safe under the loader lock: XmlLite and shlwapi are imported, not loaded, and
// neither needs COM to be initialised; nothing here waits or starts a thread.
std::optional<ConfigValues> ReadConfigFile(const wchar_t* path);
