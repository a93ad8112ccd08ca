// The files a summary reads, each one run: an SDK event file, or (where a
// reader for it is built in) a diagnostic log. A source streams the run's
// events to a receiver in order, so that no source keeps a file's events.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include "TimedEvent.h"

class RunReceiver {
public:
    virtual ~RunReceiver() = default;
    virtual void Event(const TimedEvent& event) = 0;
    // A line that could not be read, by its number in the file (from 1).
    virtual void LineLeftOut(std::size_t line, const std::string& why) = 0;
};

struct RunFileRead {
    unsigned long long bytes = 0;
    std::size_t lines = 0;
    bool failed = false;  // reading stopped on an error before the end
};

enum class RunFileKind { EventFile, DiagnosticLog };

// By content, not by name: the diagnostic log is UTF-16LE without a
// byte-order mark and starts with the month of its first stamp ("3\0/\0"
// or "12\0/"); everything else is read as an event file.
RunFileKind KindOfRunFile(std::string_view firstBytes);

// The events of an SDK event file, line by line (a UTF-8 byte-order mark at
// the start is passed over, as the page of one run does).
RunFileRead ReadEventFileRun(std::istream& in, RunReceiver& run);
