/*
 * Opens a run file, judges its kind and encoding from its first block, and passes its events and
 * notes to a receiver as they are read. An event file in UTF-8 goes on from the line reader that
 * supplied that block; any other is read again from its start through RunFileText. Event lines of
 * either path end in ReadEventLines, which fills one event object over and over, so a receiver
 * must copy what it keeps.
 */
#include "RunFileReader.h"

#include <filesystem>
#include <fstream>

#include "EventLineReader.h"
#include "LineReader.h"
#include "SetupLogReader.h"

namespace {

// The clear comes first because a stream whose last read failed refuses to seek. The position is
// left at the end, and a failed tellg, -1, gives 0.
unsigned long long FileSize(std::istream& file) {
    file.clear();
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    return size > 0 ? static_cast<unsigned long long>(size) : 0;
}

// The events of an SDK event file in UTF-8, read with `reader` into `event`.
RunFileRead ReadEventLines(LineReader& lines, RunReceiver& run, EventLineReader& reader, TimedEvent& event) {
    FileLine line;
    std::string problem;
    long long events = 0;
    while (lines.Next(line)) {
        if (line.tooLong) {
            run.Note({line.number, true,
                      "longer than " + std::to_string(LineReader::kLongestLine / 1024) + " KiB"});
            continue;
        }
        std::string_view text = line.text;
        if (line.number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        // The number passed is the one the next event would take: after two events and a refused
        // line it is still 3.
        switch (reader.Read(text, events + 1, event, problem)) {
            case EventLine::Blank:
                break;
            case EventLine::Event:
                ++events;
                event.line = line.number;
                run.Event(event);
                break;
            case EventLine::NotEvent:
                run.Note({line.number, true, problem});
                break;
        }
    }
    RunFileRead read;
    read.bytes = lines.BytesRead();
    read.lines = lines.Number();
    read.failed = lines.Failed();
    read.holdsRun = events > 0;
    return read;
}

}  // namespace

RunFileOutcome RunFileReader::Read(const std::wstring& path, RunReceiver& run) {
    RunFileOutcome outcome;
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) return outcome;
    outcome.opened = true;
    LineReader lines(in, block_);
    // What the file is, from what the reader has ahead: its first block.
    outcome.format = ReadRunFileFormat(lines.Ahead().substr(0, kRunFileHeadBytes));
    if (!outcome.format.encoding.unreadable.empty() || outcome.format.empty) return outcome;
    outcome.read = ReadText(in, lines, outcome.format, run);
    return outcome;
}

// An event file in UTF-8 straight from `lines`, any other through the reader
// of its kind in its encoding.
RunFileRead RunFileReader::ReadText(std::istream& file, LineReader& lines, const RunFileFormat& format,
                                    RunReceiver& run) {
    if (format.kind == RunFileKind::EventFile && format.encoding.encoding == TextEncoding::Utf8)
        return ReadEventLines(lines, run, eventLines_, event_);
    // Looking ahead has already moved `file` on, so RunFileText seeks back; `lines` must not be
    // read after this.
    RunFileText text(file, format);
    RunFileRead read;
    if (format.kind == RunFileKind::DiagnosticLog) {
        read = ReadSetupLog(text.Stream(), run, text.LineEnds());
    } else {
        LineReader recoded(text.Stream());
        read = ReadEventLines(recoded, run, eventLines_, event_);
    }
    // Asked before FileSize, which clears the stream's error state. For a recoded event file the
    // size replaces a count of recoded bytes: 2000 bytes of ASCII in UTF-16 would count as 1000.
    read.failed = read.failed || file.bad();
    read.bytes = FileSize(file);
    return read;
}

RunFileResult ReadRunFile(const std::wstring& path, std::size_t notesNamed) {
    RunFileResult result(notesNamed);
    RunGatherer gatherer(result);
    result.outcome = RunFileReader().Read(path, gatherer);
    return result;
}

RunFileRead ReadEventFileRun(LineReader& lines, RunReceiver& run) {
    // Made for this call alone, where RunFileReader keeps its own from file to file.
    EventLineReader reader;
    TimedEvent event;
    return ReadEventLines(lines, run, reader, event);
}
