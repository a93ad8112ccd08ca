// Reading the diagnostic log "Setup_VKT.log" that VKTUtil.dll writes beside
// any SDK, back into the events of its run: the same timed-event model the
// page draws from an event file. The log comes from customers' machines and
// may be truncated, cut mid-character, huge, binary or from another version:
// the reader streams it (memory grows with the products of the run and the
// longest line, never with the file), names every line it cannot read with
// its number and reads the rest.
//
// What the log does not hold stays out of the events: the session id, times
// finer than a second, the set-up phases, and the values the library sends
// but does not log (download modes and codes, error messages, alert numbers,
// configured properties, an accordion's open flag).
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "TimedEvent.h"

struct LogLineNote {
    std::size_t line = 0;  // 1-based line of the file; 0 for the file as a whole
    bool leftOut = true;   // false: the line is read, but with a guess
    std::string what;      // valid UTF-8
};

// Receives what the reader finds, in file order.
class SetupLogSink {
public:
    // One event of the run; sequence numbers count from 1 in file order.
    virtual void Event(TimedEvent event) = 0;
    virtual void Note(const LogLineNote& note) = 0;

protected:
    ~SetupLogSink() = default;
};

struct SetupLogTotals {
    std::size_t lines = 0;      // lines of the file
    std::size_t linesRead = 0;  // lines read as a call of the library
    std::size_t events = 0;
    bool HoldsRun() const { return linesRead > 0; }
};

// How the lines of a log end. The library ends them with CR LF, and a text
// of a line may hold a lone LF of its own; a log passed through mail, a
// ticket system or git may have had every CR LF turned into LF, and then
// each LF ends a line (see LogLineEndsOf in RunFileFormat.h).
enum class LogLineEnds { CrLf, Lf };

// Streams the log from `in` (opened in binary, UTF-16LE) into `sink`.
SetupLogTotals ReadSetupLog(std::istream& in, SetupLogSink& sink, LogLineEnds ends = LogLineEnds::CrLf);

// A whole log gathered for one page.
struct SetupLogContents {
    std::vector<TimedEvent> events;
    std::vector<std::string> problems;  // "line 7: ...", lines left out (the first kNotesKept)
    std::vector<std::string> guesses;   // "line 9: ...", lines read with a guess (the first kNotesKept)
    std::size_t problemCount = 0;
    std::size_t guessCount = 0;
    SetupLogTotals totals;
    static constexpr std::size_t kNotesKept = 1000;
};

SetupLogContents ReadSetupLogFile(std::istream& in, LogLineEnds ends = LogLineEnds::CrLf);
