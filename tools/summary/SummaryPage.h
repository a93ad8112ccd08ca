// The summary of many runs as one self-contained HTML page, like the page of
// one run: inline CSS and SVG, no script, nothing fetched, every text from
// the files escaped. Its rows carry what they count in data attributes
// (data-result, data-page, data-host, data-product, ...), for readers and
// tests alike.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "SummaryRunList.h"
#include "SummaryTally.h"

// What a summary counted, kept once: the page, the command's own line and
// the tables all read these.
struct SummaryCounts {
    std::size_t files = 0;  // read, with or without a run
    std::size_t runs = 0;
    std::size_t skipped = 0;  // files with no run
    std::size_t linesLeftOut = 0;
    std::size_t events = 0;
    unsigned long long bytes = 0;  // read from the files
};

struct SummarySource {
    std::string folder;  // as given on the command line
    SummaryCounts counts;
    // "file: why", the first ones only; the counts are of all.
    std::vector<std::string> skipped;
    std::vector<std::string> linesLeftOut;  // "file: line 7: why"
};

// How many skipped files and lines left out the page names one by one.
constexpr std::size_t kSummaryProblemsNamed = 100;

// Writes the page to out, with the rows of runs at the end; false when the
// run list could not be copied in.
bool WriteSummaryPage(std::ostream& out, const SummaryTally& tally, const SummarySource& source,
                      RunList& runs);
