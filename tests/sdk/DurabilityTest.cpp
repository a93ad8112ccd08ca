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

#include "ChildProcess.h"
#include "ScratchEnvironment.h"
#include "VktSDKTesting.h"

namespace {

namespace sdktest = Kestrova::VKTDesktopSDK::Testing;

constexpr int kKills = 36;
constexpr DWORD kWaitLimitMs = 10000;

std::wstring WriterExe() { return BinaryFolder() + L"sdk_event_writer.exe"; }

// The numbers the child reported: one per line, each after its TrackEvent returned.
std::vector<long> Reported(const std::wstring& path) {
    std::vector<long> numbers;
    std::istringstream in(ReadFileBytes(path));
    for (std::string line; std::getline(in, line);) numbers.push_back(std::stol(line));
    return numbers;
}

class KilledWriter {
public:
    // session: the id to track under, or "--initialize <file>".
    KilledWriter(const std::wstring& session, const std::wstring& reportPath) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const HANDLE report =
            CreateFileW(reportPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (report == INVALID_HANDLE_VALUE) return;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = report;
        startup.hStdError = report;
        startup.hStdInput = INVALID_HANDLE_VALUE;
        const std::wstring exe = WriterExe();
        std::wstring commandLine = L"\"" + exe + L"\" " + session;
        started_ = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process_) != FALSE;
        CloseHandle(report);
    }
    ~KilledWriter() {
        if (!started_) return;
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, kWaitLimitMs);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    KilledWriter(const KilledWriter&) = delete;
    KilledWriter& operator=(const KilledWriter&) = delete;

    bool started() const { return started_; }
    HANDLE process() const { return process_.hProcess; }

private:
    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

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
            KilledWriter writer(issued ? L"--initialize \"" + idPath + L"\"" : name, reportPath);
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
            ASSERT_TRUE(TerminateProcess(writer.process(), 1));
            ASSERT_EQ(WaitForSingleObject(writer.process(), kWaitLimitMs), static_cast<DWORD>(WAIT_OBJECT_0));
        }

        const std::vector<long> reported = Reported(reportPath);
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
