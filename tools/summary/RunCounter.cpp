/*
 * Counts one file at a time: Begin, then the file's events and notes through the receiver, then
 * End. Events reach the tally and tables as they are read, before it is known whether the file
 * holds a run. End judges the outcome and either closes the run into a row or leaves through Skip
 * without calling EndRun.
 */
#include "RunCounter.h"

#include "TextConversion.h"

RunReceiver& RunCounter::Begin(const FoundFile& file, RunFileResult& result) {
    file_ = &file;
    relative_ = Utf8FromWide(file.relative);
    // Kept by address, like the file, so both must stay in place until End. Reading may replace
    // the result's contents, so they are looked at only in End.
    result_ = &result;
    ++source_.counts.files;
    number_ = tally_.Runs() + 1;
    events_ = 0;
    tally_.BeginRun();
    return *this;
}

void RunCounter::Event(const TimedEvent& event) {
    tally_.Add(event);
    ++events_;
    // Only a file that holds a run has events, so its number is known.
    if (csv_ != nullptr) csv_->Event(number_, relative_, event);
}

// Returns nullopt so that End can skip and return in one statement. The summary's list is capped,
// but the count, the tables and the messages take every skipped file.
std::nullopt_t RunCounter::Skip(const std::string& why) {
    ++source_.counts.skipped;
    if (source_.skipped.size() < kSummaryProblemsNamed) source_.skipped.push_back(relative_ + ": " + why);
    if (csv_) csv_->FileWithoutRun(relative_, why);
    if (say_) say_(Utf8FromWide(file_->full) + " holds no run (" + why + "); skipped");
    return std::nullopt;
}

std::optional<RunListRow> RunCounter::End() {
    SummaryCounts& counts = source_.counts;
    const RunFileOutcome& outcome = result_->outcome;
    if (!outcome.opened) return Skip("it cannot be read");
    const RunFileFormat& format = outcome.format;
    if (!format.encoding.unreadable.empty()) return Skip("it is " + format.encoding.unreadable);
    if (format.empty) return Skip("empty");
    const bool isLog = format.kind == RunFileKind::DiagnosticLog;
    const RunFileRead& read = outcome.read;
    // Added before the run check, so a file read without finding a run still adds its bytes.
    counts.bytes += read.bytes;
    if (!read.holdsRun) {
        if (read.lines == 0) return Skip("empty");
        return Skip("none of its " + std::to_string(read.lines) +
                    (isLog ? " lines is a line of the library" : " lines is an event"));
    }
    RunNotes& notes = result_->notes;
    if (read.failed) notes.LeftOut(read.lines + 1, "the file could not be read on");
    if (say_) {
        // The full path is shown only in messages, so it is made only for them.
        const std::string shown =
            notes.problems.empty() && notes.guesses.empty() ? std::string() : Utf8FromWide(file_->full);
        for (const std::string& problem : notes.problems) say_(shown + ": " + problem + " (left out)");
        // With 130 lines left out and 100 named, this reports 30 more.
        if (notes.linesLeftOut > notes.problems.size()) {
            say_(shown + ": and " + std::to_string(notes.linesLeftOut - notes.problems.size()) +
                 " more lines left out");
        }
        for (const std::string& guess : notes.guesses) say_(shown + ": " + guess);
    }
    for (const std::string& problem : notes.problems) {
        if (source_.linesLeftOut.size() < kSummaryProblemsNamed)
            source_.linesLeftOut.push_back(relative_ + ": " + problem);
    }
    counts.linesLeftOut += notes.linesLeftOut;

    RunListRow row;
    // Taken before EndRun by the same sum as in Begin, to match the number given to the tables.
    row.number = tally_.Runs() + 1;
    row.file = relative_;
    row.kind = isLog ? "diagnostic log" : "event file";
    row.linesLeftOut = notes.linesLeftOut;
    counts.events += events_;
    row.facts = tally_.EndRun();
    return row;
}
