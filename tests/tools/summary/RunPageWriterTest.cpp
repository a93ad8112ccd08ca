// The page writer finishes pages on two threads, in any order, and gives
// them back in the order they were given, each with its own run's events:
// the summary's rows link to the right pages, and only to pages written.
// Without threads (none could be started) the caller draws them, alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Dice.h"
#include "RunPageWriter.h"
#include "ScratchEnvironment.h"
#include "TimedEventMaker.h"

namespace {

std::string FileText(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RunPageWriterTest : public testing::TestWithParam<std::size_t> {};

TEST_P(RunPageWriterTest, GivesPagesBackInTheOrderGivenAndNamesThoseNotWritten) {
    ScratchEnvironment env;
    Dice dice(31);
    RunPageWriter writer(GetParam());
    std::vector<RunPageWriter::Done> taken;
    constexpr std::size_t kPages = 60;
    for (std::size_t number = 0; number < kPages; ++number) {
        RunPageWriter::Job job;
        // Every seventh page goes to a folder that does not exist.
        job.file = env.Root() + (number % 7 == 3 ? L"\\missing\\" : L"\\") + L"run-" +
                   std::to_wstring(number) + L".html";
        job.source = PageSource("run " + std::to_string(number));
        // Runs of very different sizes, so that the two threads finish out of order.
        const std::size_t events = number % 5 == 0 ? 2000 + dice.Below(2000) : dice.Below(5);
        for (std::size_t i = 0; i < events; ++i) {
            job.events.push_back(MakeTimedEvent(
                "wp.button", {{"a.button.caption", "run " + std::to_string(number)}}, "2026-12-22T10:00:00.000Z"));
        }
        writer.Give(std::move(job));
        RunPageWriter::Done done;
        while (writer.Take(done, false)) taken.push_back(std::move(done));
    }
    RunPageWriter::Done done;
    while (writer.Take(done, true)) taken.push_back(std::move(done));
    EXPECT_FALSE(writer.Take(done, true));  // none left: returns at once

    ASSERT_EQ(taken.size(), kPages);
    for (std::size_t number = 0; number < kPages; ++number) {
        SCOPED_TRACE(number);
        const RunPageWriter::Done& page = taken[number];
        EXPECT_NE(page.file.find(L"run-" + std::to_wstring(number) + L".html"), std::wstring::npos);
        EXPECT_EQ(page.written, number % 7 != 3);
        // The events come back with the page, the run's own.
        for (const TimedEvent& event : page.events)
            ASSERT_EQ(event.event.attributes.at("a.button.caption"), "run " + std::to_string(number));
        if (page.written) {
            EXPECT_NE(FileText(page.file).find("<title>Set-up run: run " + std::to_string(number) + "</title>"),
                      std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, RunPageWriterTest, testing::Values(std::size_t{2}, std::size_t{0}));

}  // namespace
