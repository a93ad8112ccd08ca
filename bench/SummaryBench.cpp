// --summary over 1,000 and 10,000 runs of about 100 event-file lines each,
// generated into the scratch folder: its throughput in MB/s of input beside
// floors measured in the same run, and the most private bytes it held. The
// summary page alone stands beside reading the same files and splitting them
// into lines with the summary's own line reader; with each run's page as
// well, beside that plus creating and writing, in the same folder layout, as
// many files as there are run pages, each of its page's size. The cost of a
// run page at both counts, side by side, shows whether it grows with them.
#include <catch2/catch.hpp>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchEnvironment.h"
#include "BenchResults.h"
#include "FolderSummary.h"
#include "LineReader.h"
#include "PageFile.h"
#include "ProcessMemory.h"

namespace {

constexpr int kFolders = 100, kRunsPerFolder = 100;
// The figures take seconds a pass: at most this many passes each, and one of
// the summary that also writes each run's page (several times slower).
constexpr int kMostPasses = 3;

using Attributes = std::map<std::string, std::string>;

// Lines as the SDK stand-in writes them: compact JSON, members in sorted order.
class RunWriter {
public:
    explicit RunWriter(int run) : run_(run) {
        char session[48];
        std::snprintf(session, sizeof session, "%08x-0673-48c4-aba7-b8cafe89aa84",
                      static_cast<unsigned>(run));
        session_ = session;
    }

