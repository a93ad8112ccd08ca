// What the readers of a run's file find, in file order: the one interface
// both readers (of SDK event files and of diagnostic logs) give it to, and
// what --view and --summary take it with.
#pragma once

#include <cstddef>
#include <string>

#include "TimedEvent.h"

// A line of the file the reader could not read, or read with a guess.
struct LineNote {
    std::size_t line = 0;  // 1-based line of the file; 0 for the file as a whole
    bool leftOut = true;   // false: the line is read, but with a guess
    std::string what;      // valid UTF-8
};

// What a reader says of a file once it has read it.
struct RunFileRead {
    unsigned long long bytes = 0;
    std::size_t lines = 0;
    std::size_t linesRead = 0;  // of a log: lines read as a call of the library
    bool failed = false;        // reading stopped on an error before the end
    bool holdsRun = false;      // an event file with an event, a log with a line of the library
};

class RunReceiver {
public:
    // One event of the run, with the line of the file it was read from in
    // event.line; valid only during the call.
    virtual void Event(const TimedEvent& event) = 0;
    virtual void Note(const LineNote& note) = 0;

protected:
    ~RunReceiver() = default;
};
