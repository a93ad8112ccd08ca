// The summary reads small files ahead on threads and reads the others in
// turn; which way a file went must not show. A folder of every kind of file
// (runs with lines left out, logs, files with no run, one that cannot be
// opened, one with more events than a file read ahead may hold, one larger
// than such a file may be) gives the same pages, tables, messages and counts
// with reading ahead as without it.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Dice.h"
#include "FolderSummary.h"
#include "LogText.h"
#include "RunReadAhead.h"
#include "ScratchEnvironment.h"

namespace {

std::string EventLine(int sequence, const std::string& component, const std::string& attributes) {
    return R"({"event":{"facets":{"component":{"attributes":{)" + attributes + R"(},"name":")" + component +
           R"(","type":"waypoint"}},"scope":35,"type":9},"sequence":)" + std::to_string(sequence) +
           R"(,"session_id":"s)" + std::to_string(sequence % 3) + R"(","time":"2026-12-22T10:)" +
           std::to_string(10 + sequence % 50) + R"(:00.000Z"})" + "\n";
}

// A run of `events` events, one of every `badEvery` lines not JSON (0: none).
std::string RunFile(Dice& dice, int events, int badEvery) {
    const char* const kPages[] = {"Welcome", "License", "Options, \"quoted\"", "Progress;done"};
    std::string text;
    for (int i = 1; i <= events; ++i) {
        if (badEvery != 0 && i % badEvery == 0) text += "{\"cut short\n";
        switch (dice.Below(4)) {
            case 0:
                text += EventLine(i, "wp.page",
                                  std::string(R"("a.event.name":"e.page.init","a.page.name":")") +
                                      kPages[dice.Below(4)] + "\"");
                break;
            case 1:
                text += EventLine(i, "wp.download",
                                  R"("a.download.url":"https://cdn)" + std::to_string(dice.Below(3)) +
                                      R"(.example.com/a\nb","a.event.name":"e.download.begin")");
                break;
            case 2:
                text += EventLine(i, "wp.product",
                                  R"("a.event.name":"e.install.error","a.product.name":"P)" +
                                      std::to_string(dice.Below(5)) + "\"");
                break;
            default:
                text += EventLine(i, "wp.setup", R"("a.setup.result":"success")");
                break;
        }
    }
    return text;
}

struct SummaryOutput {
    int code = -1;
    SummaryCounts counts;
    std::vector<std::string> said;
    std::map<std::wstring, std::string> files;  // every output, by its path under the output folder
};

SummaryOutput SummariseInto(const std::wstring& runs, const std::wstring& out, std::size_t threads) {
    std::filesystem::create_directories(out);
    SummaryOptions options;
    options.page = out + L"\\summary.html";
    options.csvFolder = out + L"\\tables";
    options.readAheadThreads = threads;
    SummaryOutput output;
    options.say = [&](const std::string& text) { output.said.push_back(text); };
    output.code = Summarise(runs, options, output.counts);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
        if (entry.is_regular_file())
            output.files[entry.path().lexically_relative(out).wstring()] =
                ReadFileBytes(entry.path().wstring());
    }
    return output;
}

