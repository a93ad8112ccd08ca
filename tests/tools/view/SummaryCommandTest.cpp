// vktview --summary as a person runs it: a folder of event files, a
// diagnostic log and files that hold no run, hostile ones among them; the
// problems of its command line; and its own outputs inside the folder. What
// the page shows is checked in a browser (page/summary_check.py).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dice.h"
#include "LogText.h"
#include "ScratchEnvironment.h"
#include "ToolProcess.h"

namespace {

std::string EventLine(int sequence, const std::string& component, const std::string& attributes) {
    return R"({"event":{"facets":{"component":{"attributes":{)" + attributes + R"(},"name":")" + component +
           R"(","type":"waypoint"}},"scope":35,"type":9},"sequence":)" + std::to_string(sequence) +
           R"(,"session_id":"s","time":"2026-12-22T10:00:0)" + std::to_string(sequence) + R"(.000Z"})" + "\n";
}

std::string PageInit(int sequence, const std::string& page) {
    return EventLine(sequence, "wp.page", R"("a.event.name":"e.page.init","a.page.name":")" + page + "\"");
}

TEST(SummaryCommand, SummarisesEveryRunUnderTheFolderAndNamesWhatItLeavesOut) {
    ScratchEnvironment env;
    const std::wstring folder = env.Root() + L"\\runs";
    env.WriteFile(L"runs\\a.events.jsonl", PageInit(1, "Welcome") + PageInit(2, "License"));
    env.WriteFile(L"runs\\nightly\\b.events.jsonl",
                  PageInit(1, "Welcome") + "{\"cut short\n" + PageInit(3, "Options"));
    env.WriteFile(L"runs\\nightly\\Setup_VKT.log", LogOf({"Start: Initialize VKT;", "wpPageInit;Welcome;"}));
    env.WriteFile(L"runs\\empty.jsonl", "");
    env.WriteFile(L"runs\\notes.txt", "nothing\nof a run\n");
    env.WriteFile(L"runs\\utf32.log", std::string("\xFF\xFE\0\0"
                                                  "3\0\0\0",
                                                  8));
    // Binary, with no line end in 3 MiB: passed over in blocks.
    Dice dice(7);
    std::string binary;
    for (int i = 0; i < 3 * 1024 * 1024; ++i) binary += static_cast<char>(1 + dice.Below(200));
    env.WriteFile(L"runs\\nightly\\core.dmp", binary);
    const std::wstring page = env.Root() + L"\\out.html";

    const ProgramRun run = RunProgram(ViewExe(), {L"--summary", folder, L"--html", page}, env.Root());
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "Read 3 runs from 7 files under " + Utf8(folder) +
                           " (4 files with no run, 1 lines left out)\nPage: " + Utf8(page) +
                           "\nPages of the runs: " + Utf8(env.Root()) + "\\out-runs\n");
    const std::string prefix = "vktview: " + Utf8(folder) + "\\";
    EXPECT_NE(run.err.find(prefix + "nightly\\b.events.jsonl: line 2: not a JSON object (left out)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(prefix + "empty.jsonl holds no run (empty); skipped\n"), std::string::npos);
    EXPECT_NE(run.err.find(prefix + "utf32.log holds no run (it is UTF-32LE text"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(prefix + "notes.txt holds no run (none of its 2 lines is an event); skipped\n"),
              std::string::npos);
    EXPECT_NE(run.err.find(prefix + "nightly\\core.dmp holds no run"), std::string::npos);

    // In the order of the names, folder by folder; each run's page beside the summary.
    const std::string html = ReadFileBytes(page);
    const std::vector<std::string> files = {"a.events.jsonl", "nightly\\Setup_VKT.log",
                                            "nightly\\b.events.jsonl"};
    std::size_t at = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string link =
            "<a href=\"out-runs/0000/run-" + std::to_string(i + 1) + ".html\">" + files[i] + "</a>";
        at = html.find(link, at);
        EXPECT_NE(at, std::string::npos) << link;
        const std::string runPage =
            ReadFileBytes(env.Root() + L"\\out-runs\\0000\\run-" + std::to_wstring(i + 1) + L".html");
        EXPECT_NE(runPage.find("data-page=\"Welcome\""), std::string::npos) << files[i];
    }
    EXPECT_NE(html.find("data-page=\"Welcome\" data-reached=\"3\""), std::string::npos);
    EXPECT_NE(html.find("<li>nightly\\b.events.jsonl: line 2: not a JSON object</li>"), std::string::npos);
}

TEST(SummaryCommand, ItsOwnPagesInsideTheFolderAreNotReadAgain) {
    ScratchEnvironment env;
    const std::wstring folder = env.Root() + L"\\runs";
    env.WriteFile(L"runs\\a.events.jsonl", PageInit(1, "Welcome"));
    const std::wstring page = folder + L"\\summary.html";
    for (int time = 0; time < 2; ++time) {
        const ProgramRun run = RunProgram(ViewExe(), {L"--summary", folder, L"--html", page}, env.Root());
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.find("Read 1 runs from 1 files"), 0u) << run.out;
    }
    EXPECT_TRUE(FileExists(folder + L"\\summary-runs\\0000\\run-1.html"));
    EXPECT_FALSE(FileExists(page + L".part"));
}

