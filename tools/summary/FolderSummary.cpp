/*
 * Walks a folder, reads each file found and turns the runs into a summary page, CSV tables and a
 * page per run, each of these outputs being optional. Summarise builds one Summary and calls Run,
 * which checks the folder and the outputs, sends the files through ReadFiles and only then writes
 * the summary page and finishes the tables. The stages share tally_ and source_, which the counter
 * fills during reading and the writers use afterwards, so the writing cannot be moved earlier. A
 * run reaches the run list and the tables through ListRun, directly or by way of the stage that
 * writes its page.
 */
#include "FolderSummary.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "FolderWalk.h"
#include "OrderedRunPages.h"
#include "OrderedRunRead.h"
#include "PageFile.h"
#include "RunCounter.h"
#include "RunFileReader.h"
#include "SummaryCsv.h"
#include "SummaryPage.h"
#include "SummaryRunList.h"
#include "SummaryTally.h"
#include "TextConversion.h"

namespace {

// The summary as a short pipeline, one stage after another for each file in
// the walk's order: read (OrderedRunRead), count (RunCounter), write its
// page (OrderedRunPages), list it (RunList and the tables).
class Summary {
public:
    // The members are initialised in the order of their declaration, and hasPage_ must come before
    // runPages_ and runsFolder_, which depend on it. The options are held by reference and must
    // outlive this object. Failures to open an output are not reported here but in Run.
    Summary(const std::wstring& folder, const SummaryOptions& options)
        : folder_(folder),
          options_(options),
          hasPage_(!options.page.empty()),
          runPages_(hasPage_ && options.runPages),
          page_(options.page),
          runsFolder_(hasPage_ ? RunPagesFolder(options.page) : std::wstring()) {
        source_.folder = Utf8FromWide(folder);
        // concat works on a temporary copy, so page_ keeps its name: summary.html gives
        // summary.html.part.
        if (hasPage_) runs_ = std::make_unique<RunList>(std::filesystem::path(page_).concat(L".part"));
        if (!options.csvFolder.empty()) csv_ = std::make_unique<SummaryCsv>(options.csvFolder);
    }

    // The number of runs is set only after the files were read, so ask for the counts after Run.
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
        // The outputs may lie inside the folder that is read, so their paths are given to the walk
        // to pass over. This line replaces the whole list and must stay before the push_back.
        if (hasPage_) skipped = {page_.wstring(), runsFolder_.wstring(), page_.wstring() + L".part"};
        if (csv_) skipped.push_back(std::filesystem::path(options_.csvFolder).wstring());
        std::size_t filesFound = 0;
        if (options_.progress) {
            // A walk of its own just for the total, made only when progress is shown, since it
            // goes through the whole folder once more. Without it filesFound stays 0.
            FolderWalk counting(folder_, skipped);
            for (FoundFile found; counting.Next(found);) ++filesFound;
        }
        FolderWalk walk(folder_, skipped);
        const bool pagesFailed = ReadFiles(walk, filesFound);
        source_.counts.runs = tally_.Runs();
        if (tally_.Runs() == 0) {
            Say("no run found under " + Utf8FromWide(folder_) + "; no page was written");
            if (csv_) csv_->Finish(tally_, why);
            return 1;
        }
        // A run page that could not be written does not stop the summary; it only changes the exit
        // code at the end.
        bool failed = pagesFailed;
        if (hasPage_) {
            std::ofstream out(page_, std::ios::binary | std::ios::trunc);
            // The order matters: buffered bytes may be written only by close, so the stream is
            // tested once more after it, or a full disk could go unnoticed.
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

    void ListRun(const RunListRow& row) {
        if (runs_) runs_->Add(row);
        if (csv_) csv_->Run(row);
    }

    // Every file through the stages; true when a run's page could not be
    // written. The stages start here, once the folder and the outputs are
    // known to be there.
    bool ReadFiles(FolderWalk& walk, std::size_t filesFound) {
        OrderedRunRead reading(walk, options_.readAheadThreads, runPages_);
        RunCounter counter(source_, tally_, csv_.get(), options_.say);
        // Declared after reading, so destroyed before it: the callback given to the pages holds a
        // reference to reading.
        std::unique_ptr<OrderedRunPages> pages;
        if (runPages_) {
            pages = std::make_unique<OrderedRunPages>(
                runsFolder_, [this](const RunListRow& row) { ListRun(row); },
                [&reading](std::vector<TimedEvent>& events) { reading.GiveBack(events); }, options_.say);
        }
        FoundFile file;
        while (reading.Next(file)) {
            RunFileResult result;
            // Begin comes before Read because it gives the receiver that Read feeds; End then
            // closes the count and gives a row, or nothing to list.
            RunReceiver& counting = counter.Begin(file, result);
            if (options_.progress) options_.progress(source_.counts.files, filesFound);
            reading.Read(counting, result);
            std::optional<RunListRow> row = counter.End();
            if (row && pages) {
                const bool isLog = result.outcome.format.kind == RunFileKind::DiagnosticLog;
                // The row is moved away here and must not be used after this; it comes back
                // through the callback to ListRun.
                pages->Add(std::move(*row), isLog, counter.EventsOfRun(), result);
            } else if (row) {
                ListRun(*row);
            }
            // Done for every file, with or without a run or a page.
            reading.GiveBack(result.events);
        }
        if (!pages) return false;
        // Rows handed to the pages are listed only through their callback, so this must come
        // before Failed and before Run writes the summary from the list.
        pages->TakeFinished(true);
        return pages->Failed();
    }

    std::wstring folder_;
    const SummaryOptions& options_;
    bool hasPage_;
    bool runPages_;
    std::filesystem::path page_;
    std::filesystem::path runsFolder_;
    SummaryTally tally_;
    SummarySource source_;
    std::unique_ptr<RunList> runs_;
    std::unique_ptr<SummaryCsv> csv_;
};

}  // namespace

// Only the last extension is dropped: out\week.1.html gives out\week.1-runs.
std::wstring RunPagesFolder(const std::wstring& page) {
    const std::filesystem::path path(page);
    return (path.parent_path() / (path.stem().wstring() + L"-runs")).wstring();
}

// Numbers start at 1; 0 would wrap round in the subtraction. Runs 1 to kRunPagesPerFolder go to
// folder 0000 and the next one to 0001, so run 1 is "0000/run-1.html". The forward slash makes it
// usable as a relative link.
std::string RunPagePath(std::size_t number) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "%04zu", (number - 1) / kRunPagesPerFolder);
    return std::string(folder) + "/run-" + std::to_string(number) + ".html";
}

int Summarise(const std::wstring& folder, const SummaryOptions& options, SummaryCounts& counts) {
    Summary summary(folder, options);
    const int code = summary.Run();
    // Set whatever the exit code, so the caller can show what was read even after a failure. The
    // earlier contents are replaced, not added to.
    counts = summary.Counts();
    return code;
}
