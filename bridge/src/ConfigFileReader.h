// Reads the five values of a "kpxconfig.xml" file with the system's XmlLite.
// The format is described in bridge/README.md.
#pragma once

#include <array>
#include <optional>
#include <string>

// value1 to value5, each the UTF-8 bytes of the element's text.
using ConfigValues = std::array<std::string, 5>;

// Empty when the file is missing, unreadable, too large or not well-formed,
// when XmlLite could not read it faithfully (see ConfigDocumentCheck.h), when
// it lacks one of the five values or names one twice, or when a value holds
// markup. Runs under the loader lock: XmlLite is imported, not loaded, and
// needs no COM initialisation; nothing here waits or starts a thread, and the
// work is bounded by the file's size.
std::optional<ConfigValues> ReadConfigFile(const wchar_t* path);
