// The files a run leaves, read: an SDK event file or a diagnostic log, in
// any encoding the readers take. RunFileReader streams a file's events and
// notes to a RunReceiver in file order, so that nothing needs to keep a whole
// file; ReadRunFile gathers them into the one result per file that --view
// draws and the summary counts.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "EventLineReader.h"
#include "LineReader.h"
#include "RunFileFormat.h"
#include "RunNotes.h"
#include "RunReceiver.h"
#include "TimedEvent.h"

// How a file was read.
struct RunFileOutcome {
    bool opened = false;
    RunFileFormat format;  // when opened
    RunFileRead read;      // when opened, in a readable encoding and not empty
};

// A file's run, gathered: how it was read, its events in file order (each
// with its line), and its notes.
struct RunFileResult {
    explicit RunFileResult(std::size_t notesNamed = RunNotes::kNamedInASummary) : notes(notesNamed) {}

    RunFileOutcome outcome;
    std::vector<TimedEvent> events;
    RunNotes notes;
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

// The whole run of one file, its notes named up to notesNamed.
RunFileResult ReadRunFile(const std::wstring& path, std::size_t notesNamed);

// Gathers what a reader gives into a result's events and notes.
class RunGatherer : public RunReceiver {
public:
    explicit RunGatherer(RunFileResult& result) : result_(result) {}
    void Event(const TimedEvent& event) override { result_.events.push_back(event); }
    void Note(const LineNote& note) override { result_.notes.Add(note); }

private:
    RunFileResult& result_;
};

// The events of an SDK event file in UTF-8, line by line (a UTF-8 byte-order
// mark at the start is passed over, as the page of one run does).
RunFileRead ReadEventFileRun(LineReader& lines, RunReceiver& run);