    void Event(const std::string& component, Attributes attributes, int scope = 35) {
        ++sequence_;
        millisecond_ += 150 + (run_ * 7 + sequence_ * 13) % 900;
        std::string line = "{\"event\":{\"facets\":{\"component\":{\"attributes\":{";
        bool first = true;
        for (const auto& [key, value] : attributes) {
            line += (first ? "\"" : ",\"") + key + "\":\"" + value + "\"";
            first = false;
        }
        char tail[512];
        const long long ms = millisecond_;
        std::snprintf(tail, sizeof tail,
                      "},\"name\":\"%s\",\"type\":\"waypoint\"}},\"scope\":%d,\"type\":9},\"sequence\":%d,"
                      "\"session_id\":\"%s\",\"time\":\"2026-12-22T%02lld:%02lld:%02lld.%03lldZ\"}\n",
                      component.c_str(), scope, sequence_, session_.c_str(), ms / 3600000 % 24,
                      ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
        text_ += line + tail;
    }

    const std::string& Text() const { return text_; }

private:
    int run_;
    std::string session_;
    int sequence_ = 0;
    long long millisecond_ = 36000000;
    std::string text_;
};

void Page(RunWriter& run, const std::string& what, const std::string& name) {
    run.Event("wp.page", {{"a.event.name", "e.page." + what}, {"a.page.name", name}});
}
void Click(RunWriter& run, const std::string& caption) {
    run.Event("wp.button",
              {{"a.button.caption", caption}, {"a.button.state", "0"}, {"a.button.type", "Push"}});
}
void Download(RunWriter& run, const std::string& what, const std::string& url, Attributes more = {}) {
    more["a.event.name"] = "e.download." + what;
    more["a.download.url"] = url;
    more["a.download.download.mode"] = "Akamai";
    run.Event("wp.download", more);
}

// About 100 events of an interactive run of three products; where runs
// stop, which downloads fail and which installs fail vary with the run.
std::string RunText(int number) {
    RunWriter run(number);
    const char* const kProducts[] = {"Studio Pro", "Asset Browser", "Render Farm Client"};
    const char* const kHosts[] = {"downloads.example.com", "cdn-eu.example.net", "cdn-us.example.net"};
    run.Event("wp.setup.initialization.begin", {}, 37);
    Page(run, "init", "Welcome");
    run.Event("wp.infolink", {{"a.infolink.link", "https://www.example.com/studio-pro/release-notes"}});
    Click(run, "Next");
    Page(run, "destroy", "Welcome");
    run.Event("wp.setup.initialization.end", {}, 37);
    run.Event("wp.setup.configuration.begin", {}, 37);
    Page(run, "init", "License");
    run.Event("wp.accordion.open", {{"a.accordion.name", "Third-party notices"}});
    run.Event("wp.accordion.close", {{"a.accordion.name", "Third-party notices"}});
    Click(run, "I accept the license agreement");
    Click(run, "Next");
    Page(run, "destroy", "License");
    if (number % 17 == 0) return run.Text();  // gave up at the licence
    Page(run, "init", "Options");
    for (int i = 0; i < 24; ++i) {
        if (i % 6 == 0) run.Event("wp.tab", {{"a.tab.name", "Tab " + std::to_string(i / 6)}});
        Click(run, kProducts[i % 3]);
    }
    run.Event("wp.combobox", {{"a.combobox.name", "Product language"}, {"a.combobox.new.value", "Deutsch"}});
    run.Event("wp.editbox",
              {{"a.editbox.name", "Install folder"}, {"a.editbox.value", "C:/Program Files/Example"}});
    Click(run, "Install");
    Page(run, "destroy", "Options");
    run.Event("wp.setup.configuration.end", {}, 37);
    run.Event("wp.setup.installation.begin", {}, 37);
    Page(run, "init", "Progress");
    int failedInstalls = 0;
    for (int p = 0; p < 3; ++p) {
        const std::string file = std::string("/products/") + std::to_string(p) + "/4.2.0/setup_x86.kpx";
        const std::string url = std::string("https://") + kHosts[(number + p) % 3] + file;
        Download(run, "begin", url);
        Download(run, "pause", url);
        Download(run, "resume", url);
        if ((number + p) % 5 == 0) {
            Download(run, "error", url, {{"a.download.errcode", "12030"}, {"a.download.errmsg", "reset"}});
            Download(run, "retry", url,
                     {{"a.download.retry.succeeded", "failed"}, {"a.download.retry.times", "1"}});
            const std::string mirror = "https://mirror.example.com" + file;
            run.Event("wp.download",
                      {{"a.download.fallback", "1"},
                       {"a.download.url", mirror},
                       {"a.event.name", "e.download.fallback"}},
                      36);
            Download(run, "begin", mirror);
            Download(run, "end", mirror);
        } else {
            Download(run, "end", url);
        }
        run.Event("wp.product", {{"a.event.name", "e.install.begin"}, {"a.product.name", kProducts[p]}}, 36);
        if ((number * 3 + p) % 11 == 0) {
            ++failedInstalls;
            run.Event("wp.product",
                      {{"a.event.name", "e.install.error"},
                       {"a.install.errmsg", "Error 1603"},
                       {"a.product.name", kProducts[p]}},
                      36);
        } else {
            run.Event("wp.product", {{"a.event.name", "e.install.end"}, {"a.product.name", kProducts[p]}},
                      36);
        }
    }
    run.Event("wp.warning", {{"a.warning.message", "Restart to finish"}});
    Page(run, "destroy", "Progress");
    run.Event("wp.setup.installation.end", {}, 37);
    Page(run, "init", "Finish");
    Click(run, "Finish");
    Page(run, "destroy", "Finish");
    if (number % 23 == 0) return run.Text();  // crashed before Destroy
    run.Event("wp.setup",
              {{"a.setup", "0"},
               {"a.setup.mode", "interactive"},
               {"a.setup.result", failedInstalls ? "partial" : "success"}},
              37);
    for (int p = 0; p < 3; ++p) {
        run.Event("wp.product",
                  {{"a.product.featureaction", "1"},
                   {"a.product.featurename", "Core"},
                   {"a.product.name", "product " + std::to_string(p)}},
                  37);
    }
    if (failedInstalls) {
        run.Event("wp.solution.over.error",
                  {{"a.solution.accepted", number % 2 ? "1" : "0"},
                   {"a.solution.error.code", "1603"},
                   {"a.solution.offered", "Retry the installation"}},
                  37);
    }
    return run.Text();
}

struct GeneratedRuns {
    std::wstring root;   // every run
    std::wstring first;  // the first 1,000, a folder of its own below the root
    std::vector<std::wstring> files;
    unsigned long long bytes = 0;
};

GeneratedRuns Generate(const std::wstring& root) {
    GeneratedRuns runs;
    runs.root = root;
    runs.first = root + L"\\part-1";
    for (int folder = 0; folder < kFolders; ++folder) {
        const std::wstring part = folder < 10 ? runs.first : root + L"\\part-2";
        wchar_t name[32];
        std::swprintf(name, 32, L"\\machine-%02d", folder);
        std::filesystem::create_directories(part + name);
        for (int index = 0; index < kRunsPerFolder; ++index) {
            const int number = folder * kRunsPerFolder + index + 1;
            wchar_t file[48];
            std::swprintf(file, 48, L"\\run-%05d.events.jsonl", number);
            const std::wstring path = part + name + file;
            const std::string text = RunText(number);
            std::ofstream(std::filesystem::path(path), std::ios::binary)
                .write(text.data(), static_cast<std::streamsize>(text.size()));
            runs.files.push_back(path);
            runs.bytes += text.size();
        }
    }
    return runs;
}

// The floor: the same files opened, read and split into lines by the
// summary's own line reader, and nothing more.
unsigned long long ReadAndSplit(const std::vector<std::wstring>& files, std::size_t& lines) {
    unsigned long long bytes = 0;
    lines = 0;
    for (const std::wstring& path : files) {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        LineReader reader(in);
        FileLine line;
        while (reader.Next(line)) ++lines;
        bytes += reader.BytesRead();
    }
    return bytes;
}

double Seconds(const std::function<void()>& pass) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// The floor of the summary with its run pages: the same reading and
// splitting, then a file of each page's size written where that page goes.
unsigned long long ReadSplitAndWrite(const std::vector<std::wstring>& files, const std::wstring& runsFolder,
                                     const std::vector<std::size_t>& pageBytes, std::size_t& lines) {
    const unsigned long long bytes = ReadAndSplit(files, lines);
    const std::string filler(*std::max_element(pageBytes.begin(), pageBytes.end()), 'x');
    std::error_code ignored;
    std::filesystem::create_directory(runsFolder, ignored);
    for (std::size_t number = 1; number <= pageBytes.size(); ++number) {
        std::wstring path = runsFolder + L"\\" + std::filesystem::path(RunPagePath(number)).wstring();
        std::replace(path.begin(), path.end(), L'/', L'\\');
        if ((number - 1) % kRunPagesPerFolder == 0)
            std::filesystem::create_directory(std::filesystem::path(path).parent_path(), ignored);
        REQUIRE(WriteTextFile(path, filler.substr(0, pageBytes[number - 1])));
    }
    return bytes;
}

// The sizes of the run pages a summary wrote, by run number.
std::vector<std::size_t> PageSizes(const std::wstring& runsFolder, std::size_t runs) {
    std::vector<std::size_t> sizes;
    for (std::size_t number = 1; number <= runs; ++number) {
        const std::filesystem::path path = std::filesystem::path(runsFolder) / RunPagePath(number);
        sizes.push_back(static_cast<std::size_t>(std::filesystem::file_size(path)));
    }
    return sizes;
}

void RemoveFolder(const std::wstring& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The most private bytes seen, polled every millisecond while work runs.
std::size_t PeakWhile(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::atomic<std::size_t> peak{PrivateBytes()};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max<std::size_t>(peak, PrivateBytes());
            Sleep(1);
        }
    });
    work();
    done = true;
    sampler.join();
    return std::max<std::size_t>(peak, PrivateBytes());
}

}  // namespace

