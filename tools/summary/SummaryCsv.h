// --summary DIR --csv FOLDER: what the summary page shows, as tables for a
// spreadsheet or a database (CsvTable.h), in FOLDER:
//   runs.csv          one row per run, as the page's list of runs
//   events.csv        one row per event of every run: run, file, line, time,
//                     component, event name, attributes as one JSON object
//   results.csv, pages.csv, hosts.csv, products.csv, durations.csv,
//   duration-bands.csv  the page's sections
//   files-without-run.csv  the files that hold no run, and why
// runs.csv, events.csv and files-without-run.csv are written as the files are
// read; the sections once every run is counted.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "SummaryRunList.h"
#include "SummaryTally.h"
#include "TimedEvent.h"

class SummaryCsv {
public:
    explicit SummaryCsv(const std::filesystem::path& folder);
    ~SummaryCsv();

    // Makes the folder (one level) and the streamed files; false, with why,
    // when it cannot.
    bool Open(std::string& why);

    void Event(std::size_t run, const std::string& file, const TimedEvent& event);
    void Run(const RunListRow& row);
    void FileWithoutRun(const std::string& file, const std::string& why);

    // Writes the sections and closes every file; false, with why, when a file
    // could not be written.
    bool Finish(const SummaryTally& tally, std::string& why);

private:
    struct Streamed;
    std::filesystem::path folder_;
    std::unique_ptr<Streamed> streamed_;
};

// The attributes as the text of one JSON object, keys in order.
std::string AttributesJson(const std::map<std::string, std::string>& attributes);
