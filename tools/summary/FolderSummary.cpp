#include "FolderSummary.h"

#include <windows.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "EventRecycler.h"
#include "FolderWalk.h"
#include "PageFile.h"
#include "RunFileReader.h"
#include "RunPage.h"
#include "RunPageWriter.h"
#include "RunReadAhead.h"
#include "SummaryCsv.h"
#include "SummaryPage.h"
#include "SummaryRunList.h"
#include "SummaryTally.h"
#include "TextConversion.h"

namespace {

// The page of one run holds at most this many events (a huge file is still
// counted whole).
constexpr std::size_t kEventsDrawn = 20000;
static_assert(RunReadAhead::kMostEventsHeld <= kEventsDrawn, "a run read ahead is drawn whole");

// A relative URL of a path's bytes: everything but the unreserved characters
// and the separator "/" percent-encoded.
std::string UrlPath(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    for (char c : utf8) {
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

// One file's run as it is counted: by the tally, kept for its own page (into
// the file's result), streamed to the tables.
class RunBeingRead : public RunReceiver {
public:
    // recycler: where the events kept for the page are copied, or nothing
    // when they are not copied (the run has no page, or they come already
    // held).
    RunBeingRead(SummaryTally& tally, EventRecycler* recycler, SummaryCsv* csv, const std::string& file,
                 RunFileResult& run)
        : tally_(tally), recycler_(recycler), csv_(csv), file_(file), number_(tally.Runs() + 1), run_(run) {
        tally_.BeginRun();
    }

    void Event(const TimedEvent& event) override {
        tally_.Add(event);
        ++events_;
        if (recycler_ != nullptr && events_ <= kEventsDrawn) recycler_->CopyInto(run_.events, event);
        // Only a file that holds a run has events, so its number is known.
        if (csv_ != nullptr) csv_->Event(number_, file_, event);
    }
    void Note(const LineNote& note) override { run_.notes.Add(note); }

    std::size_t EventCount() const { return events_; }

private:
    SummaryTally& tally_;
    EventRecycler* recycler_;
    SummaryCsv* csv_;
    const std::string& file_;
    std::size_t number_;
    RunFileResult& run_;
    std::size_t events_ = 0;
};

class Summary {
public:
    Summary(const std::wstring& folder, const SummaryOptions& options)
        : folder_(folder),
          options_(options),
          hasPage_(!options.page.empty()),
          runPages_(hasPage_ && options.runPages),
          page_(options.page),
          runsFolder_(hasPage_ ? RunPagesFolder(options.page) : std::wstring()) {
        source_.folder = Utf8FromWide(folder);
        if (runPages_) pageWriter_ = std::make_unique<RunPageWriter>();
        if (hasPage_) runs_ = std::make_unique<RunList>(std::filesystem::path(page_).concat(L".part"));
        if (!options.csvFolder.empty()) csv_ = std::make_unique<SummaryCsv>(options.csvFolder);
    }

    const SummaryCounts& Counts() const { return source_.counts; }

    int Run() {
        const DWORD attributes = GetFileAttributesW(folder_.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            Say("cannot read the folder " + Utf8FromWide(folder_));
            return 1;
        }
        if (runs_ && !runs_->Ok()) {
            Say("cannot write the page " + Utf8FromWide(page_.wstring()));
            return kPageNotWritten;
        }
        std::string why;
        if (csv_ && !csv_->Open(why)) {
            Say(why);
            return kPageNotWritten;
        }
        std::vector<std::wstring> skipped;
        if (hasPage_) skipped = {page_.wstring(), runsFolder_.wstring(), page_.wstring() + L".part"};
        if (csv_) skipped.push_back(std::filesystem::path(options_.csvFolder).wstring());
        if (options_.progress) {
            FolderWalk counting(folder_, skipped);
            for (FoundFile found; counting.Next(found);) ++filesFound_;
        }
        FolderWalk walk(folder_, skipped);
        ReadFiles(walk);
        TakeFinishedPages(true);
        source_.counts.runs = tally_.Runs();
        if (tally_.Runs() == 0) {
            Say("no run found under " + Utf8FromWide(folder_) + "; no page was written");
            if (csv_) csv_->Finish(tally_, why);
            return 1;
        }
        bool failed = pagesFailed_;
        if (hasPage_) {
            std::ofstream out(page_, std::ios::binary | std::ios::trunc);
            if (!out || !WriteSummaryPage(out, tally_, source_, *runs_) || (out.close(), !out)) {
                Say("cannot write the page " + Utf8FromWide(page_.wstring()));
                return kPageNotWritten;
            }
        }
        if (csv_ && !csv_->Finish(tally_, why)) {
            Say(why);
            failed = true;
        }
        return failed ? kPageNotWritten : 0;
    }

private:
    void Say(const std::string& text) const {
        if (options_.say) options_.say(text);
    }

    void Skip(const std::string& shown, const std::string& relative, const std::string& why) {
        ++source_.counts.skipped;
        if (source_.skipped.size() < kSummaryProblemsNamed) source_.skipped.push_back(relative + ": " + why);
        if (csv_) csv_->FileWithoutRun(relative, why);
        Say(shown + " holds no run (" + why + "); skipped");
    }

    // Small files are read ahead, on threads; each file is counted in turn,
    // in the walk's order.
    void ReadFiles(FolderWalk& walk) {
        // Started here, once the folder and the outputs are known to be there.
        if (options_.readAheadThreads > 0)
            readAhead_ = std::make_unique<RunReadAhead>(options_.readAheadThreads);
        struct Pending {
            FoundFile file;
            bool readAhead;
        };
        std::deque<Pending> pending;
        // Files given: those waiting for a thread and one with each thread.
        const std::size_t mostPending = readAhead_ ? RunReadAhead::kFilesWaiting + readAhead_->Threads() : 1;
        FoundFile found;
        bool more = true;
        for (;;) {
            while (more && pending.size() < mostPending) {
                more = walk.Next(found);
                if (!more) break;
                const bool small = readAhead_ && found.bytes <= RunReadAhead::kLargestFileHeld;
                if (small) readAhead_->Give({found.full, TakeSpareEvents()});
                pending.push_back({std::move(found), small});
            }
            if (pending.empty()) return;
            const Pending next = std::move(pending.front());
            pending.pop_front();
            RunReadAhead::Done done;
            if (next.readAhead && readAhead_->Take(done) && !done.leftToCaller) {
                ReadFile(next.file, &done);
            } else {
                ReadFile(next.file, nullptr);
            }
            GiveBackEvents(done.run.events);
        }
    }

    void GiveBackEvents(std::vector<TimedEvent>& events) {
        // As many as files can be in flight; the memory of any more is let go.
        constexpr std::size_t kMostSpareRuns = 16;
        if (events.capacity() != 0 && spareEvents_.size() < kMostSpareRuns)
            spareEvents_.push_back(std::move(events));
        events.clear();
    }

    // The memory of a run's events taken back, for the next file read ahead.
    std::vector<TimedEvent> TakeSpareEvents() {
        std::vector<TimedEvent> spare;
        if (spareEvents_.empty()) return spare;
        spare = std::move(spareEvents_.back());
        spareEvents_.pop_back();
        return spare;
    }

    // held: the file as read ahead; nothing when it is read here.
    void ReadFile(const FoundFile& file, RunReadAhead::Done* held) {
        // The full path is shown only in messages, so it is made only for them.
        const auto shownPath = [&] { return Utf8FromWide(file.full); };
        const std::string relative = Utf8FromWide(file.relative);
        SummaryCounts& counts = source_.counts;
        ++counts.files;
        if (options_.progress) options_.progress(counts.files, filesFound_);
        // A file read here is read into a result of its own; one read ahead
        // comes with its result, whose events are counted as they are.
        RunFileResult readHere;
        RunFileResult& result = held == nullptr ? readHere : held->run;
        RunBeingRead run(tally_, runPages_ && held == nullptr ? &recycler_ : nullptr, csv_.get(), relative,
                         result);
        if (held == nullptr) {
            result.outcome = fileReader_.Read(file.full, run);
        } else {
            for (const TimedEvent& event : result.events) run.Event(event);
        }
        const RunFileOutcome& outcome = result.outcome;
        if (!outcome.opened) return Skip(shownPath(), relative, "it cannot be read");
        const RunFileFormat& format = outcome.format;
        if (!format.encoding.unreadable.empty())
            return Skip(shownPath(), relative, "it is " + format.encoding.unreadable);
        if (format.empty) return Skip(shownPath(), relative, "empty");
        const bool isLog = format.kind == RunFileKind::DiagnosticLog;
        const RunFileRead& read = outcome.read;
        counts.bytes += read.bytes;
        if (!read.holdsRun) {
            if (read.lines == 0) return Skip(shownPath(), relative, "empty");
            return Skip(shownPath(), relative,
                        "none of its " + std::to_string(read.lines) +
                            (isLog ? " lines is a line of the library" : " lines is an event"));
        }
        RunNotes& notes = result.notes;
        if (read.failed) notes.LeftOut(read.lines + 1, "the file could not be read on");
        const std::string shown =
            notes.problems.empty() && notes.guesses.empty() ? std::string() : shownPath();
        for (const std::string& problem : notes.problems) Say(shown + ": " + problem + " (left out)");
        if (notes.linesLeftOut > notes.problems.size()) {
            Say(shown + ": and " + std::to_string(notes.linesLeftOut - notes.problems.size()) +
                " more lines left out");
        }
        for (const std::string& guess : notes.guesses) Say(shown + ": " + guess);
        for (const std::string& problem : notes.problems) {
            if (source_.linesLeftOut.size() < kSummaryProblemsNamed)
                source_.linesLeftOut.push_back(relative + ": " + problem);
        }
        counts.linesLeftOut += notes.linesLeftOut;

        RunListRow row;
        row.number = tally_.Runs() + 1;
        row.file = relative;
        row.kind = isLog ? "diagnostic log" : "event file";
        row.linesLeftOut = notes.linesLeftOut;
        const std::size_t events = run.EventCount();
        counts.events += events;
        row.facts = tally_.EndRun();
        if (!runPages_) return ListRun(row);
        row.pageHref = GiveRunPage(row.number, relative, isLog, events, result);
        // The row waits for its page, so that it links only to a page written.
        rowsAwaitingPages_.push_back(std::move(row));
        TakeFinishedPages(false);
    }

    void ListRun(const RunListRow& row) {
        if (runs_) runs_->Add(row);
        if (csv_) csv_->Run(row);
    }

    // The rows whose pages are finished, in run order; wait: all of them.
    void TakeFinishedPages(bool wait) {
        if (!pageWriter_) return;
        RunPageWriter::Done done;
        while (pageWriter_->Take(done, wait)) {
            GiveBackEvents(done.events);
            RunListRow& row = rowsAwaitingPages_.front();
            if (!done.written) {
                Say("cannot write the page " + Utf8FromWide(done.file));
                pagesFailed_ = true;
                row.pageHref.clear();
            }
            ListRun(row);
            rowsAwaitingPages_.pop_front();
        }
    }

    // Gives the page of one run, the page of --view, to the page writer;
    // gives its address relative to the summary.
    std::string GiveRunPage(std::size_t number, const std::string& relative, bool isLog, std::size_t events,
                            RunFileResult& run) {
        RunPageWriter::Job job;
        const std::string path = RunPagePath(number);
        // Each folder is made once, here, before any of its pages is given
        // to the page writer's threads: asking the file system again for
        // every run costs a look-up each time.
        if ((number - 1) % kRunPagesPerFolder == 0 || !folderMade_) {
            std::error_code ignored;
            std::filesystem::create_directories(runsFolder_ / WideFromUtf8(path.substr(0, path.find('/'))),
                                                ignored);
            folderMade_ = true;
        }
        std::string description = relative + (isLog ? " (diagnostic log)" : "");
        if (events > run.events.size()) {
            description += " (the first " + std::to_string(run.events.size()) + " of " +
                           std::to_string(events) + " events)";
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
        pageWriter_->Give(std::move(job));
        return UrlPath(runsFolder_.filename().u8string() + "/" + path);
    }

    std::wstring folder_;
    const SummaryOptions& options_;
    bool hasPage_;
    bool runPages_;
    std::filesystem::path page_;
    std::filesystem::path runsFolder_;
    std::wstring runsFolderText_ = (runsFolder_ / L"").wstring();  // with its separator, for page paths
    bool folderMade_ = false;
    std::size_t filesFound_ = 0;  // when progress is shown
    // The events kept for the run pages of files read here, their memory
    // reused from run to run.
    EventRecycler recycler_;
    RunFileReader fileReader_;  // for the files read here
    std::unique_ptr<RunReadAhead> readAhead_;
    // The memory of runs' events taken back, for the next files read ahead.
    std::vector<std::vector<TimedEvent>> spareEvents_;
    std::deque<RunListRow> rowsAwaitingPages_;  // in run order
    SummaryTally tally_;
    SummarySource source_;
    std::unique_ptr<RunList> runs_;
    std::unique_ptr<SummaryCsv> csv_;
    bool pagesFailed_ = false;
    // Last, so that its thread stops before anything else goes.
    std::unique_ptr<RunPageWriter> pageWriter_;
};

}  // namespace

std::wstring RunPagesFolder(const std::wstring& page) {
    const std::filesystem::path path(page);
    return (path.parent_path() / (path.stem().wstring() + L"-runs")).wstring();
}

std::string RunPagePath(std::size_t number) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "%04zu", (number - 1) / kRunPagesPerFolder);
    return std::string(folder) + "/run-" + std::to_string(number) + ".html";
}

int Summarise(const std::wstring& folder, const SummaryOptions& options, SummaryCounts& counts) {
    Summary summary(folder, options);
    const int code = summary.Run();
    counts = summary.Counts();
    return code;
}
