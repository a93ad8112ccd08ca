// The diagnostic log "Setup_VKT.log" in the user's temporary folder: UTF-16LE
// lines of a UTC time stamp and ";"-ended pieces. Failures are silent.
#pragma once

#include <windows.h>

#include <cstddef>
#include <initializer_list>
#include <string>

// Creates or empties the log when logging is enabled. A name that is a link
// (symbolic or hard) or leads elsewhere is left as it is and gets no log. On
// any failure no file is open and nothing is logged until the next Initialize.
void OpenSetupLog();

// Appends one line of the stamp and each piece followed by ";": the line
// ends after count pieces or at the first null one, which is how the log
// shows a missing text. The library writes its lines through CallRecord.h,
// which makes them from their descriptors.
void LogMessage(const wchar_t* const* pieces, std::size_t count);
inline void LogMessage(std::initializer_list<const wchar_t*> pieces) {
    LogMessage(pieces.begin(), pieces.size());
}

// The stamp that starts each line: "M/D/YYYY; h:m:s; " of the given time,
// every field in decimal without leading zeros.
std::wstring LogStamp(const SYSTEMTIME& time);

// Closes the log if one is open; loggingEnabled stays as it is.
void CloseSetupLog();
