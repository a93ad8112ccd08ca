// An event whose TrackEvent returned survives the process being killed at
// any point: a child process tracks numbered events and reports each return;
// it is killed with TerminateProcess at random (seeded) points, and its events
// file must then hold every reported event, in order, each as a whole line of
// JSON. Every other round the child tracks under an id its own Initialize
// issued, whose file the SDK writes alone, the others under an id it is given,
// whose file is shared.
#include <gtest/gtest.h>

#include <windows.h>

#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchEnvironment.h"
#include "VktSDKTesting.h"
#include "WriterProcess.h"

namespace {

namespace sdktest = Kestrova::VKTDesktopSDK::Testing;

constexpr int kKills = 36;
constexpr DWORD kWaitLimitMs = 10000;

}  // namespace

TEST(SdkDurability, EveryReturnedEventIsInTheFileAfterAKillAtARandomPoint) {
    ScratchEnvironment scratch;  // the child inherits its application-data folder
    std::mt19937 random(14);
    std::uniform_int_distribution<int> reportsBeforeKill(0, 300);
    for (int round = 0; round < kKills; ++round) {
        const int killAfter = reportsBeforeKill(random);
        SCOPED_TRACE("kill " + std::to_string(round) + " after " + std::to_string(killAfter) + " reports");
        const std::wstring name = L"kill-" + std::to_wstring(round);
        const std::wstring reportPath = scratch.Root() + L"\\" + name + L".reports";
        const std::wstring idPath = scratch.Root() + L"\\" + name + L".id";
        const bool issued = round % 2 == 0;
        {
            WriterProcess writer(issued ? L"--initialize \"" + idPath + L"\"" : name, reportPath);
            ASSERT_TRUE(writer.started()) << "cannot start " << Utf8(WriterExe());
            const ULONGLONG deadline = GetTickCount64() + kWaitLimitMs;
            // The child's reports grow by at most 7 bytes each, so a size
            // reached marks at least that many returns. A child of its own
            // session must also have written the id, or a kill after no
            // report can land before there is a session to look at.
            while (true) {
                WIN32_FILE_ATTRIBUTE_DATA data{};
                GetFileAttributesExW(reportPath.c_str(), GetFileExInfoStandard, &data);
                WIN32_FILE_ATTRIBUTE_DATA id{};
                const bool idWritten =
                    !issued || (GetFileAttributesExW(idPath.c_str(), GetFileExInfoStandard, &id) &&
                                id.nFileSizeLow == 36);
                if (idWritten && data.nFileSizeLow >= static_cast<DWORD>(killAfter) * 7) break;
                ASSERT_LT(GetTickCount64(), deadline) << "the child reported too little in time";
                ASSERT_EQ(WaitForSingleObject(writer.process(), 1), static_cast<DWORD>(WAIT_TIMEOUT))
                    << "the child stopped before it was killed";
            }
            ASSERT_TRUE(writer.Kill()) << "the killed child did not stop";
        }

        const std::vector<long> reported = ReportedNumbers(reportPath);
        ASSERT_GE(reported.size(), static_cast<std::size_t>(killAfter));
        const std::string session = issued ? ReadFileBytes(idPath) : Utf8(name);
        ASSERT_EQ(session.size(), issued ? 36u : name.size());
        const std::string bytes = ReadFileBytes(sdktest::EventFilePath(session));
        ASSERT_TRUE(bytes.empty() || bytes.back() == '\n') << "the file ends inside a line";
        std::vector<long> written;
        std::istringstream in(bytes);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(event.is_discarded()) << "not a whole JSON line: " << line.substr(0, 80);
            written.push_back(std::stol(
                event["event"]["facets"]["component"]["attributes"]["a.number"].get<std::string>()));
        }
        // Events 1..n in order; n is the last reported, or one more whose
        // TrackEvent had written but not yet returned.
        for (std::size_t index = 0; index < written.size(); ++index) {
            ASSERT_EQ(written[index], static_cast<long>(index) + 1) << "line " << index + 1;
        }
        EXPECT_GE(written.size(), reported.size()) << "a reported event is missing from the file";
        EXPECT_LE(written.size(), reported.size() + 1);
    }
}
