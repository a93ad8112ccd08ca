/*
 * Gathers the samples and figures of a run in lists that live as long as the process, then renders
 * them twice, as a text table and as JSON. Rows hold only benchmark names; the samples behind a
 * name are looked up when the output is made, so a row may be added before its benchmark has been
 * recorded. A name without samples is no error: the table shows a dash and the JSON leaves the
 * derived keys out. The lists have no lock and are not cleared, so both outputs should come after
 * the last figure is added.
 */
#include "BenchResults.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

// figure and baseline are benchmark names, looked up through SummaryOf. A count of 0 means the row
// has no per-unit value.
struct Row {
    std::string figure, baseline;
    int count;
    std::string unit;
};

// A static inside a function is built on first use, so the list exists whenever a caller first
// records something, whatever the order of static initialisation. The other lists below work the
// same way.
std::vector<MeasuredBenchmark>& Benchmarks() {
    static std::vector<MeasuredBenchmark> benchmarks;
    return benchmarks;
}

std::vector<Row>& Rows() {
    static std::vector<Row> rows;
    return rows;
}

// bytes is the input of one pass and serves both sides, so figure and floor must have read the
// same amount.
struct ThroughputRow {
    std::string figure, floor;
    unsigned long long bytes;
};

std::vector<ThroughputRow>& ThroughputRows() {
    static std::vector<ThroughputRow> rows;
    return rows;
}

struct ItemCostRow {
    std::string name, unit;
    ItemCost small, large;
};

std::vector<ItemCostRow>& ItemCostRows() {
    static std::vector<ItemCostRow> rows;
    return rows;
}

std::vector<PeakMemoryFigure>& PeakMemoryFigures() {
    static std::vector<PeakMemoryFigure> figures;
    return figures;
}

// MB/s of bytes in a median time; 0 when unknown.
double MegabytesPerSecond(unsigned long long bytes, double ns) {
    // For example, 50,000,000 bytes in 25,000,000 ns is 50 MB in 0.025 s, or 2000 MB/s. The test
    // on ns prevents a division by zero.
    return ns > 0 ? static_cast<double>(bytes) / 1e6 / (ns / 1e9) : 0;
}

std::vector<MemoryFigure>& MemoryFigures() {
    static std::vector<MemoryFigure> figures;
    return figures;
}

double KiB(std::size_t bytes) { return static_cast<double>(bytes) / 1024.0; }

std::string BuildLine(const RunDescription& run) {
    // Any abi other than "msvc" is printed as GCC.
    return "Build measured: " + run.build + ", " + (run.abi == "msvc" ? "MSVC" : "GCC") + " ABI (" +
           run.buildType + ", runtime checks " +
           (run.runtimeChecks ? "ON: UB trap, the C++ library's assertions" : "OFF") + ").";
}

// Returns the summary of the first benchmark of that name that has samples. The empty optional
// lets callers tell "not measured" from a median of 0, for instance when a filter on the command
// line left the benchmark out.
std::optional<SampleSummary> SummaryOf(const std::string& name) {
    for (const MeasuredBenchmark& benchmark : Benchmarks()) {
        if (benchmark.name == name && !benchmark.samplesNs.empty()) return Summarise(benchmark.samplesNs);
    }
    return std::nullopt;
}

// Subtracting the pass without the items removes the fixed cost: medians of 5000 ns with and 2000
// ns without, over 100 items, give 30 ns per item. Noise can make the difference zero or negative,
// so callers check the sign before dividing by it.
std::optional<double> ItemCostNs(const ItemCost& cost) {
    const auto with = SummaryOf(cost.with);
    const auto without = SummaryOf(cost.without);
    if (!with || !without || cost.count <= 0) return std::nullopt;
    return (with->median - without->median) / cost.count;
}

// Linear interpolation between the closest ranks of sorted samples.
double Quantile(const std::vector<double>& sorted, double q) {
    // The samples must be sorted and not empty, since size() - 1 would wrap around at 0; Summarise
    // ensures both. For 10, 20, 30, 40 and q = 0.25 the position is 0.75, so the result is 10 *
    // 0.25 + 20 * 0.75 = 17.5.
    const double position = q * static_cast<double>(sorted.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(position));
    // Keeps the upper index inside the vector when the position is the last element, as with a
    // single sample.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double weight = position - static_cast<double>(below);
    return sorted[below] * (1 - weight) + sorted[above] * weight;
}

// The unit is chosen before rounding: 1500 gives "1.50 us", but 999.6 gives "1000 ns". Negative
// values, which a cost per item can have, take the first branch and stay in nanoseconds.
std::string Duration(double ns) {
    char text[32];
    if (ns < 1e3) {
        std::snprintf(text, sizeof text, "%.0f ns", ns);
    } else if (ns < 1e6) {
        std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    }
    return text;
}

