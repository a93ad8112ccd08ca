// The diagnostic log, checked on the bytes of "Setup_VKT.log" in a scratch
// temporary folder.
#include "DiagnosticLog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LogReader.h"
#include "ScratchEnvironment.h"
#include "TelemetryState.h"

namespace {

constexpr const wchar_t* kLogName = L"Setup_VKT.log";

// Another handle on the log file, closed at the end of its scope.
class HeldFile {
public:
    explicit HeldFile(HANDLE handle) : handle_(handle) {}
    ~HeldFile() { Close(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (IsOpen()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// UTF-16LE encoded unit by unit, so the test does not rely on the host's byte order.
std::string Utf16Le(const std::wstring& text) {
    std::string bytes;
    for (const wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

// The stamp built independently of wsprintfW: no leading zeros anywhere.
std::wstring StampOf(const SYSTEMTIME& time) {
    return std::to_wstring(time.wMonth) + L"/" + std::to_wstring(time.wDay) + L"/" +
           std::to_wstring(time.wYear) + L"; " + std::to_wstring(time.wHour) + L":" +
           std::to_wstring(time.wMinute) + L":" + std::to_wstring(time.wSecond) + L"; ";
}

// The bytes must be exactly one line per body, each a UTC stamp taken at
// `before` or `after` (the second may tick during the call), the body, CR LF.
::testing::AssertionResult HoldsLines(const std::string& bytes, const SYSTEMTIME& before,
                                      const SYSTEMTIME& after, const std::vector<std::wstring>& bodies) {
    if (bytes.size() % 2 != 0) return ::testing::AssertionFailure() << "odd byte count " << bytes.size();
    const std::wstring text = FromUtf16Le(bytes);
    std::size_t position = 0;
    for (const std::wstring& body : bodies) {
        bool matched = false;
        for (const std::wstring& stamp : {StampOf(before), StampOf(after)}) {
            const std::wstring line = stamp + body + L"\r\n";
            if (text.compare(position, line.size(), line) == 0) {
                position += line.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            return ::testing::AssertionFailure()
                   << "at code unit " << position << " expected stamp " << Utf8(StampOf(before)) << "then '"
                   << Utf8(body.substr(0, 200)) << "' CR LF; the file holds '"
                   << Utf8(text.substr(position, 300)) << "'";
        }
    }
    if (position != text.size()) {
        return ::testing::AssertionFailure()
               << "unexpected trailing text '" << Utf8(text.substr(position, 300)) << "'";
    }
    return ::testing::AssertionSuccess();
}

class DiagnosticLogTest : public ::testing::Test {
protected:
    // Start from the state at load and leave it so: no test may keep the log
    // open (it is held without sharing) once its scratch folder goes away.
    DiagnosticLogTest() { ResetToLoadState(); }
    ~DiagnosticLogTest() override { ResetToLoadState(); }

    static void ResetToLoadState() {
        CloseSetupLog();
        TelemetryState.loggingEnabled = false;
    }

    // What Initialize does with its second argument.
    static void StartRun(bool enableLog) {
        TelemetryState.loggingEnabled = enableLog;
        TelemetryState.logFile = INVALID_HANDLE_VALUE;
        OpenSetupLog();
    }

    std::wstring LogPath() const { return scratch_.TempFolder() + kLogName; }

    // The log is held without sharing, so it can be read only once closed.
    std::string CloseAndRead() const {
        CloseSetupLog();
        return ReadFileBytes(LogPath());
    }

    // Runs `call` in a fresh run with logging on and checks it wrote exactly `bodies`.
    template <typename Call>
    void ExpectLines(Call call, const std::vector<std::wstring>& bodies) {
        StartRun(true);
        ASSERT_NE(TelemetryState.logFile, INVALID_HANDLE_VALUE);
        SYSTEMTIME before, after;
        GetSystemTime(&before);
        call();
        GetSystemTime(&after);
        EXPECT_TRUE(HoldsLines(CloseAndRead(), before, after, bodies));
    }

    ScratchEnvironment scratch_;
};

// The same pieces go through both forms of LogMessage (a list, and an array
// with its count), each stopping at the first null piece.
TEST_F(DiagnosticLogTest, WritesPiecesEachFollowedBySemicolon) {
    std::wstring longPiece;
    for (int index = 0; index < 6000; ++index) longPiece += static_cast<wchar_t>(L'A' + index % 26);

    struct Case {
        const char* name;
        std::array<const wchar_t*, 4> pieces;  // unused slots are null
        std::wstring body;
    };
    const Case cases[] = {
        {"one piece", {L"Start: Initialize VKT"}, L"Start: Initialize VKT;"},
        {"several pieces", {L"SETUP", L"a.setup", L"0"}, L"SETUP;a.setup;0;"},
        {"empty piece adds only its separator", {L"a", L"", L"b"}, L"a;;b;"},
        {"empty last piece", {L"a", L""}, L"a;;"},
        {"null piece ends the list", {L"a", nullptr, L"b"}, L"a;"},
        {"null first piece leaves only the stamp", {nullptr, L"b"}, L""},
        {"separators and line breaks kept as they are",
         {L"x;y", L"one\r\ntwo", L"tab\there"},
         L"x;y;one\r\ntwo;tab\there;"},
        {"non-ASCII code units as held in memory",
         {L"caf\u00e9", L"\u4e2d\u6587", L"\U0001F600"},
         L"caf\u00e9;\u4e2d\u6587;\U0001F600;"},
        {"piece of thousands of characters written whole",
         {longPiece.c_str(), L"tail"},
         longPiece + L";tail;"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto& p = test.pieces;
        {
            SCOPED_TRACE("list");
            ExpectLines([&] { LogMessage({p[0], p[1], p[2], p[3]}); }, {test.body});
        }
        {
            SCOPED_TRACE("array");
            ExpectLines([&] { LogMessage(p.data(), p.size()); }, {test.body});
        }
    }
}

TEST_F(DiagnosticLogTest, StampShowsEveryFieldInDecimalWithoutLeadingZeros) {
    struct Case {
        SYSTEMTIME time;  // year, month, day of week, day, hour, minute, second, milliseconds
        const wchar_t* stamp;
    };
    const Case cases[] = {
        {{2024, 3, 4, 7, 9, 5, 3, 999}, L"3/7/2024; 9:5:3; "},
        {{2024, 12, 2, 31, 23, 59, 59, 0}, L"12/31/2024; 23:59:59; "},
        {{2000, 1, 6, 1, 0, 0, 0, 500}, L"1/1/2000; 0:0:0; "},
        {{1601, 10, 0, 10, 10, 10, 10, 10}, L"10/10/1601; 10:10:10; "},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Utf8(test.stamp));
        EXPECT_EQ(LogStamp(test.time), test.stamp);
    }
}

// CTest runs the suite in a zone far from UTC, where a stamp of local time
// would show another hour (and mostly another day) than the universal time
// every line is checked against.
TEST_F(DiagnosticLogTest, StampIsUniversalTimeInAZoneFarFromIt) {
    TIME_ZONE_INFORMATION zone = {};
    const DWORD kind = GetTimeZoneInformation(&zone);
    ASSERT_NE(kind, TIME_ZONE_ID_INVALID);
    const long bias = zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : zone.StandardBias);
    ASSERT_GE(std::abs(bias), 10 * 60)
        << "run through CTest, which sets TZ; the bias here is " << bias << " minutes";
    ExpectLines([] { LogMessage({L"universal"}); }, {L"universal;"});
}

TEST_F(DiagnosticLogTest, WritesUtf16LittleEndianWithoutByteOrderMark) {
    StartRun(true);
    SYSTEMTIME before, after;
    GetSystemTime(&before);
    LogMessage({L"Start: Initialize VKT"});
    GetSystemTime(&after);
    const std::string bytes = CloseAndRead();

    ASSERT_GE(bytes.size(), 6u);
    // The first unit is the month's first digit, not a byte-order mark.
    EXPECT_NE(bytes.substr(0, 2), std::string("\xFF\xFE"));
    EXPECT_TRUE(bytes[0] >= '1' && bytes[0] <= '9') << static_cast<int>(bytes[0]);
    EXPECT_EQ(bytes[1], '\0');
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x0D\x00\x0A\x00", 4));
    const std::string expectedBefore = Utf16Le(StampOf(before) + L"Start: Initialize VKT;\r\n");
    const std::string expectedAfter = Utf16Le(StampOf(after) + L"Start: Initialize VKT;\r\n");
    EXPECT_TRUE(bytes == expectedBefore || bytes == expectedAfter) << Utf8(FromUtf16Le(bytes));
}

TEST_F(DiagnosticLogTest, AppendsOneLinePerCallInCallOrder) {
    ExpectLines(
        [] {
            LogMessage({L"first"});
            LogMessage({L"second", L"2"});
            const wchar_t* pieces[] = {L"third", L"3"};
            LogMessage(pieces, 2);
        },
        {L"first;", L"second;2;", L"third;3;"});
}

TEST_F(DiagnosticLogTest, ArrayFormStopsAfterCount) {
    const wchar_t* pieces[] = {L"a", L"b", L"c"};
    ExpectLines([&] { LogMessage(pieces, 2); }, {L"a;b;"});
    ExpectLines([&] { LogMessage(pieces, 0); }, {L""});
    ExpectLines([] { LogMessage(nullptr, 3); }, {L""});
}

TEST_F(DiagnosticLogTest, LoggingOffCreatesNoFile) {
    StartRun(false);
    EXPECT_EQ(TelemetryState.logFile, INVALID_HANDLE_VALUE);
    LogMessage({L"Start: Initialize VKT"});
    const wchar_t* pieces[] = {L"SETUP"};
    LogMessage(pieces, 1);
    CloseSetupLog();
    EXPECT_FALSE(FileExists(LogPath()));
}

TEST_F(DiagnosticLogTest, LoggingOffLeavesAnEarlierLogUnchanged) {
    const std::string earlier = Utf16Le(L"3/7/2024; 9:5:3; Start: Initialize VKT;\r\n") + "\x01";
    scratch_.WriteFile(LogPath(), earlier);
    StartRun(false);
    LogMessage({L"Start: Initialize VKT"});
    CloseSetupLog();
    EXPECT_EQ(ReadFileBytes(LogPath()), earlier);
}

TEST_F(DiagnosticLogTest, LoggingOnTruncatesAnEarlierLog) {
    scratch_.WriteFile(LogPath(), Utf16Le(L"3/7/2024; 9:5:3; Destroy;\r\n"));
    StartRun(true);
    EXPECT_NE(TelemetryState.logFile, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CloseAndRead(), "");
    EXPECT_TRUE(FileExists(LogPath()));

    // A later run with logging on starts the file again.
    ExpectLines([] { LogMessage({L"first run"}); }, {L"first run;"});
    ExpectLines([] { LogMessage({L"second run"}); }, {L"second run;"});
}

TEST_F(DiagnosticLogTest, WritesNothingBeforeTheLogIsOpened) {
    // As at load: logging off, no file.
    LogMessage({L"before Initialize"});
    EXPECT_FALSE(FileExists(LogPath()));

    // Logging asked for but no file opened yet.
    TelemetryState.loggingEnabled = true;
    TelemetryState.logFile = INVALID_HANDLE_VALUE;
    LogMessage({L"before OpenSetupLog"});
    const wchar_t* pieces[] = {L"before OpenSetupLog"};
    LogMessage(pieces, 1);
    EXPECT_FALSE(FileExists(LogPath()));
}

TEST_F(DiagnosticLogTest, WritesNothingAfterClose) {
    StartRun(true);
    SYSTEMTIME before, after;
    GetSystemTime(&before);
    LogMessage({L"Destroy"});
    GetSystemTime(&after);
    CloseSetupLog();
    EXPECT_EQ(TelemetryState.logFile, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(TelemetryState.loggingEnabled);

    LogMessage({L"after close"});
    const wchar_t* pieces[] = {L"after close"};
    LogMessage(pieces, 1);
    CloseSetupLog();  // a second close is harmless
    EXPECT_TRUE(HoldsLines(ReadFileBytes(LogPath()), before, after, {L"Destroy;"}));
}

TEST_F(DiagnosticLogTest, LogHeldByAnotherHandleFailsQuietly) {
    const std::string earlier = Utf16Le(L"held elsewhere\r\n");
    scratch_.WriteFile(LogPath(), earlier);
    HeldFile holder(CreateFileW(LogPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder.IsOpen()) << GetLastError();

    StartRun(true);
    EXPECT_EQ(TelemetryState.logFile, INVALID_HANDLE_VALUE);
    LogMessage({L"Start: Initialize VKT"});
    const wchar_t* pieces[] = {L"SETUP", L"a.setup", L"0"};
    LogMessage(pieces, 3);
    CloseSetupLog();
    holder.Close();

    EXPECT_EQ(ReadFileBytes(LogPath()), earlier);
    EXPECT_EQ(TelemetryState.logFile, INVALID_HANDLE_VALUE);
}

TEST_F(DiagnosticLogTest, OpenLogIsHeldWithoutSharing) {
    StartRun(true);
    ASSERT_NE(TelemetryState.logFile, INVALID_HANDLE_VALUE);
    const HANDLE second =
        CreateFileW(LogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    HeldFile reader(second);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

// The log path is built in a buffer of 260 characters. A temporary folder
// whose log path fits gets the log; a longer one gets no file at all, neither
// a shortened name in that folder nor a bare name in the current directory.
TEST_F(DiagnosticLogTest, TemporaryFolderTooLongForTheLogPathGetsNoFile) {
    // Folder (with its trailing backslash) of this many characters, plus the
    // 13 of the file name, gives the whole log path.
    const auto folderOfLength = [&](std::size_t length) {
        const std::wstring base = scratch_.Root() + L"\\";
        return base + std::wstring(length - base.size() - 1, L'd') + L"\\";
    };
    struct Case {
        const char* name;
        std::size_t folderLength;
        bool folderCanExist;  // folders of MAX_PATH or more cannot be created
        bool logged;
    };
    const Case cases[] = {
        {"log path of 259 characters", 259 - 13, true, true},
        {"log path of 260 characters", 260 - 13, true, false},
        {"folder longer than the buffer", 300, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::wstring folder = folderOfLength(test.folderLength);
        ASSERT_EQ(folder.size(), test.folderLength);
        std::error_code error;
        if (test.folderCanExist) {
            std::filesystem::create_directories(folder, error);
            ASSERT_FALSE(error) << error.message();
        }
        SetEnvironmentVariableW(L"TMP", folder.c_str());
        SetEnvironmentVariableW(L"TEMP", folder.c_str());

        StartRun(true);
        EXPECT_EQ(TelemetryState.logFile != INVALID_HANDLE_VALUE, test.logged);
        LogMessage({L"Start: Initialize VKT"});
        CloseSetupLog();

        if (test.folderCanExist) {
            std::vector<std::wstring> written;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                written.push_back(entry.path().filename());
            if (test.logged) {
                EXPECT_EQ(written, std::vector<std::wstring>{kLogName});
                EXPECT_NE(ReadFileBytes(folder + kLogName).find(Utf16Le(L"Start: Initialize VKT;\r\n")),
                          std::string::npos);
            } else {
                EXPECT_TRUE(written.empty()) << Utf8(written.front());
            }
            std::filesystem::remove_all(folder, error);
        }
        EXPECT_FALSE(FileExists(scratch_.WorkFolder() + L"\\" + kLogName));
        EXPECT_FALSE(FileExists(scratch_.Root() + L"\\" + kLogName));
    }
}

}  // namespace
