// The Inno Setup include used as an installer team uses it: VKTUtil.iss, the
// example script and the DLLs laid out as the package has them (inno\ and
// bin\ side by side, nothing else), compiled with Inno Setup's own ISCC.exe
// and the Setup run silently, as a user runs it. Its children inherit this
// process's scratch temporary and application-data folders. The build gives
// ISCC's path, its ABI and the DLLs an installer of that ABI ships.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "EveryCallRun.h"
#include "LogReader.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"

namespace {

const std::string kAbi = VKT_ABI_NAME;
const std::string kOtherAbi = kAbi == "msvc" ? "gcc" : "msvc";

std::vector<std::wstring> ShippedFiles() {
    std::vector<std::wstring> files;
    const std::wstring list = Wide(VKT_SHIPPED_FILES);
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(L',', start), list.size());
        if (comma > start) files.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return files;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What the include writes into Setup's log when a call did not reach the
// library or failed there.
bool HasCallFailure(const std::string& setupLog) {
    return Contains(setupLog, " failed: ") || Contains(setupLog, "; not called");
}

// ISCC.exe and Setup.exe are Delphi programs, which raise and catch
// exceptions of their own (code 0EEDFADE) in ordinary runs; Wine's notes of
// them, which the test runner holds against the test program, are left off
// for them. Their exit codes and logs say how they ended.
class QuietChildren {
public:
    QuietChildren() {
        wchar_t value[512] = {};
        const DWORD length = GetEnvironmentVariableW(L"WINEDEBUG", value, 512);
        had_ = length > 0 && length < 512;
        if (had_) saved_ = value;
        SetEnvironmentVariableW(L"WINEDEBUG", L"-all");
    }
    ~QuietChildren() { SetEnvironmentVariableW(L"WINEDEBUG", had_ ? saved_.c_str() : nullptr); }
    QuietChildren(const QuietChildren&) = delete;
    QuietChildren& operator=(const QuietChildren&) = delete;

private:
    bool had_ = false;
    std::wstring saved_;
};

class InnoSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What an installer team unpacks: the include and the example in
        // inno\, the DLLs in bin\.
        package = scratch.Root() + L"\\VKTUtil package";
        inno = package + L"\\inno";
        bin = package + L"\\bin";
        app = scratch.Root() + L"\\Example Product";
        for (const std::wstring& folder : {package, inno, bin})
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        for (const wchar_t* file :
             {L"VKTUtil.iss", L"ExampleSetup.iss", L"kpxconfig.xml", L"whitelist.xml"}) {
            ASSERT_TRUE(
                CopyFileW((BinaryFolder() + L"inno\\" + file).c_str(), (inno + L"\\" + file).c_str(), FALSE))
                << Utf8(file);
        }
        for (const std::wstring& file : ShippedFiles()) {
            ASSERT_TRUE(CopyFileW((BinaryFolder() + file).c_str(), (bin + L"\\" + file).c_str(), FALSE))
                << Utf8(file);
        }
        scratch.WriteFile(scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\device.id", "inno-device");
    }

    // ISCC on a script of inno\, with /D definitions; what it printed.
    ProgramRun Compile(const std::vector<std::wstring>& defines,
                       const std::wstring& script = L"ExampleSetup.iss") {
        std::vector<std::wstring> args;
        for (const std::wstring& define : defines) args.push_back(L"/D" + define);
        args.push_back(L"/O" + scratch.Root() + L"\\out");
        args.push_back(script);
        const auto started = std::chrono::steady_clock::now();
        ProgramRun run = RunProgram(Wide(VKT_ISCC_PATH), args, scratch.Root(), inno);
        compileSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return run;
    }

    // The example compiled for this build's ABI, or the test stops.
    void CompileExample() {
        const ProgramRun run = Compile({L"VKTUTIL_ABI=" + Wide(kAbi)});
        ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
        // Clean: the include adds no warning of its own to the script's.
        EXPECT_FALSE(Contains(run.out, "Warning")) << run.out;
    }

    // The built Setup run silently into app; its exit code. Its log is read
    // with SetupLog().
    unsigned long RunSetup(const std::wstring& folder) {
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun run =
            RunProgram(scratch.Root() + L"\\out\\ExampleSetup.exe",
                       {L"/VERYSILENT", L"/SUPPRESSMSGBOXES", L"/DIR=" + folder, L"/LOG=" + SetupLogPath()},
                       scratch.Root(), scratch.WorkFolder());
        setupSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return run.exitCode;
    }

    std::wstring SetupLogPath() const { return scratch.Root() + L"\\setup.log"; }
    std::string SetupLog() const { return ReadFileBytes(SetupLogPath()); }