std::string Padded(const std::string& text, std::size_t width, bool right = false) {
    // Text that is too long is kept whole rather than cut, so a long name pushes the rest of its
    // line to the right. This test also keeps the subtraction below from wrapping.
    if (text.size() >= width) return text;
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

std::string UtcNow() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    char text[32];
    // Fixed widths with leading zeros, in UTC, so times from different runs sort correctly as
    // plain text.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    return text;
}

}  // namespace

void RecordBenchmark(MeasuredBenchmark benchmark) { Benchmarks().push_back(std::move(benchmark)); }

void AddMemoryFigure(MemoryFigure figure) { MemoryFigures().push_back(std::move(figure)); }

void AddThroughputRow(const std::string& figure, const std::string& floor, unsigned long long bytes) {
    ThroughputRows().push_back({figure, floor, bytes});
}

void AddItemCostRow(const std::string& name, const std::string& unit, ItemCost small, ItemCost large) {
    ItemCostRows().push_back({name, unit, std::move(small), std::move(large)});
}

void AddPeakMemoryFigure(PeakMemoryFigure figure) { PeakMemoryFigures().push_back(std::move(figure)); }

void AddRow(const std::string& figure, const std::string& baseline, int count, const std::string& unit) {
    Rows().push_back({figure, baseline, count, unit});
}

// Takes its own copy because it sorts; the recorded samples keep the order in which they were
// measured. An empty set gives a summary of zeros, so callers that must tell the two apart check
// for samples first.
SampleSummary Summarise(std::vector<double> samples) {
    SampleSummary summary;
    if (samples.empty()) return summary;
    std::sort(samples.begin(), samples.end());
    summary.median = Quantile(samples, 0.5);
    summary.p25 = Quantile(samples, 0.25);
    summary.p75 = Quantile(samples, 0.75);
    return summary;
}

