// The files a summary reads, each one run: an SDK event file or a diagnostic
// log. A source streams the run's events to a receiver in order, so that no
// source keeps a file's events.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include "SummaryLineReader.h"
#include "TimedEvent.h"

class RunReceiver {
public:
    virtual ~RunReceiver() = default;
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

enum class RunFileKind { EventFile, DiagnosticLog };

// By content, not by name, as --view tells them apart: a diagnostic log
// starts with a time stamp in UTF-16LE, an event file with JSON text. Looks
// at what the reader of a file that has given no line yet has ahead.
RunFileKind KindOfRunFile(LineReader& lines);

// The events of an SDK event file, line by line (a UTF-8 byte-order mark at
// the start is passed over, as the page of one run does).
RunFileRead ReadEventFileRun(LineReader& lines, RunReceiver& run);

// The events of a diagnostic log, through the log reader of --view, from the
// start of in.
RunFileRead ReadSetupLogRun(std::istream& in, RunReceiver& run);