    std::vector<nlohmann::json> Sessions() const {
        return ReadJsonLines(sdktest::DataFolder() + L"\\sessions.jsonl");
    }

    ScratchEnvironment scratch;
    QuietChildren quietChildren;
    std::wstring package, inno, bin, app;
    double compileSeconds = 0, setupSeconds = 0;
};

}  // namespace

// Every function of the include once (ExampleSetup.iss): each reaches the
// library with its arguments in their places, texts with quotes and
// characters beyond the Basic Multilingual Plane whole; the session carries
// kpxconfig.xml's values; the library is unloaded at the end, after the
// script's own DeinitializeSetup ended the session.
TEST_F(InnoSetupTest, ReportsARunThroughEveryFunction) {
    ASSERT_NO_FATAL_FAILURE(CompileExample());
    ASSERT_EQ(RunSetup(app), 0u) << SetupLog();
    std::printf("[ figures  ] %s: ISCC %.2f s, Setup %.2f s\n", kAbi.c_str(), compileSeconds, setupSeconds);
    EXPECT_TRUE(FileExists(app + L"\\Example.txt"));

    const std::string setupLog = SetupLog();
    EXPECT_FALSE(HasCallFailure(setupLog)) << setupLog;
    EXPECT_FALSE(Contains(setupLog, "was not recorded")) << setupLog;
    EXPECT_TRUE(Contains(setupLog, "Example: device inno-device")) << setupLog;
    if (kAbi == "msvc") {
        // With the library unloaded, Setup removes its temporary folder. (GCC's
        // runtime DLLs stay loaded, so the GCC build leaves it behind.)
        EXPECT_FALSE(Contains(setupLog, "Failed to remove temporary directory")) << setupLog;
    }

    const auto sessions = Sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].at("record"), "start");
    EXPECT_EQ(sessions[0].at("config"),
              nlohmann::json({"ExampleProductInno", "1.0.0", "Release", "en-US", "inno"}));
    EXPECT_EQ(sessions[1].at("record"), "end");

    // The page's name holds quotes, letters beyond ASCII and one beyond the
    // Basic Multilingual Plane; the other texts are those of every example
    // (EveryCallRun.h).
    const std::string page =
        "Options \"quoted\" (Gr\xC3\xB6\xC3\x9F"
        "e) \xF0\x9F\x98\x80";
    using namespace EveryCallRun;
    // Destroy, from the script's DeinitializeSetup, sends the waypoints held.
    EXPECT_EQ(SentEventsIn(sdktest::EventFilePath(sessions[0].at("session_id"))),
              Joined({WizardEvents(page),
                      {{"wp.setup.installation.begin", {}}},
                      DownloadEvents(),
                      ProductEvents(),
                      {{"wp.setup.installation.end", {}}},
                      HeldWaypoints()}));
    EXPECT_EQ(LogLines(scratch.TempFolder()),
              Joined({AttributeLogLines(), WizardLogLines(Wide(page)), DownloadLogLines(), ProductLogLines(),
                      DestroyLogLines()}));
}

// A Setup that stops before installing (here: a folder name Windows refuses)
// ends the session with OnCrash from the script's DeinitializeSetup.
TEST_F(InnoSetupTest, ASetupThatStopsReportsACrash) {
    ASSERT_NO_FATAL_FAILURE(CompileExample());
    EXPECT_NE(RunSetup(scratch.Root() + L"\\bad|name"), 0u);
    const std::string setupLog = SetupLog();
    EXPECT_FALSE(HasCallFailure(setupLog)) << setupLog;

    const auto sessions = Sessions();
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[0].at("record"), "start");
    EXPECT_EQ(sessions[1].at("record"), "crash");
    EXPECT_EQ(sessions[2].at("record"), "end");
    const std::vector<std::wstring> log = LogLines(scratch.TempFolder());
    EXPECT_NE(std::find(log.begin(), log.end(), LogLine({L"OnCrash"})), log.end());
}

// DLLs the include cannot call (a VKTUtil.dll without the names the include
// was made with, as one of the other ABI is; an SDK it cannot load): every
// call fails, each failure is in Setup's log with its reason, and Setup
// installs and exits 0.
struct BrokenLibrary {
    const char* name;
    const wchar_t* replaced;  // a shipped file, replaced by KPXBridge.dll
};
class InnoSetupWithABrokenLibraryTest : public InnoSetupTest,
                                        public ::testing::WithParamInterface<BrokenLibrary> {};

