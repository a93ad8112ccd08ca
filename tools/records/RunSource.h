// The files a summary reads, each one run: an SDK event file or a diagnostic
// log, in any encoding the readers take. A source streams the run's events to
// a receiver in order, so that no source keeps a file's events.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include "LineReader.h"
#include "RunFileFormat.h"
#include "TimedEvent.h"

class RunReceiver {
public:
    virtual ~RunReceiver() = default;
    // An event, with the line of the file it was read from in event.line.
    virtual void Event(const TimedEvent& event) = 0;
    // A line that could not be read, by its number in the file (from 1; 0
    // for the file as a whole).
    virtual void LineLeftOut(std::size_t line, const std::string& why) = 0;
    // A line read with a guess (a text of a log line that holds ";").
    virtual void LineGuessed(std::size_t line, const std::string& what) = 0;
};

struct RunFileRead {
    unsigned long long bytes = 0;
    std::size_t lines = 0;
    bool failed = false;    // reading stopped on an error before the end
    bool holdsRun = false;  // an event file with an event, a log with a line of the library
};

// What the file is, from what the reader of a file that has given no line
// yet has ahead.
RunFileFormat FormatOfRunFile(LineReader& lines);

// Reads the run of `file`, whose reader `lines` has given no line yet, as
// `format` (from FormatOfRunFile) says: an event file in UTF-8 straight from
// `lines`, any other through the reader of its kind in its encoding. bytes
// are those of the file.
RunFileRead ReadRunFile(std::istream& file, LineReader& lines, const RunFileFormat& format, RunReceiver& run);

// The events of an SDK event file in UTF-8, line by line (a UTF-8 byte-order
// mark at the start is passed over, as the page of one run does).
RunFileRead ReadEventFileRun(LineReader& lines, RunReceiver& run);

// The events of a diagnostic log in UTF-16LE, through the log reader of
// --view, from where `in` stands; bytes is left 0.
RunFileRead ReadSetupLogRun(std::istream& in, RunReceiver& run);
