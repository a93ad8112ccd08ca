// The page commands of vktreplay: --html FILE after a replay, and
// --view FILE --html FILE for an event file or a diagnostic log of any run.
#pragma once

#include <string>

#include "EventReport.h"
#include "SetupLogReader.h"

// Exit code when the page cannot be written.
constexpr int kPageNotWritten = 6;

// The absolute form of a path given on the command line: the replay changes
// the current directory before the page is written.
std::wstring FullPath(const std::wstring& path);

// Draws the replayed run: the events in the order the SDK received them, at
// the times its event files give them.
bool WriteReplayPage(const SdkRecord& record, const std::string& description, const std::wstring& page,
                     std::string& why);

// Draws the replayed run from its diagnostic log, for an SDK that keeps no
// record of its own (no testing hooks).
bool WriteLogReplayPage(const std::wstring& log, const std::string& description, const std::wstring& page,
                        std::string& why);

// Reads a whole diagnostic log; false when the file cannot be read.
bool ReadLogFile(const std::wstring& path, SetupLogContents& contents);

// Draws the events of one event file and says so on stdout; lines that are
// not events are named on stderr and on the page. Gives the exit code: 0, 1
// when the file cannot be read or holds lines but no event, kPageNotWritten.
int ViewEventFile(const std::wstring& eventFile, const std::wstring& page);

// Draws an event file or a diagnostic log, told apart by their content (a
// UTF-16 time stamp against JSON text), not by their names. For a log: lines
// left out and lines read with a guess are named on stderr and on the page;
// a log without a line of the library holds no run and gives 1.
int ViewRunFile(const std::wstring& file, const std::wstring& page);