TEST_CASE("summary of 1,000 and 10,000 runs beside reading, splitting and writing them", "[summary]") {
    const std::wstring scratch = BenchEnvironment::Current().TempFolder() + L"summary";
    const GeneratedRuns runs = Generate(scratch + L"\\runs");
    std::filesystem::create_directories(scratch + L"\\out");
    std::filesystem::create_directories(scratch + L"\\floor");
    const std::wstring page = scratch + L"\\out\\summary.html";
    SummaryOptions withPages;
    withPages.page = page;
    SummaryOptions summaryOnly = withPages;
    summaryOnly.runPages = false;
    // The floor's files go where the pages would, beside a page of its own name.
    const std::wstring floorRuns = RunPagesFolder(scratch + L"\\floor\\summary.html");
    const std::wstring pageRuns = RunPagesFolder(page);
    const int passes =
        std::max(1, std::min(kMostPasses, Catch::getCurrentContext().getConfig()->benchmarkSamples()));

    // One pass of each first, untimed: the files just written reach the
    // cache and the disk before the floor and the summary take turns.
    std::size_t lines = 0;
    REQUIRE(ReadAndSplit(runs.files, lines) == runs.bytes);
    SummaryCounts counts;
    REQUIRE(Summarise(runs.root, summaryOnly, counts) == 0);

    std::map<std::size_t, ItemCost> pageCosts, floorCosts;
    for (const std::size_t count : {std::size_t{1000}, runs.files.size()}) {
        const bool all = count == runs.files.size();
        const std::string label = all ? "10,000" : "1,000";
        const std::wstring folder = all ? runs.root : runs.first;
        const std::vector<std::wstring> files(runs.files.begin(), runs.files.begin() + count);
        unsigned long long bytes = 0;
        for (const std::wstring& file : files) bytes += std::filesystem::file_size(file);

        const std::string floor = "floor: read the " + label + " files and split them into lines";
        const std::string pagesFloor = "floor: that, and write " + label + " files of the run pages' sizes";
        const std::string figure = "summary of " + label + " runs: summary page only";
        const std::string figureWithPages = "summary of " + label + " runs: with each run's page";
        std::vector<double> floorNs, pagesFloorNs, figureNs, withPagesNs;
        // The sizes of the pages, from an untimed pass that writes them.
        RemoveFolder(pageRuns);
        REQUIRE(Summarise(folder, withPages, counts) == 0);
        REQUIRE(counts.runs == count);
        const std::vector<std::size_t> sizes = PageSizes(pageRuns, count);
        for (int pass = 0; pass < passes; ++pass) {
            floorNs.push_back(Seconds([&] { REQUIRE(ReadAndSplit(files, lines) == bytes); }));
            figureNs.push_back(Seconds([&] { REQUIRE(Summarise(folder, summaryOnly, counts) == 0); }));
            REQUIRE(counts.runs == count);
            REQUIRE(counts.bytes == bytes);
            REQUIRE(counts.linesLeftOut == 0);
            // Both create every file anew, as a first summary into a folder does.
            RemoveFolder(floorRuns);
            pagesFloorNs.push_back(
                Seconds([&] { REQUIRE(ReadSplitAndWrite(files, floorRuns, sizes, lines) == bytes); }));
            RemoveFolder(pageRuns);
            withPagesNs.push_back(Seconds([&] { REQUIRE(Summarise(folder, withPages, counts) == 0); }));
            REQUIRE(counts.runs == count);
        }
        RecordBenchmark({floor, floorNs, 1});
        RecordBenchmark({figure, figureNs, 1});
        RecordBenchmark({pagesFloor, pagesFloorNs, 1});
        RecordBenchmark({figureWithPages, withPagesNs, 1});
        AddThroughputRow(figure, floor, bytes);
        AddThroughputRow(figureWithPages, pagesFloor, bytes);
        pageCosts[count] = {figureWithPages, figure, static_cast<int>(count)};
        floorCosts[count] = {pagesFloor, floor, static_cast<int>(count)};
    }
    AddItemCostRow("summary: a run page", "run page", pageCosts[1000], pageCosts[runs.files.size()]);
    AddItemCostRow("floor: a file of a run page's size", "file", floorCosts[1000],
                   floorCosts[runs.files.size()]);

    // Memory over 1,000 and then over 10,000 runs: a streaming summary holds
    // the same at both.
    for (const bool all : {false, true}) {
        for (const bool pages : {false, true}) {
            if (pages && !all) continue;
            const std::wstring folder = all ? runs.root : runs.first;
            PeakMemoryFigure peak;
            peak.name = std::string("summary of ") + (all ? "10,000" : "1,000") + " runs" +
                        (pages ? ", with each run's page" : ", summary page only");
            peak.bytesBefore = PrivateBytes();
            SummaryCounts counts;
            peak.peakBytes = PeakWhile([&] { Summarise(folder, pages ? withPages : summaryOnly, counts); });
            REQUIRE(counts.runs == (all ? runs.files.size() : runs.files.size() / 10));
            AddPeakMemoryFigure(peak);
        }
    }
    RemoveFolder(scratch);
}
