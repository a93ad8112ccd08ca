// Reads the diagnostic log "Setup_VKT.log" back for assertions. The log is
// held without sharing while open: close it before reading.
#pragma once

#include <string>
#include <vector>

// Each line of the log in the given temporary folder (with or without a
// trailing backslash), with its time stamp "M/D/YYYY; h:m:s; " removed and
// without its CR LF. A line that does not start with a well-formed stamp is
// returned whole behind the marker "<no stamp>", so that no comparison with
// an expected line can pass. No file gives no lines.
std::vector<std::wstring> LogLines(const std::wstring& tempFolder);

// UTF-16LE bytes decoded unit by unit, independent of the host's byte order.
std::wstring FromUtf16Le(const std::string& bytes);

// The expected text of one line after the stamp: every piece followed by ";".
std::wstring LogLine(const std::vector<std::wstring>& pieces);
