// vktreplay --summary FOLDER --html FILE: one page over every run found
// under a folder (each file one run), and beside it the page of each run,
// in the folder FILE's name + "-runs". Files are read one at a time and
// streamed: memory depends on the distinct pages, hosts and products, not
// on the number or size of the files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct SummaryCounts {
    std::size_t files = 0;  // read, with or without a run
    std::size_t runs = 0;
    std::size_t skipped = 0;  // files with no run
    std::size_t linesLeftOut = 0;
    unsigned long long bytes = 0;  // read from the files
};

struct SummaryOptions {
    bool runPages = true;  // the page of each run beside the summary
    // Each message for the user (a line left out, a file skipped); none when empty.
    std::function<void(const std::string&)> say;
};

// Gives the exit code: 0; 1 when the folder cannot be read or holds no run
// (then no page is written); kPageNotWritten when a page could not be written.
int Summarise(const std::wstring& folder, const std::wstring& page, const SummaryOptions& options,
              SummaryCounts& counts);

// The command: messages on stderr, what was written on stdout.
int SummaryCommand(const std::wstring& folder, const std::wstring& page);
