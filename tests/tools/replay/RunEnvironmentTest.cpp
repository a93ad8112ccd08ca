// What vktreplay.exe needs around a run: the DLLs beside it, its function
// table matching the library's exports, and a run folder it may use.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FunctionTable.h"
#include "ScratchEnvironment.h"
#include "ToolProcess.h"

namespace {

std::size_t LinesStartingWith(const std::string& text, const std::string& start) {
    std::size_t count = 0;
    for (const auto& line : SplitLines(text)) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

TEST(ReplayEnvironment, ListMatchesTheLibrarysExportsBothWays) {
    ScratchEnvironment env;
    const ProgramRun run = RunProgram(ReplayExe(), {L"--list"}, env.Root());
    EXPECT_EQ(run.exitCode, 0u) << run.out << run.err;
    EXPECT_EQ(LinesStartingWith(run.out, "  ok "), ExportedFunctions().size()) << run.out;
    EXPECT_EQ(run.out.find("MISSING"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("NOT REPLAYABLE"), std::string::npos) << run.out;
}

// A copy of the tool in a folder of its own, with only some of its DLLs.
struct MissingCase {
    std::vector<const wchar_t*> copied;
    std::string message;
};

TEST(ReplayEnvironment, AMissingDllIsNamed) {
    std::vector<const wchar_t*> runtime = {L"vktreplay.exe", L"VktSDKWrapper.dll"};
    // The compiler's runtime DLLs, in the build that has them beside its binaries.
    for (const wchar_t* name : {L"libgcc_s_dw2-1.dll", L"libwinpthread-1.dll"}) {
        if (FileExists(BinaryFolder() + name)) runtime.push_back(name);
    }
    const MissingCase cases[] = {
        {{}, "VKTUtil.dll was not found: it must sit beside vktreplay.exe in "},
        {{L"VKTUtil.dll"}, "KPXBridge.dll, which VKTUtil.dll imports, was not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScratchEnvironment env;
        const std::wstring folder = env.Root() + L"\\tool";
        CreateDirectoryW(folder.c_str(), nullptr);
        std::vector<const wchar_t*> files = runtime;
        files.insert(files.end(), c.copied.begin(), c.copied.end());
        for (const wchar_t* file : files) {
            ASSERT_TRUE(CopyFileW((BinaryFolder() + file).c_str(), (folder + L"\\" + file).c_str(), FALSE))
                << Utf8(file);
        }
        const std::wstring runFolder = env.Root() + L"\\run";
        const ProgramRun run = RunProgram(folder + L"\\vktreplay.exe",
                                          {L"--out", runFolder, ExampleScenario(L"crash.json")}, env.Root());
        EXPECT_EQ(run.exitCode, 3u);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("; no call was made"), std::string::npos) << run.err;
        EXPECT_FALSE(FileExists(runFolder + L"\\appdata\\Kestrova"));
    }
}

TEST(ReplayEnvironment, AnEarlierRunFolderIsEmptiedAndReused) {
    ScratchEnvironment env;
    const std::wstring runFolder = env.Root() + L"\\run";
    const std::wstring eventsFolder = runFolder + L"\\appdata\\Kestrova\\VKTSDK\\Events\\";
    std::wstring firstEventFile;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ProgramRun run =
            RunProgram(ReplayExe(), {L"--out", runFolder, ExampleScenario(L"crash.json")}, env.Root());
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        const std::wstring eventFile = Wide(ValueAfter(run.out, "SDK event file"));
        EXPECT_EQ(eventFile.rfind(eventsFolder, 0), 0u) << run.out;
        EXPECT_TRUE(FileExists(eventFile));
        if (i == 0) firstEventFile = eventFile;
    }
    // The second run started from an empty folder: the first session's file is gone.
    EXPECT_FALSE(FileExists(firstEventFile));
}

TEST(ReplayEnvironment, AFolderOfSomeoneElseIsNotTouched) {
    ScratchEnvironment env;
    const std::wstring foreign = env.Root() + L"\\documents";
    const std::wstring kept = env.WriteFile(foreign + L"\\keep.txt", "mine");
    const ProgramRun run =
        RunProgram(ReplayExe(), {L"--out", foreign, ExampleScenario(L"crash.json")}, env.Root());
    EXPECT_EQ(run.exitCode, 3u);
    EXPECT_NE(run.err.find("is not empty and was not made by vktreplay"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(kept), "mine");
    EXPECT_FALSE(FileExists(foreign + L"\\work"));
}

}  // namespace
