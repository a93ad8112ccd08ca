// The files a summary reads, each one run: an SDK event file or a diagnostic
// log, in any encoding the readers take. A source streams the run's events to
// a receiver in order, so that no source keeps a file's events.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "EventLineReader.h"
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

// A run file as RunFileReader found it.
struct RunFileOutcome {
    bool opened = false;
    RunFileFormat format;  // when opened
    RunFileRead read;      // when opened, in a readable encoding and not empty
};

// Reads run files one after another. What it reads with (the block of the
// line reader, the event being read and the memory of its attributes) is kept
// from file to file: reading a file of SDK lines then allocates next to
// nothing.
class RunFileReader {
public:
    // Opens the file, tells what it is (an event file or a diagnostic log, in
    // any encoding of TextEncoding.h) and, when it is in a readable encoding
    // and not empty, streams its run to `run`. The file is closed before this
    // returns.
    RunFileOutcome Read(const std::wstring& path, RunReceiver& run);

private:
    RunFileRead ReadText(std::istream& file, LineReader& lines, const RunFileFormat& format,
                         RunReceiver& run);

    std::vector<char> block_;
    EventLineReader eventLines_;
    TimedEvent event_;
};

// The events of an SDK event file in UTF-8, line by line (a UTF-8 byte-order
// mark at the start is passed over, as the page of one run does).
RunFileRead ReadEventFileRun(LineReader& lines, RunReceiver& run);

// The events of a diagnostic log in UTF-16LE, through the log reader of
// --view, from where `in` stands; bytes is left 0.
RunFileRead ReadSetupLogRun(std::istream& in, RunReceiver& run, LogLineEnds ends);