void PrintTable(std::ostream& out, const RunDescription& run) {
    out << "\n"
        << run.subject << "\n"
        << "Per call: median of " << run.samplesPerBenchmark
        << " Catch2 samples; spread = interquartile range (p75 - p25). Baseline: the same events serialised\n"
        << "with nlohmann/json and appended with one WriteFile each, measured in this run.\n"
        << BuildLine(run) << "\n\n";
    // The header, the rule of dashes and the rows all use these widths. The other widths, such as
    // 10 and 30, are repeated as literals and have to be changed in each of those places together.
    const std::size_t nameWidth = 44, numberWidth = 12;
    out << Padded("figure", nameWidth) << Padded("median", numberWidth, true)
        << Padded("spread", numberWidth, true) << Padded("baseline", numberWidth, true)
        << Padded("spread", numberWidth, true) << Padded("ratio", 10, true) << Padded("per unit", 30, true)
        << "   baseline\n";
    out << std::string(nameWidth + 4 * numberWidth + 10 + 30 + 12, '-') << "\n";
    for (const Row& row : Rows()) {
        const auto figure = SummaryOf(row.figure);
        const auto baseline = SummaryOf(row.baseline);
        char ratio[32] = "-";
        // The ratio needs both medians and a baseline above 0, otherwise the dash stays. A figure
        // of 3000 ns over a baseline of 1200 ns prints "2.5x".
        if (figure && baseline && baseline->median > 0) {
            std::snprintf(ratio, sizeof ratio, "%.1fx", figure->median / baseline->median);
        }
        // Each cell falls back to a dash by itself, so a row whose baseline was not run still
        // shows its own median and spread. The per-unit cell is left blank instead when there is
        // no count.
        out << Padded(row.figure, nameWidth)
            << Padded(figure ? Duration(figure->median) : "-", numberWidth, true)
            << Padded(figure ? Duration(figure->spread()) : "-", numberWidth, true)
            << Padded(baseline ? Duration(baseline->median) : "-", numberWidth, true)
            << Padded(baseline ? Duration(baseline->spread()) : "-", numberWidth, true)
            << Padded(ratio, 10, true)
            << Padded(
                   figure && row.count > 0 ? Duration(figure->median / row.count) + " per " + row.unit : "",
                   30, true)
            << "   " << row.baseline << "\n";
    }
    if (!ThroughputRows().empty()) {
        out << "\nThroughput: MB/s (10^6 bytes per second) of input over the median time of a pass, beside a "
               "floor measured\nin the same run over the same bytes; share = the figure's speed over the "
               "floor's.\n\n"
            << Padded("figure", 56) << Padded("median", numberWidth, true) << Padded("MB/s", 10, true)
            << Padded("floor", numberWidth, true) << Padded("MB/s", 10, true) << Padded("share", 10, true)
            << "   floor\n"
            << std::string(56 + 2 * numberWidth + 30 + 12, '-') << "\n";
        for (const ThroughputRow& row : ThroughputRows()) {
            const auto figure = SummaryOf(row.figure);
            const auto floor = SummaryOf(row.floor);
            char speed[32] = "-", floorSpeed[32] = "-", share[32] = "-";
            if (figure)
                std::snprintf(speed, sizeof speed, "%.1f", MegabytesPerSecond(row.bytes, figure->median));
            if (floor)
                std::snprintf(floorSpeed, sizeof floorSpeed, "%.1f",
                              MegabytesPerSecond(row.bytes, floor->median));
            // Both passes cover the same bytes, so the share of speed is the inverse ratio of the
            // times: a figure of 40 ms beside a floor of 10 ms is 25%.
            if (figure && floor && figure->median > 0)
                std::snprintf(share, sizeof share, "%.0f%%", 100.0 * floor->median / figure->median);
            out << Padded(row.figure, 56)
                << Padded(figure ? Duration(figure->median) : "-", numberWidth, true)
                << Padded(speed, 10, true) << Padded(floor ? Duration(floor->median) : "-", numberWidth, true)
                << Padded(floorSpeed, 10, true) << Padded(share, 10, true) << "   " << row.floor << "\n";
        }
    }
    if (!ItemCostRows().empty()) {
        out << "\nCost per item: (median with the items - median without them) / count, at two counts; "
               "ratio = large over small.\n\n"
            << Padded("figure", 44) << Padded("small", 10, true) << Padded("per item", numberWidth, true)
            << Padded("large", 10, true) << Padded("per item", numberWidth, true) << Padded("ratio", 10, true)
            << "\n"
            << std::string(44 + 2 * 10 + 2 * numberWidth + 10, '-') << "\n";
        for (const ItemCostRow& row : ItemCostRows()) {
            const auto small = ItemCostNs(row.small);
            const auto large = ItemCostNs(row.large);
            char ratio[32] = "-";
            // A small cost of zero or less would make the ratio meaningless, so the dash stays.
            // With 30 ns per item at the small count and 33 ns at the large one it prints "1.10".
            if (small && large && *small > 0) std::snprintf(ratio, sizeof ratio, "%.2f", *large / *small);
            out << Padded(row.name, 44) << Padded(std::to_string(row.small.count), 10, true)
                << Padded(small ? Duration(*small) : "-", numberWidth, true)
                << Padded(std::to_string(row.large.count), 10, true)
                << Padded(large ? Duration(*large) : "-", numberWidth, true) << Padded(ratio, 10, true)
                << "\n";
        }
    }
    for (const PeakMemoryFigure& peak : PeakMemoryFigures()) {
        char text[320];
        // snprintf stops at the buffer's size, so a very long name cuts off the end of the line,
        // including its line break. The + flag prints a sign for growth as well as for shrinkage.
        std::snprintf(text, sizeof text,
                      "\n%s: private bytes %.0f KiB before, at most %.0f KiB while it ran (%+.0f KiB)\n",
                      peak.name.c_str(), KiB(peak.bytesBefore), KiB(peak.peakBytes),
                      KiB(peak.peakBytes) - KiB(peak.bytesBefore));
        out << text;
    }
    for (const MemoryFigure& memory : MemoryFigures()) {
        char text[256];
        // The bracket holds the change between the two readings: 2048 KiB after the first count
        // and 2060 KiB after the last print as "+12 KiB".
        std::snprintf(text, sizeof text,
                      "\n%s: private bytes %.0f KiB after %d events, %.0f KiB after %d (%+.0f KiB)\n",
                      memory.name.c_str(), KiB(memory.bytesAfterFirst), memory.firstEvents,
                      KiB(memory.bytesAfterLast), memory.lastEvents,
                      KiB(memory.bytesAfterLast) - KiB(memory.bytesAfterFirst));
        out << text;
    }
}

