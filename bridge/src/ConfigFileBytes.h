// Reads "kpxconfig.xml" into memory, bounded in size. Runs under the loader
// lock: no waits beyond the file read itself, no threads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Five short values need little room; a larger file is refused unread. The
// bound also keeps the platform reader away from input it mishandles (a
// comment of some 300,000 characters makes Wine's XmlLite fault) and keeps
// the load prompt.
constexpr std::size_t kMaxConfigFileBytes = 64 * 1024;

// The file's bytes; empty when it cannot be opened for reading, is not a disk
// file, or holds more than kMaxConfigFileBytes.
std::optional<std::string> ReadConfigFileBytes(const wchar_t* path);
