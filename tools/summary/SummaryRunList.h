// The list of runs on the summary page, one table row per run. The rows are
// written to a spool file as the runs are read and copied into the page at
// the end, after the counts that need every run: memory stays the same
// however many runs there are.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "SummaryTally.h"

struct RunListRow {
    std::size_t number = 0;  // from 1, in the order the files were read
    std::string file;        // the file's path under the summarised folder
    std::string kind;        // "event file" or "diagnostic log"
    std::string pageHref;    // the run's own page, relative to the summary; empty when not written
    RunFacts facts;
    std::size_t linesLeftOut = 0;
};

class RunList {
public:
    // The spool file is made at spoolPath and removed when the list goes.
    explicit RunList(std::filesystem::path spoolPath);
    ~RunList();
    RunList(const RunList&) = delete;
    RunList& operator=(const RunList&) = delete;

    bool Ok() const { return static_cast<bool>(spool_); }
    void Add(const RunListRow& row);
    std::size_t Count() const { return count_; }
    // The rows in the order added, as HTML table rows; false when the spool
    // could not be written or read back.
    bool CopyTo(std::ostream& out);

private:
    std::filesystem::path path_;
    std::fstream spool_;
    std::size_t count_ = 0;
    std::string row_;  // the row being written, its memory kept
};

// The text of a result as the page shows it.
std::string ResultText(const RunFacts& facts);