TEST(SummaryReadAhead, FilesReadAheadGiveWhatFilesReadInTurnGive) {
    ScratchEnvironment env;
    Dice dice(27);
    const std::wstring runs = env.Root() + L"\\runs";
    for (int i = 0; i < 80; ++i) {
        const std::wstring name =
            L"runs\\" + std::to_wstring(i % 4) + L"\\run-" + std::to_wstring(i) + L".jsonl";
        env.WriteFile(name, RunFile(dice, 1 + static_cast<int>(dice.Below(200)), i % 9 == 0 ? 3 : 0));
    }
    // More lines left out than a run names.
    env.WriteFile(L"runs\\many-bad.jsonl", RunFile(dice, 400, 2));
    // Small, with more events than a file read ahead holds.
    std::string manyEvents;
    for (std::size_t i = 1; i <= RunReadAhead::kMostEventsHeld + 10; ++i)
        manyEvents +=
            R"({"event":{"facets":{"component":{"name":"wp.tab"}}},"sequence":)" + std::to_string(i) + "}\n";
    ASSERT_LT(manyEvents.size(), RunReadAhead::kLargestFileHeld);
    env.WriteFile(L"runs\\many-events.jsonl", manyEvents);
    // Larger than a file read ahead may be.
    std::string large;
    for (int i = 1; large.size() <= RunReadAhead::kLargestFileHeld; ++i)
        large += EventLine(i, "wp.editbox", R"("a.editbox.value":")" + std::string(4000, 'v') + "\"");
    env.WriteFile(L"runs\\large.jsonl", large);
    env.WriteFile(L"runs\\Setup_VKT.log", LogOf({"Start: Initialize VKT;", "wpPageInit;Welcome;"}));
    env.WriteFile(L"runs\\resaved.log",
                  "\xEF\xBB\xBF"
                  "3/7/2024; 9:5:3; Start: Initialize VKT;\r\n"
                  "3/7/2024; 9:5:4; wpPageInit;Welcome;\r\n");
    env.WriteFile(L"runs\\empty.jsonl", "");
    env.WriteFile(L"runs\\utf32.log", std::string("\xFF\xFE\0\0"
                                                  "3\0\0\0",
                                                  8));
    env.WriteFile(L"runs\\notes.txt", "nothing\nof a run\n");
    // Open without sharing for as long as the summaries run: it cannot be read.
    const std::wstring locked = env.WriteFile(L"runs\\locked.jsonl", RunFile(dice, 5, 0));
    const HANDLE lock = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);

    const SummaryOutput inTurn = SummariseInto(runs, env.Root() + L"\\in-turn", 0);
    std::vector<SummaryOutput> readAhead;
    for (const std::size_t threads : {std::size_t{1}, std::size_t{3}, std::size_t{8}})
        readAhead.push_back(
            SummariseInto(runs, env.Root() + L"\\ahead-" + std::to_wstring(threads), threads));
    CloseHandle(lock);

    // What is compared is a real summary: every run, every kind of file.
    EXPECT_EQ(inTurn.code, 0);
    EXPECT_EQ(inTurn.counts.runs, 80u + 5u);
    EXPECT_EQ(inTurn.counts.skipped, 4u);
    EXPECT_GT(inTurn.counts.linesLeftOut, 200u);
    EXPECT_GT(inTurn.counts.events, RunReadAhead::kMostEventsHeld + 80u);
    EXPECT_EQ(inTurn.files.count(L"summary-runs\\0000\\run-85.html"), 1u);
    EXPECT_EQ(inTurn.files.count(L"tables\\runs.csv"), 1u);
    for (const SummaryOutput& ahead : readAhead) {
        EXPECT_EQ(ahead.code, inTurn.code);
        EXPECT_EQ(ahead.counts.files, inTurn.counts.files);
        EXPECT_EQ(ahead.counts.runs, inTurn.counts.runs);
        EXPECT_EQ(ahead.counts.skipped, inTurn.counts.skipped);
        EXPECT_EQ(ahead.counts.linesLeftOut, inTurn.counts.linesLeftOut);
        EXPECT_EQ(ahead.counts.events, inTurn.counts.events);
        EXPECT_EQ(ahead.counts.bytes, inTurn.counts.bytes);
        EXPECT_EQ(ahead.said, inTurn.said);
        ASSERT_EQ(ahead.files.size(), inTurn.files.size());
        for (const auto& [path, bytes] : inTurn.files) {
            const auto found = ahead.files.find(path);
            ASSERT_NE(found, ahead.files.end()) << Utf8(path);
            EXPECT_TRUE(found->second == bytes) << Utf8(path) << " differs";
        }
    }
}

}  // namespace
