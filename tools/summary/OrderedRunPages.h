// The summary's third stage: the page of each run drawn and written on the
// page writer's threads (RunPageWriter), and each run's row handed on in run
// order once its page is finished, so that the list links only to pages
// written.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "RunFileReader.h"
#include "RunPageWriter.h"
#include "SummaryRunList.h"

class OrderedRunPages {
public:
    // listed: where each row goes once its page is finished (its pageHref
    // cleared when the page could not be written); giveBack: the memory of
    // a page's events, for the next runs.
    OrderedRunPages(std::filesystem::path runsFolder, std::function<void(const RunListRow&)> listed,
                    std::function<void(std::vector<TimedEvent>&)> giveBack,
                    std::function<void(const std::string&)> say);

    // The run's page, the page of --view, from its result (whose events and
    // notes it takes); events: how many the run had, of which the page shows
    // those kept. The row waits for the page.
    void Add(RunListRow row, bool isLog, std::size_t events, RunFileResult& run);
    // Hands on the rows whose pages are finished; wait: all of them.
    void TakeFinished(bool wait);
    // True once a page could not be written.
    bool Failed() const { return failed_; }

private:
    std::filesystem::path runsFolder_;
    std::wstring runsFolderText_;  // with its separator, for page paths
    std::function<void(const RunListRow&)> listed_;
    std::function<void(std::vector<TimedEvent>&)> giveBack_;
    std::function<void(const std::string&)> say_;
    bool folderMade_ = false;
    bool failed_ = false;
    std::deque<RunListRow> rowsAwaitingPages_;  // in run order
    // Last, so that its threads stop before anything else goes.
    RunPageWriter writer_;
};
