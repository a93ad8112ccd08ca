/*
 * Tells the two kinds of run file apart by their first four bytes, and reads an event file in one
 * loop that hands each event or complaint to the receiver before the next line reuses the same
 * event object.
 */
#include "SummaryRunSource.h"

#include "SummaryEventLine.h"
#include "SummaryLineReader.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

RunFileKind KindOfRunFile(std::string_view firstBytes) {
    // A stamp starting 1/ is the bytes 31 00 2F 00 and passes; fewer than four bytes count as an
    // event file.
    if (firstBytes.size() >= 4 && IsDigit(firstBytes[0]) && firstBytes[1] == '\0' &&
        (firstBytes[2] == '/' || IsDigit(firstBytes[2])) && firstBytes[3] == '\0') {
        return RunFileKind::DiagnosticLog;
    }
    return RunFileKind::EventFile;
}

RunFileRead ReadEventFileRun(std::istream& in, RunReceiver& run) {
    LineReader lines(in);
    FileLine line;
    TimedEvent event;
    std::string problem;
    long long events = 0;
    while (lines.Next(line)) {
        if (line.tooLong) {
            run.LineLeftOut(line.number,
                            "longer than " + std::to_string(LineReader::kLongestLine / 1024) + " KiB");
            continue;
        }
        std::string_view text = line.text;
        if (line.number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        // Blank and left-out lines do not advance the count: after two events and a bad line, an
        // event without a sequence gets 3.
        switch (ReadEventLine(text, events + 1, event, problem)) {
            case EventLine::Blank:
                break;
            case EventLine::Event:
                ++events;
                run.Event(event);
                break;
            case EventLine::NotEvent:
                run.LineLeftOut(line.number, problem);
                break;
        }
    }
    return {lines.BytesRead(), lines.Number(), lines.Failed()};
}
