// DLLs planted under the names of DLLs that a shipped binary imports or once
// imported (the Visual C++ redistributable's, GCC's C++ runtime), beside
// VKTUtil.dll and in the MSI action's private folder, with Wine set to
// Windows' load order for those names (the DLL's folder before the system's
// copy; the build sets VKT_WINE_FOLDER_FIRST for these tests, which wine-run
// passes to Wine, and so to every program a test starts): none is loaded
// during a reported run. The control, which imports one of the names, shows
// that this load order holds and that a planted DLL that is loaded is seen.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ExampleRunInputs.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"

namespace {

std::vector<std::wstring> ListOf(const std::wstring& commaSeparated) {
    std::vector<std::wstring> names;
    for (size_t start = 0; start <= commaSeparated.size();) {
        const size_t comma = std::min(commaSeparated.find(L',', start), commaSeparated.size());
        if (comma > start) names.push_back(commaSeparated.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

const std::vector<std::wstring>& PlantedNames() {
    static const std::vector<std::wstring> names = ListOf(Wide(VKT_PLANTED_NAMES));
    return names;
}

class PlantedDllTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdktest::Reset();
        folder = scratch.Root() + L"\\Downloads";
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        std::vector<std::wstring> files = ListOf(Wide(VKT_SHIPPED_FILES));
        files.push_back(L"planted_control.dll");
        files.push_back(L"planted_probe.dll");
        files.push_back(L"examples\\ExampleSetup.exe");
        for (const std::wstring& file : files) {
            const std::wstring name = file.substr(file.find_last_of(L'\\') + 1);
            ASSERT_TRUE(CopyFileW((BinaryFolder() + file).c_str(), (folder + L"\\" + name).c_str(), FALSE))
                << Utf8(file);
        }
        WriteExampleRunInputs(scratch, folder);
    }

    void PlantBesideTheLibrary() {
        for (const std::wstring& name : PlantedNames()) {
            ASSERT_TRUE(
                CopyFileW((folder + L"\\planted_probe.dll").c_str(), (folder + L"\\" + name).c_str(), FALSE))
                << Utf8(name);
        }
    }

    // The planted DLLs of the folder that were loaded.
    std::set<std::wstring> LoadedIn(const std::wstring& where) const {
        std::set<std::wstring> loaded;
        for (const std::wstring& name : PlantedNames())
            if (FileExists(where + L"\\" + name + L".loaded")) loaded.insert(name);
        return loaded;
    }

    // The run reached the SDK: a session was started and ended.
    void ExpectOneReportedRun() {
        const auto sessions = ReadJsonLines(sdktest::DataFolder() + L"\\sessions.jsonl");
        ASSERT_EQ(sessions.size(), 2u);
        EXPECT_EQ(sessions[0].at("record"), "start");
        EXPECT_EQ(sessions[1].at("record"), "end");
    }

    ScratchEnvironment scratch;
    std::wstring folder;
};

}  // namespace

TEST_F(PlantedDllTest, AControlThatImportsAPlantedNameLoadsItAndIsSeen) {
    PlantBesideTheLibrary();
    const ProgramRun run =
        RunProgram(BinaryFolder() + L"planted_load.exe", {L"control", folder}, scratch.Root());
    EXPECT_EQ(run.exitCode, 0u) << run.out << run.err;
    EXPECT_EQ(LoadedIn(folder), std::set<std::wstring>{L"vcruntime140.dll"});
}

// The example NSIS installer, with the files it ships and the planted DLLs
// in its folder (a Downloads folder, say).
TEST_F(PlantedDllTest, NoneIsLoadedBesideTheLibraryDuringAnInstallersRun) {
    PlantBesideTheLibrary();
    const ProgramRun run = RunProgram(folder + L"\\ExampleSetup.exe", {}, scratch.Root(), folder);
    EXPECT_EQ(run.exitCode, 0u) << "2: the library did not load, 3: a call returned false";
    ExpectOneReportedRun();
    EXPECT_EQ(LoadedIn(folder), std::set<std::wstring>{});
}

// The folder the MSI action makes and loads the library from, with the
// planted DLLs written into it beside the library.
TEST_F(PlantedDllTest, NoneIsLoadedFromTheActionsPrivateFolder) {
    std::vector<std::wstring> args = {L"private", folder};
    args.insert(args.end(), PlantedNames().begin(), PlantedNames().end());
    const ProgramRun run = RunProgram(BinaryFolder() + L"planted_load.exe", args, scratch.Root());
    EXPECT_EQ(run.exitCode, 0u) << run.out << run.err;
    EXPECT_EQ(run.out.rfind("folder " + Utf8(scratch.TempFolder()) + "VKTUtil-", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find("loaded "), std::string::npos) << run.out;
    ExpectOneReportedRun();
}