// Asked for with --progress (stderr is a file here, not a console): lines of
// files read of files found, about one a second and the last count always,
// on stderr only. The outputs are those of a summary without it.
TEST(SummaryCommand, ProgressGoesToStandardErrorOnlyAndChangesNoOutput) {
    ScratchEnvironment env;
    const std::wstring folder = env.Root() + L"\\runs";
    constexpr std::size_t kFiles = 300;
    for (std::size_t i = 0; i < kFiles; ++i)
        env.WriteFile(L"runs\\" + std::to_wstring(i / 100) + L"\\" + std::to_wstring(i) + L".events.jsonl",
                      PageInit(1, "Welcome") + PageInit(2, "License"));
    const std::wstring page = env.Root() + L"\\summary.html";
    const ProgramRun plain = RunProgram(ViewExe(), {L"--summary", folder, L"--html", page}, env.Root());
    ASSERT_EQ(plain.exitCode, 0u) << plain.err;
    EXPECT_EQ(plain.err, "");
    const std::string plainPage = ReadFileBytes(page);

    const ULONGLONG started = GetTickCount64();
    const ProgramRun shown =
        RunProgram(ViewExe(), {L"--summary", folder, L"--html", page, L"--progress"}, env.Root());
    const ULONGLONG seconds = (GetTickCount64() - started) / 1000;
    ASSERT_EQ(shown.exitCode, 0u) << shown.err;
    EXPECT_EQ(shown.out, plain.out);
    EXPECT_EQ(ReadFileBytes(page), plainPage);
    const std::vector<std::string> lines = SplitLines(shown.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), seconds + 2) << shown.err;
    std::size_t before = 0;
    for (const std::string& line : lines) {
        const std::string start = "vktview: read ", end = " of " + std::to_string(kFiles) + " files";
        ASSERT_EQ(line.rfind(start, 0), 0u) << line;
        ASSERT_GT(line.size(), start.size() + end.size()) << line;
        ASSERT_EQ(line.substr(line.size() - end.size()), end) << line;
        const std::size_t read = std::stoul(line.substr(start.size()));
        EXPECT_GE(read, before) << line;
        before = read;
    }
    EXPECT_EQ(lines.back(),
              "vktview: read " + std::to_string(kFiles) + " of " + std::to_string(kFiles) + " files");

    const ProgramRun view =
        RunProgram(ViewExe(), {L"--view", L"x.jsonl", L"--html", page, L"--progress"}, env.Root());
    EXPECT_EQ(view.exitCode, 2u);
    EXPECT_NE(view.err.find("--view takes only --html"), std::string::npos) << view.err;
}

TEST(SummaryCommand, CommandLineAndFolderProblems) {
    ScratchEnvironment env;
    const std::wstring runs = env.Root() + L"\\runs";
    env.WriteFile(L"runs\\a.events.jsonl", PageInit(1, "Welcome"));
    const std::wstring noRun = env.Root() + L"\\no-run";
    env.WriteFile(L"no-run\\notes.txt", "nothing\n");
    const std::wstring page = env.Root() + L"\\p.html";
    const struct {
        std::vector<std::wstring> args;
        unsigned long exitCode;
        std::string message;
    } cases[] = {
        {{L"--summary"}, 2, "--summary needs a folder"},
        {{L"--summary", runs}, 2, "--summary needs --html FILE"},
        {{L"--summary", runs, L"--html", page, L"--view", L"x.jsonl"}, 2, "--summary takes only --html"},
        {{L"--summary", runs, L"--html", page, L"s.json"}, 2, "--summary takes only --html"},
        {{L"--summary", env.Root() + L"\\missing", L"--html", page},
         1,
         "cannot read the folder " + Utf8(env.Root()) + "\\missing"},
        {{L"--summary", noRun, L"--html", page},
         1,
         "no run found under " + Utf8(noRun) + "; no page was written"},
        {{L"--summary", runs, L"--html", env.Root() + L"\\no such folder\\p.html"},
         6,
         "cannot write the page " + Utf8(env.Root()) + "\\no such folder\\p.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = RunProgram(ViewExe(), c.args, env.Root());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(FileExists(page));
    EXPECT_FALSE(FileExists(page + L".part"));
}

}  // namespace
