// --view FILE --html FILE: the page of one file a run left, an SDK event file
// or a diagnostic log, told apart by what its lines hold, in any encoding
// the readers take (see RunFileFormat.h).
#pragma once

#include <string>

#include "PageFile.h"
#include "RunFileReader.h"
#include "RunPage.h"

// The absolute form of a path given on the command line: the replay changes
// the current directory before the page is written.
std::wstring FullPath(const std::wstring& path);

// Why a file cannot be opened for reading ("no such file", "access is
// denied", ...), asked of the system after an open failed.
std::string WhyNotOpened(const std::wstring& path);

// Reads a whole diagnostic log, in any encoding; false when the file cannot
// be read or is not a log.
bool ReadLogFile(const std::wstring& path, RunFileResult& log);

// What the page of a log says beside its events; takes the notes out of the log.
PageSource LogPageSource(const std::string& description, RunFileResult& log);

// The command: what was written on stdout; lines left out, lines read with a
// guess and failures on stderr, each after "PROGRAM: ". Gives the exit code:
// 0; 1 when the file cannot be read or holds no run (an empty file, a log
// without a line of the library, an event file without an event), and then
// no page is written; kPageNotWritten.
int ViewRunFile(const std::wstring& file, const std::wstring& page, const std::string& program);
