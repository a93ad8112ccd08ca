/*
 * Gives each counted run to the page writer as a job and queues its row until that page comes
 * back. Jobs return in the order given and each Add queues one row, so the front row belongs to
 * the page just taken. Add also collects pages already finished, so rows flow on while runs are
 * still added; a final TakeFinished(true) hands on the rest.
 */
#include "OrderedRunPages.h"

#include <system_error>
#include <utility>

#include "FolderSummary.h"
#include "TextConversion.h"

namespace {

// A relative URL of a path's bytes: everything but the unreserved characters
// and the separator "/" percent-encoded.
std::string UrlPath(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    for (char c : utf8) {
        // A plain char may be negative, which would break the shift into kHex. The two bytes of
        // "é", C3 and A9, become "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

}  // namespace

// The text is built from the member, as the parameter is already moved from; this needs
// runsFolder_ declared first. Joining an empty name adds the trailing separator.
OrderedRunPages::OrderedRunPages(std::filesystem::path runsFolder,
                                 std::function<void(const RunListRow&)> listed,
                                 std::function<void(std::vector<TimedEvent>&)> giveBack,
                                 std::function<void(const std::string&)> say)
    : runsFolder_(std::move(runsFolder)),
      runsFolderText_((runsFolder_ / L"").wstring()),
      listed_(std::move(listed)),
      giveBack_(std::move(giveBack)),
      say_(std::move(say)) {}

void OrderedRunPages::Add(RunListRow row, bool isLog, std::size_t events, RunFileResult& run) {
    RunPageWriter::Job job;
    const std::string path = RunPagePath(row.number);
    // Each folder is made once, here, before any of its pages is given to
    // the page writer's threads: asking the file system again for every run
    // costs a look-up each time.
    if ((row.number - 1) % kRunPagesPerFolder == 0 || !folderMade_) {
        // Runs 1, 501 and 1001 each begin a folder. An error is not reported here, only a page
        // that then fails to be written.
        std::error_code ignored;
        std::filesystem::create_directories(runsFolder_ / WideFromUtf8(path.substr(0, path.find('/'))),
                                            ignored);
        folderMade_ = true;
    }
    std::string description = row.file + (isLog ? " (diagnostic log)" : "");
    // Must come before the events are moved into the job. With 25000 events and 20000 kept it adds
    // "(the first 20000 of 25000 events)".
    if (events > run.events.size()) {
        description +=
            " (the first " + std::to_string(run.events.size()) + " of " + std::to_string(events) + " events)";
    }
    PageSource source(description, std::move(run.notes.problems));
    source.problemCount = run.notes.linesLeftOut;
    source.guesses = std::move(run.notes.guesses);
    source.guessCount = run.notes.linesGuessed;
    if (isLog) {
        source.sessionsKnown = false;
        source.caveat =
            "Drawn from the diagnostic log: times to the second, and only what the log holds (no "
            "session, "
            "no set-up phase, none of the values the library sends but does not log).";
    }
    job.file = runsFolderText_ + WideFromUtf8(path);
    for (wchar_t& c : job.file) {
        if (c == L'/') c = L'\\';
    }
    job.source = std::move(source);
    job.events = std::move(run.events);
    writer_.Give(std::move(job));
    row.pageHref = UrlPath(runsFolder_.filename().u8string() + "/" + path);
    // Queued before TakeFinished, which reads the front row: without threads the page is already
    // done.
    rowsAwaitingPages_.push_back(std::move(row));
    TakeFinished(false);
}

void OrderedRunPages::TakeFinished(bool wait) {
    RunPageWriter::Done done;
    // Without waiting, this stops at the oldest unfinished page, even if later ones are done.
    while (writer_.Take(done, wait)) {
        giveBack_(done.events);
        RunListRow& row = rowsAwaitingPages_.front();
        if (!done.written) {
            if (say_) say_("cannot write the page " + Utf8FromWide(done.file));
            failed_ = true;
            row.pageHref.clear();
        }
        listed_(row);
        rowsAwaitingPages_.pop_front();
    }
}