bool WriteJson(const std::wstring& path, const RunDescription& run) {
    using Json = nlohmann::ordered_json;
    // ordered_json keeps keys in the order of insertion, so files from two runs can be compared
    // line by line.
    Json figures = Json::array();
    // Gives an object that has at least the name; the timing keys are added only when samples were
    // recorded. The code below therefore tests contains("median_ns") before it reads a median.
    const auto summaryJson = [](const std::string& name) {
        Json entry = {{"name", name}};
        for (const MeasuredBenchmark& benchmark : Benchmarks()) {
            if (benchmark.name != name || benchmark.samplesNs.empty()) continue;
            const SampleSummary summary = Summarise(benchmark.samplesNs);
            entry["median_ns"] = summary.median;
            entry["p25_ns"] = summary.p25;
            entry["p75_ns"] = summary.p75;
            entry["spread_ns"] = summary.spread();
            entry["samples"] = benchmark.samplesNs.size();
            entry["iterations_per_sample"] = benchmark.iterationsPerSample;
        }
        return entry;
    };
    for (const Row& row : Rows()) {
        Json figure = summaryJson(row.figure);
        figure["baseline"] = summaryJson(row.baseline);
        // Rows without a count get none of these three keys, so a reader has to treat them as
        // optional.
        if (row.count > 0) {
            figure["count"] = row.count;
            figure["unit"] = row.unit;
            if (figure.contains("median_ns"))
                figure["median_ns_per_unit"] = figure["median_ns"].get<double>() / row.count;
        }
        // The same conditions as for the table's ratio, but here the key is left out where the
        // table prints a dash.
        if (figure.contains("median_ns") && figure["baseline"].contains("median_ns") &&
            figure["baseline"]["median_ns"].get<double>() > 0) {
            figure["ratio"] =
                figure["median_ns"].get<double>() / figure["baseline"]["median_ns"].get<double>();
        }
        figures.push_back(figure);
    }
    Json memory = Json::array();
    for (const MemoryFigure& figure : MemoryFigures()) {
        // A braced list of pairs that each start with a string becomes a JSON object, so this
        // appends one object per figure. The values are raw bytes, not the KiB of the table.
        memory.push_back({{"name", figure.name},
                          {"events_first", figure.firstEvents},
                          {"private_bytes_after_first", figure.bytesAfterFirst},
                          {"events_last", figure.lastEvents},
                          {"private_bytes_after_last", figure.bytesAfterLast}});
    }
    Json throughput = Json::array();
    for (const ThroughputRow& row : ThroughputRows()) {
        Json entry = summaryJson(row.figure);
        entry["bytes"] = row.bytes;
        entry["floor"] = summaryJson(row.floor);
        // The speeds are worked out again from the medians with the table's function, so both
        // outputs agree apart from the table's rounding.
        if (const auto figure = SummaryOf(row.figure))
            entry["mb_per_s"] = MegabytesPerSecond(row.bytes, figure->median);
        if (const auto floor = SummaryOf(row.floor)) {
            entry["floor"]["mb_per_s"] = MegabytesPerSecond(row.bytes, floor->median);
            // The floor's speed is written even when the figure itself has no samples; only the
            // share needs both.
            if (const auto figure = SummaryOf(row.figure); figure && figure->median > 0)
                entry["share_of_floor"] = floor->median / figure->median;
        }
        throughput.push_back(entry);
    }
    Json costs = Json::array();
    for (const ItemCostRow& row : ItemCostRows()) {
        Json entry = {{"name", row.name}, {"unit", row.unit}};
        // Runs the small and the large cost through the same code, with the first of each pair as
        // the JSON key. The pairs hold references, so the costs in the row are not copied.
        for (const auto& [key, cost] : {std::pair<const char*, const ItemCost&>{"small", row.small},
                                        std::pair<const char*, const ItemCost&>{"large", row.large}}) {
            entry[key] = {{"count", cost.count},
                          {"with", summaryJson(cost.with)},
                          {"without", summaryJson(cost.without)}};
            if (const auto ns = ItemCostNs(cost)) entry[key]["ns_per_item"] = *ns;
        }
        // ns_per_item is missing when either benchmark of a pair was not measured or the count is
        // not positive, so both sides are checked before the division.
        if (entry["small"].contains("ns_per_item") && entry["large"].contains("ns_per_item") &&
            entry["small"]["ns_per_item"].get<double>() > 0)
            entry["ratio"] =
                entry["large"]["ns_per_item"].get<double>() / entry["small"]["ns_per_item"].get<double>();
        costs.push_back(entry);
    }
    Json peaks = Json::array();
    for (const PeakMemoryFigure& figure : PeakMemoryFigures()) {
        peaks.push_back({{"name", figure.name},
                         {"private_bytes_before", figure.bytesBefore},
                         {"private_bytes_peak", figure.peakBytes}});
    }
    // Describes the run first and then adds the arrays built above. An array with no entries is
    // still written, as [], so these keys are present in each file. Samples appear only as
    // summaries and counts, not one by one.
    const Json document = {
        {"format", "vkt-bench/1"},
        {"time", UtcNow()},
        {"subject", run.subject},
        {"build", run.build},
        {"build_type", run.buildType},
        {"abi", run.abi},
        {"runtime_checks", run.runtimeChecks},
        {"spread", "interquartile range of the per-call samples"},
        {"baseline", "the same events serialised with nlohmann/json, each appended with one WriteFile"},
        {"figures", figures},
        {"memory", memory},
        {"throughput", throughput},
        {"item_costs", costs},
        {"peak_memory", peaks},
    };
    // Binary mode keeps the line ends as plain LF on Windows, and trunc replaces the file of an
    // earlier run.
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out << document.dump(2) << "\n";
    // A failed open sets the stream's fail state, which turns the output above into a no-op and
    // makes this false.
    return static_cast<bool>(out);
}
