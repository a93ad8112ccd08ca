// A summary of more runs than one folder of run pages holds: the pages go
// into folders of 500, and every run past the first folder gets its page and
// its link as the first 500 do.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ScratchEnvironment.h"
#include "ToolProcess.h"

namespace {

constexpr int kPagesPerFolder = 500;

// One small run: a page shown, told apart by its number.
std::string SmallRun(int number) {
    return R"({"event":{"facets":{"component":{"attributes":{"a.event.name":"e.page.init","a.page.name":"Page )" +
           std::to_string(number) +
           R"("},"name":"wp.page","type":"waypoint"}},"scope":35,"type":9},"sequence":1,"session_id":"s)" +
           std::to_string(number) + R"(","time":"2026-12-22T10:00:00.000Z"})" + "\n";
}

std::string FolderOf(int run) {
    char name[8];
    std::snprintf(name, sizeof name, "%04d", (run - 1) / kPagesPerFolder);
    return name;
}

TEST(SummaryManyRuns, RunsPastTheFirstFolderOfPagesGetTheirPagesAndLinks) {
    // Into a second folder, partly filled.
    constexpr int kRuns = kPagesPerFolder + 2;
    ScratchEnvironment env;
    for (int run = 1; run <= kRuns; ++run) {
        char name[32];
        std::snprintf(name, sizeof name, "runs\\run-%05d.events.jsonl", run);
        env.WriteFile(Wide(name), SmallRun(run));
    }
    const std::wstring folder = env.Root() + L"\\runs";
    const std::wstring page = env.Root() + L"\\out.html";

    const ProgramRun run = RunProgram(ViewExe(), {L"--summary", folder, L"--html", page}, env.Root());
    EXPECT_EQ(run.exitCode, 0u) << run.err.substr(0, 2000);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(
        run.out.find("Read " + std::to_string(kRuns) + " runs from " + std::to_string(kRuns) + " files"), 0u)
        << run.out;

    const std::string html = ReadFileBytes(page);
    std::size_t at = 0;
    int missing = 0;
    for (int number = 1; number <= kRuns; ++number) {
        const std::string relative = FolderOf(number) + "/run-" + std::to_string(number) + ".html";
        const std::string runPage = ReadFileBytes(env.Root() + L"\\out-runs\\" + Wide(relative));
        const bool pageHolds =
            runPage.find("data-page=\"Page " + std::to_string(number) + "\"") != std::string::npos;
        // Linked in run order, to the page of its own file.
        char file[32];
        std::snprintf(file, sizeof file, "run-%05d.events.jsonl", number);
        const std::size_t link = html.find("<a href=\"out-runs/" + relative + "\">" + file + "</a>", at);
        if (!pageHolds || link == std::string::npos) {
            if (missing++ < 3)
                ADD_FAILURE() << "run " << number << ": page " << relative
                              << (pageHolds ? " written" : " missing or wrong") << ", link "
                              << (link == std::string::npos ? "missing" : "found");
            continue;
        }
        at = link;
    }
    EXPECT_EQ(missing, 0) << "runs without their page or link";

    // No folder holds more than its share.
    for (const char* name : {"0000", "0001"}) {
        std::size_t pages = 0;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(env.Root() + L"\\out-runs\\" + Wide(name), error), end;
             !error && entry != end; entry.increment(error))
            ++pages;
        EXPECT_EQ(pages, std::string(name) == "0001" ? 2u : static_cast<std::size_t>(kPagesPerFolder))
            << name;
    }
}

}  // namespace