TEST_P(InnoSetupWithABrokenLibraryTest, LogsEachFailedCallAndGoesOn) {
    const std::wstring replaced = bin + L"\\" + GetParam().replaced;
    ASSERT_TRUE(CopyFileW((bin + L"\\KPXBridge.dll").c_str(), replaced.c_str(), FALSE));
    ASSERT_NO_FATAL_FAILURE(CompileExample());
    ASSERT_EQ(RunSetup(app), 0u) << SetupLog();
    EXPECT_TRUE(FileExists(app + L"\\Example.txt"));

    const std::string setupLog = SetupLog();
    // Destroy comes from the script's DeinitializeSetup, after the include's
    // unloaded the library (no session was open): it is not called.
    for (const char* call :
         {"VKTUtil: Initialize failed: ", "VKTUtil: wpPageInit failed: ", "VKTUtil: GetDeviceId failed: ",
          "VKTUtil: Destroy called after the end of Setup"}) {
        EXPECT_TRUE(Contains(setupLog, call)) << call << "\n" << setupLog;
    }
    EXPECT_TRUE(Contains(setupLog, "Example: Initialize was not recorded")) << setupLog;
    EXPECT_FALSE(FileExists(sdktest::DataFolder() + L"\\sessions.jsonl"));
}

INSTANTIATE_TEST_SUITE_P(Each, InnoSetupWithABrokenLibraryTest,
                         ::testing::Values(BrokenLibrary{"LibraryWithoutTheNames", L"VKTUtil.dll"},
                                           BrokenLibrary{"SdkThatDoesNotLoad", L"VktSDKWrapper.dll"}),
                         [](const ::testing::TestParamInfo<BrokenLibrary>& info) { return info.param.name; });

// A script that names no ABI, an unknown one or the other build's stops
// ISCC with the include's own message.
TEST_F(InnoSetupTest, AScriptWithoutItsAbiDoesNotCompile) {
    scratch.WriteFile(inno + L"\\NoAbi.iss",
                      "#define VKTUTIL_SOURCE \"..\\bin\"\n#include \"VKTUtil.iss\"\n"
                      "[Setup]\nAppName=No ABI\nAppVersion=1\nCreateAppDir=no\n");
    const struct {
        std::vector<std::wstring> defines;
        std::wstring script;
        std::string message;
    } cases[] = {
        {{}, L"NoAbi.iss", "VKTUtil.iss: define VKTUTIL_ABI as \"gcc\" or \"msvc\""},
        {{L"VKTUTIL_ABI=arm64"}, L"ExampleSetup.iss", "VKTUtil.iss: unknown VKTUTIL_ABI (gcc or msvc)"},
        {{L"VKTUTIL_ABI=" + Wide(kOtherAbi)},
         L"ExampleSetup.iss",
         "VKTUtil.iss: this VKTUtil.iss was made for the " + kAbi + " build of VKTUtil.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = Compile(c.defines, c.script);
        EXPECT_NE(run.exitCode, 0u);
        EXPECT_TRUE(Contains(run.out + run.err, c.message)) << run.out << run.err;
        EXPECT_FALSE(FileExists(scratch.Root() + L"\\out\\ExampleSetup.exe"));
    }
}

// The uninstaller's calls (the script makes some) do nothing: no session,
// no log, no library loaded; it removes the product's folder whole.
TEST_F(InnoSetupTest, AnUninstallSendsNothingAndRemovesTheProduct) {
    ASSERT_NO_FATAL_FAILURE(CompileExample());
    ASSERT_EQ(RunSetup(app), 0u) << SetupLog();
    const size_t sessionsBefore = Sessions().size();
    const std::vector<std::wstring> logBefore = LogLines(scratch.TempFolder());

    const std::wstring uninstallLog = scratch.Root() + L"\\uninstall.log";
    const ProgramRun run =
        RunProgram(app + L"\\unins000.exe", {L"/VERYSILENT", L"/SUPPRESSMSGBOXES", L"/LOG=" + uninstallLog},
                   scratch.Root(), scratch.WorkFolder());
    ASSERT_EQ(run.exitCode, 0u);
    // unins000.exe hands the work to a copy of itself and returns: wait for
    // the copy to close its log and the folder to go.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while ((!Contains(ReadFileBytes(uninstallLog), "Log closed.") || FileExists(app)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string log = ReadFileBytes(uninstallLog);
    EXPECT_TRUE(Contains(log, "Uninstallation process succeeded.")) << log;
    EXPECT_FALSE(Contains(log, "VKTUtil: ")) << log;
    EXPECT_FALSE(FileExists(app)) << "the product's folder is left behind";
    EXPECT_EQ(Sessions().size(), sessionsBefore);
    EXPECT_EQ(LogLines(scratch.TempFolder()), logBefore);
}
