// The summary's second stage: each file's run counted in the walk's order,
// into the tally, the summary's counts and named notes, and the tables'
// events; the user is told of each file skipped and each line left out.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "FolderWalk.h"
#include "RunFileReader.h"
#include "SummaryCsv.h"
#include "SummaryPage.h"
#include "SummaryRunList.h"
#include "SummaryTally.h"

class RunCounter : private RunReceiver {
public:
    using Say = std::function<void(const std::string&)>;

    // csv: the tables' events go there; none when null.
    RunCounter(SummarySource& source, SummaryTally& tally, SummaryCsv* csv, Say say)
        : source_(source), tally_(tally), csv_(csv), say_(std::move(say)) {}

    // Starts the run of the next file: what reads it gives its events and
    // notes to the receiver returned, the notes ending in result.notes.
    RunReceiver& Begin(const FoundFile& file, RunFileResult& result);
    // Once the file is read: its row in the list of runs, or nothing when it
    // holds no run (then it is named as skipped).
    std::optional<RunListRow> End();

    std::size_t EventsOfRun() const { return events_; }
    const std::string& RelativePath() const { return relative_; }

private:
    void Event(const TimedEvent& event) override;
    void Note(const LineNote& note) override { result_->notes.Add(note); }
    std::nullopt_t Skip(const std::string& why);

    SummarySource& source_;
    SummaryTally& tally_;
    SummaryCsv* csv_;
    Say say_;
    // The run being counted.
    const FoundFile* file_ = nullptr;
    std::string relative_;
    RunFileResult* result_ = nullptr;
    std::size_t number_ = 0;
    std::size_t events_ = 0;
};
