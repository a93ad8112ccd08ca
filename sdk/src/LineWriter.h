// How the stand-in adds one line to a file that must always end with a whole
// line: one WriteFile at the end, cut back when it comes up short, and for a
// file other processes also write, under the file's append lock.
#pragma once

#include <windows.h>

#include <string>

#include "AppendLock.h"

namespace vktsdk {

// Writes line at end, where the file pointer stands, with one WriteFile;
// false unless all of it was written. A write that fails part way (a full
// disk) is cut back to end, so that the file still ends with a whole line
// and the next line does not join a fragment. The handle needs
// FILE_WRITE_DATA, which cutting back takes.
bool WriteLineAt(HANDLE file, LONGLONG end, const std::string& line);

// WriteLineAt the end of a shared file, under its append lock. knownEnd is
// where this handle's last append ended (-1 when it has none): when no other
// append came after it, the file pointer stands at the end already. It is
// updated, and -1 after a failure.
bool AppendLineLocked(HANDLE file, AppendLock& lock, const std::string& line, LONGLONG& knownEnd);

// The bytes of one WriteFile; false unless all were written. Tests can make
// the next one write fewer and fail (VktSDKTesting.h, ShortenNextWrite).
bool WriteBytes(HANDLE file, const char* data, std::size_t size);

}  // namespace vktsdk
