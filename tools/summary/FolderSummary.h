// The summary over every run found under a folder (each file one run): one
// page, the page of each run beside it, and the tables of SummaryCsv.h, any
// of them. Small files are read ahead on threads, a few at a time, larger
// ones streamed, and every run is counted in turn: memory depends on the
// distinct pages, hosts and products, not on the number or size of the files.
//
// The run pages go into the folder FILE's name + "-runs", in sub-folders of
// at most kRunPagesPerFolder pages ("0000", "0001", ...): creating a file
// costs a look through its folder, so folders of a bounded size keep the cost
// of a page the same however many runs there are.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "SummaryPage.h"

constexpr std::size_t kRunPagesPerFolder = 500;

struct SummaryOptions {
    std::wstring page;       // the summary page; none when empty
    bool runPages = true;    // with the page: the page of each run beside it
    std::wstring csvFolder;  // the tables; none when empty
    // Threads that read the next small files ahead; 0: each file is read in
    // turn. The outputs are the same either way.
    std::size_t readAheadThreads = 3;
    // Each message for the user (a line left out, a file skipped); none when empty.
    std::function<void(const std::string&)> say;
    // Called after each file is counted, with the files counted and the files
    // found under the folder (counted first, before any is read); none when
    // empty, and then the folder is walked once only.
    std::function<void(std::size_t filesRead, std::size_t filesFound)> progress;
};

// Where the run pages of a summary page go.
std::wstring RunPagesFolder(const std::wstring& page);
// The page of run `number` (from 1) under that folder: "0000/run-1.html".
std::string RunPagePath(std::size_t number);

// Gives the exit code: 0; 1 when the folder cannot be read or holds no run
// (then no page is written, and the tables hold no run); kPageNotWritten when
// a page or a table could not be written.
int Summarise(const std::wstring& folder, const SummaryOptions& options, SummaryCounts& counts);
