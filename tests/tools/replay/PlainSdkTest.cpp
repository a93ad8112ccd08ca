// vktreplay beside an SDK without the stand-in's testing exports, as the
// maker's SDK is: the tool and the library with the plain build of the
// stand-in (plain-sdk\VktSDKWrapper.dll) in a folder of their own. The tool
// must start, replay, and tell the run from the diagnostic log.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ScratchEnvironment.h"
#include "ToolProcess.h"

namespace {

class PlainSdk : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = env_.Root() + L"\\tool";
        ASSERT_TRUE(CreateDirectoryW(tool_.c_str(), nullptr));
        for (const wchar_t* name : {L"vktreplay.exe", L"VKTUtil.dll", L"KPXBridge.dll"})
            Copy(BinaryFolder() + name);
        Copy(BinaryFolder() + L"plain-sdk\\VktSDKWrapper.dll");
        // The runtime DLLs of the build that has them beside its binaries.
        for (const wchar_t* name : {L"libgcc_s_dw2-1.dll", L"libwinpthread-1.dll"}) {
            if (FileExists(BinaryFolder() + name)) Copy(BinaryFolder() + name);
        }
    }

    void Copy(const std::wstring& from) {
        const std::wstring name = from.substr(from.find_last_of(L'\\') + 1);
        ASSERT_TRUE(CopyFileW(from.c_str(), (tool_ + L"\\" + name).c_str(), FALSE)) << Utf8(from);
    }

    ProgramRun Replay(const std::vector<std::wstring>& args) {
        return RunProgram(tool_ + L"\\vktreplay.exe", args, env_.Root());
    }

    ScratchEnvironment env_;
    std::wstring tool_;
};

const char kNotAvailable[] =
    "The SDK's own record is not available: the VktSDKWrapper.dll in use has no testing hooks";

TEST_F(PlainSdk, ReplaysAndShowsTheRunFromTheDiagnosticLog) {
    const std::wstring page = env_.Root() + L"\\page.html";
    const ProgramRun run =
        Replay({L"--out", env_.Root() + L"\\run", L"--html", page, ExampleScenario(L"full-setup.json")});
    ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
    EXPECT_NE(run.out.find("Replayed 70 of 70 calls"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(kNotAvailable), std::string::npos) << run.out;
    // The events come from the log: one row for each, the commits of Destroy last.
    EXPECT_NE(run.out.find("Events in the diagnostic log (49):"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("  session "), std::string::npos) << run.out;  // the log names none
    EXPECT_NE(run.out.find("wp.page                   e.page.init          a.page.name=\"Welcome\""),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("a.solution.error.code=\"1603\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Diagnostic log: " + Utf8(env_.Root()) + "\\run\\temp\\Setup_VKT.log\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("SDK event file: not known"), std::string::npos) << run.out;
    // The page is drawn from the log too.
    const std::string html = ReadFileBytes(page);
    EXPECT_NE(html.find("from its diagnostic log"), std::string::npos);
    EXPECT_NE(html.find("data-page=\"Options\""), std::string::npos);
}

TEST_F(PlainSdk, WithLoggingOffItSaysNoEventCanBeShown) {
    const std::wstring scenario = env_.WriteFile(
        L"quiet.json", R"([{"call": "Initialize", "whitelistPath": "none.xml", "enableLog": false},
                        {"call": "wpPageInit", "pageName": "Welcome"}, {"call": "Destroy"}])");
    const ProgramRun run = Replay({L"--out", env_.Root() + L"\\run", scenario});
    ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
    EXPECT_NE(run.out.find(kNotAvailable), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("No event can be shown: the diagnostic log was not written"), std::string::npos)
        << run.out;
    // --list needs nothing of the SDK either.
    const ProgramRun list = Replay({L"--list"});
    EXPECT_EQ(list.exitCode, 0u) << list.err;
}

}  // namespace
