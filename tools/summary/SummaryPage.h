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

struct SummarySource {
    std::string folder;  // as given on the command line
    std::size_t files = 0;
    // "file: why", the first ones only; the counts are of all.
    std::vector<std::string> skipped;
    std::size_t skippedCount = 0;
    std::vector<std::string> linesLeftOut;  // "file: line 7: why"
    std::size_t linesLeftOutCount = 0;
};

// How many skipped files and lines left out the page names one by one.
constexpr std::size_t kSummaryProblemsNamed = 100;

// Writes the page to out, with the rows of runs at the end; false when the
// run list could not be copied in.
bool WriteSummaryPage(std::ostream& out, const SummaryTally& tally, const SummarySource& source,
                      RunList& runs);
