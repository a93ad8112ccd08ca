// The figures of one benchmark run: the samples Catch2 measured for each
// benchmark, the pairing of each figure with its baseline, and the table and
// JSON file made from them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// One benchmark as Catch2 measured it: every sample is the time of one call,
// the sample's time divided by the iterations it ran.
struct MeasuredBenchmark {
    std::string name;
    std::vector<double> samplesNs;
    int iterationsPerSample = 0;
};

void RecordBenchmark(MeasuredBenchmark benchmark);

// Adds a row to the table: the figure and the baseline it is compared with,
// both benchmark names. Rows keep the order in which they were added. A row
// that grows with a count (waypoints sent, attributes held) also shows the
// figure divided by that count, named by unit.
void AddRow(const std::string& figure, const std::string& baseline, int count = 0,
            const std::string& unit = {});

// The process's private bytes after a first and after a last count of events
// of one long run: a flat run grows by little more than nothing.
struct MemoryFigure {
    std::string name;
    int firstEvents = 0, lastEvents = 0;
    std::size_t bytesAfterFirst = 0, bytesAfterLast = 0;
};
void AddMemoryFigure(MemoryFigure figure);

// A row of throughput: a figure and its floor, both benchmark names whose
// samples are the time of one pass over the same bytes of input; shown as
// MB/s (10^6 bytes per second) of the medians, with the figure's share of
// the floor's speed.
void AddThroughputRow(const std::string& figure, const std::string& floor, unsigned long long bytes);

// What one item costs at two sizes, side by side: each is the difference of
// the medians of two benchmarks (a pass with the items and the same pass
// without them) over the count of items. A cost that does not grow with the
// count shows as a ratio close to 1.
struct ItemCost {
    std::string with, without;  // benchmark names
    int count = 0;
};
void AddItemCostRow(const std::string& name, const std::string& unit, ItemCost small, ItemCost large);

// The highest private bytes seen while a figure ran, beside what the
// process held before it.
struct PeakMemoryFigure {
    std::string name;
    std::size_t bytesBefore = 0, peakBytes = 0;
};
void AddPeakMemoryFigure(PeakMemoryFigure figure);

// The median and the quartiles of a set of samples.
struct SampleSummary {
    double median = 0, p25 = 0, p75 = 0;
    double spread() const { return p75 - p25; }  // the interquartile range
};
SampleSummary Summarise(std::vector<double> samples);

struct RunDescription {
    std::string subject;    // what was measured, and how it was reached
    std::string build;      // "shipping" or "checked"
    std::string buildType;  // the CMake build type
    std::string abi;        // "gcc" or "msvc"
    bool runtimeChecks = false;
    int samplesPerBenchmark = 0;
};

void PrintTable(std::ostream& out, const RunDescription& run);
// Writes the same figures as JSON; false when the file cannot be written.
bool WriteJson(const std::wstring& path, const RunDescription& run);
