// The example NSIS installers run as a user runs them: copied with exactly the
// files an installer ships into a folder of their own, started as a process,
// calling VKTUtil.dll through the macros of VKTUtil.nsh and the System plugin.
// Their children inherit the scratch temporary and application-data folders of
// this process. The build gives the ABI it was built in and the files an
// installer of that ABI ships (VKT_ABI_NAME, VKT_SHIPPED_FILES), so the same
// tests run against each ABI's DLLs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DemangleName.h"
#include "DllExports.h"
#include "EveryCallRun.h"
#include "ExampleRunInputs.h"
#include "LogReader.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"

namespace {

using Attributes = std::map<std::string, std::string>;

// What an installer carries beside itself to use the library, in this ABI.
std::vector<std::wstring> ShippedFiles() {
    // Cuts the comma-separated build setting into names and drops empty ones: "a.dll,,b.dll" gives
    // two files, and an empty setting gives none. SetUp copies what comes back, and the
    // parameterised test further down runs once for each entry.
    std::vector<std::wstring> files;
    std::wstring list = Wide(VKT_SHIPPED_FILES);
    for (size_t start = 0; start <= list.size();) {
        // After the last comma find gives npos, and min turns that into the end of the list, so
        // the last name is cut like the others. With npos kept, comma + 1 would wrap to 0 and the
        // loop would start over. For "a,b" (size 3) the passes start at 0 and 2, and the next
        // start, 4, ends the loop.
        const size_t comma = std::min(list.find(L',', start), list.size());
        if (comma > start) files.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return files;
}

// Runs an installer in its own folder as the current directory; its exit code.
unsigned long RunInstaller(const std::wstring& folder, const std::wstring& captureFolder,
                           const std::wstring& installer = L"ExampleSetup.exe") {
    // The exit code is the script's own verdict on its run, so the tests compare it before they
    // look at the files the run left behind.
    return RunProgram(folder + L"\\" + installer, {}, captureFolder, folder).exitCode;
}

class NsisInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratch.Root() + L"\\Example Setup";
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        const std::wstring bin = BinaryFolder();
        for (const wchar_t* installer : {L"ExampleSetup.exe", L"EveryCall.exe"}) {
            ASSERT_TRUE(CopyFileW((bin + L"examples\\" + installer).c_str(),
                                  (folder + L"\\" + installer).c_str(), FALSE))
                << Utf8(installer);
        }
        for (const std::wstring& file : ShippedFiles()) {
            ASSERT_TRUE(CopyFileW((bin + file).c_str(), (folder + L"\\" + file).c_str(), FALSE))
                << Utf8(file);
        }
        WriteExampleRunInputs(scratch, folder);
    }

    // Has to outlive the installer's process: the child finds its folders through the inherited
    // environment, and the tests read the log from TempFolder after it has ended.
    ScratchEnvironment scratch;
    std::wstring folder;
};

}  // namespace

TEST_F(NsisInstallerTest, ReportsTheWholeRunThroughTheSystemPlugin) {
    ASSERT_EQ(RunInstaller(folder, scratch.Root()), 0u)
        << "2: the library did not load, 3: a call returned false";

    // One session, started with the installer's five values and ended.
    const auto sessions = ReadJsonLines(sdktest::DataFolder() + L"\\sessions.jsonl");
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].at("record"), "start");
    EXPECT_EQ(sessions[0].at("config"),
              nlohmann::json({"ExampleSetup", "1.0.2", "Beta", "de-DE", "build 17"}));
    EXPECT_EQ(sessions[1].at("record"), "end");
    const std::string session = sessions[0].at("session_id");

    const std::string cdn = "https://cdn.example.com/studio/StudioSetup.cab";
    const std::string mirror = "https://mirror.example.com/studio/StudioSetup.cab";
    const auto download = [](const std::string& event, const std::string& url, const std::string& mode,
                             Attributes more = {}) {
        more.insert({{"a.event.name", event}, {"a.download.url", url}, {"a.download.download.mode", mode}});
        return SentEvent{"wp.download", more};
    };
    const std::vector<SentEvent> expected = {
        {"wp.setup.initialization.begin", {}},
        {"wp.page", {{"a.event.name", "e.page.init"}, {"a.page.name", "Welcome"}}},
        {"wp.button", {{"a.button.caption", "Next"}, {"a.button.state", "0"}, {"a.button.type", "Push"}}},
        {"wp.page", {{"a.event.name", "e.page.destroy"}, {"a.page.name", "Welcome"}}},
        {"wp.setup.initialization.end", {}},
        {"wp.setup.configuration.begin", {}},
        {"wp.page", {{"a.event.name", "e.page.init"}, {"a.page.name", "Options"}}},
        {"wp.button",
         {{"a.button.caption", "Desktop shortcut"}, {"a.button.state", "1"}, {"a.button.type", "Check"}}},
        {"wp.combobox", {{"a.combobox.name", "Product language"}, {"a.combobox.new.value", "Deutsch"}}},
        {"wp.page", {{"a.event.name", "e.page.destroy"}, {"a.page.name", "Options"}}},
        {"wp.setup.configuration.end", {}},
        {"wp.setup.installation.begin", {}},
        download("e.download.begin", cdn, "Akamai"),
        download("e.download.pause", cdn, "Akamai"),
        download("e.download.resume", cdn, "Akamai"),
        download("e.download.error", cdn, "Akamai",
                 {{"a.download.errcode", "12030"}, {"a.download.errmsg", "Connection reset"}}),
        download("e.download.retry", cdn, "Akamai",
                 {{"a.download.retry.succeeded", "failed"}, {"a.download.retry.times", "1"}}),
        {"wp.download",
         {{"a.event.name", "e.download.fallback"}, {"a.download.url", cdn}, {"a.download.fallback", "1"}}},
        download("e.download.begin", mirror, "Http"),
        download("e.download.end", mirror, "Http"),
        {"wp.product", {{"a.event.name", "e.install.begin"}, {"a.product.name", "Studio"}}},
        {"wp.product", {{"a.event.name", "e.install.end"}, {"a.product.name", "Studio"}}},
        {"wp.product", {{"a.event.name", "e.install.begin"}, {"a.product.name", "Browser"}}},
        {"wp.product",
         {{"a.event.name", "e.install.error"},
          {"a.product.name", "Browser"},
          {"a.install.errmsg", "Disk full"}}},
        {"wp.setup.installation.end", {}},
        // Sent by Destroy: the setup waypoint, one per product, the solution over error.
        {"wp.setup", {{"a.setup", "0"}, {"a.setup.mode", "silent"}, {"a.setup.attempt", "1"}}},
        {"wp.product",
         {{"a.product.name", "studio"},
          {"a.product.featurename", "Core"},
          {"a.product.featureaction", "1"},
          {"a.product.language", "de_DE"},
          {"a.product.islanguagedownloaded", "1"},
          {"a.product.package.name", "StudioLang"},
          {"a.product.package.kpx", "studio_de.kpx"}}},
        {"wp.solution.over.error", {{"a.solution", "Free disk space"}}},
    };
    EXPECT_EQ(SentEventsIn(sdktest::EventFilePath(session)), expected);

    EXPECT_EQ(ReadFileBytes(folder + L"\\device-id.txt"), kExampleDeviceId);

    const std::wstring cdnW = Wide(cdn), mirrorW = Wide(mirror);
    const std::vector<std::wstring> expectedLog = {
        LogLine({L"Start: Initialize VKT"}),
        LogLine({L"SETUP", L"a.setup", L"0"}),
        LogLine({L"WayPoint created"}),
        LogLine({L"End: VKT Initialization Succeeded"}),
        LogLine({L"SETUP", L"a.setup.mode", L"silent"}),
        LogLine({L"SETUP", L"a.setup.attempt", L"1"}),
        LogLine({L"wpPageInit", L"Welcome"}),
        LogLine({L"wpButtonClicked", L"Next", L"Push", L"Unchecked"}),
        LogLine({L"wpPageDestroy", L"Welcome"}),
        LogLine({L"wpPageInit", L"Options"}),
        LogLine({L"wpButtonClicked", L"Desktop shortcut", L"Check", L"Checked"}),
        LogLine({L"wpComboBoxChanged", L"Product language", L"Deutsch"}),
        LogLine({L"wpPageDestroy", L"Options"}),
        LogLine({L"DownloadBegin", cdnW}),
        LogLine({L"DownloadPause", cdnW}),
        LogLine({L"DownloadResume", cdnW}),
        LogLine({L"DownloadError", cdnW, L"Connection reset"}),
        LogLine({L"DownloadRetry", cdnW, L"1", L"Akamai", L"failed"}),
        LogLine({L"DownloadFallback", cdnW}),
        LogLine({L"DownloadBegin", mirrorW}),
        LogLine({L"DownloadEnd", mirrorW}),
        LogLine({L"InstallBegin", L"Studio"}),
        LogLine({L"AddFeature", L"Studio", L"Core", L"1"}),
        LogLine({L"AddLang", L"Studio", L"de_DE", L"1", L"StudioLang", L"studio_de.kpx"}),
        LogLine({L"InstallEnd", L"Studio"}),
        LogLine({L"InstallBegin", L"Browser"}),
        LogLine({L"InstallError", L"Browser"}),
        LogLine({L"wp.solution.over.error", L"a.solution", L"Free disk space"}),
        LogLine({L"Destroy"}),
        LogLine({L"CommitSetupWaypoint"}),
        LogLine({L"CommitProducts()"}),
        LogLine({L"CommitSolutionOverErrorWaypoint"}),
    };
    EXPECT_EQ(LogLines(scratch.TempFolder()), expectedLog);
}

// Every macro of VKTUtil.nsh, each argument with a value of its own: each
// reaches the library in its place, texts with quotes, parentheses and
// non-ASCII letters as they are, whichever quotes the script wrote them in.
// Calls made before the library is loaded do nothing (the installer checks
// that and exits 4 otherwise); the calls leave the script's stack and
// registers as they were (5 otherwise).
TEST_F(NsisInstallerTest, EveryMacroPassesItsArgumentsInTheirPlaces) {
    ASSERT_EQ(RunInstaller(folder, scratch.Root(), L"EveryCall.exe"), 0u)
        << "2: the library did not load, 3: a call returned false, 4: a call before loading did something, "
           "5: the calls changed the script's stack or registers";

    const auto sessions = ReadJsonLines(sdktest::DataFolder() + L"\\sessions.jsonl");
    // OnCrash reports the crash to the SDK, then ends the session.
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[0].at("record"), "start");
    EXPECT_EQ(sessions[1].at("record"), "crash");
    EXPECT_EQ(sessions[2].at("record"), "end");
    EXPECT_EQ(sessions[1].at("session_id"), sessions[0].at("session_id"));
    // The page's name as EveryCall.nsi spells it, quotes and escapes
    // resolved; the other texts are those of every example (EveryCallRun.h).
    const std::string page =
        "Gr\xC3\xB6\xC3\x9F"
        R"(e, "quoted" (x86))";
    using namespace EveryCallRun;
    // OnCrash ends the session, sending the waypoints the run held.
    EXPECT_EQ(SentEventsIn(sdktest::EventFilePath(sessions[0].at("session_id"))),
              Joined({WizardEvents(page), DownloadEvents(), ProductEvents(), HeldWaypoints()}));
    EXPECT_EQ(ReadFileBytes(folder + L"\\device-id.txt"), kExampleDeviceId);

    // The log shows the calls that send nothing at once, in their order.
    EXPECT_EQ(LogLines(scratch.TempFolder()), Joined({AttributeLogLines(),
                                                      WizardLogLines(Wide(page)),
                                                      DownloadLogLines(),
                                                      ProductLogLines(),
                                                      {LogLine({L"OnCrash"})},
                                                      DestroyLogLines()}));
}

// Without any one of the shipped files the library cannot load (VKTUtil.dll
// itself, the SDK and the bridge it imports, and in a GCC build GCC's runtime
// DLLs); the installer sees a failed LoadLibraryExW instead of crashing.
class NsisInstallerWithoutAFileTest : public NsisInstallerTest,
                                      public ::testing::WithParamInterface<std::wstring> {};

// Exactly one file is missing in each run, since SetUp has just copied the full set. The file is
// deleted from the test's own copy, which leaves the build's folder complete for the next
// parameter.
TEST_P(NsisInstallerWithoutAFileTest, FailsCleanlyToLoadTheLibrary) {
    // Fatal, because with the file still there the installer would load the library and the
    // failures below would point to the wrong cause.
    ASSERT_TRUE(DeleteFileW((folder + L"\\" + GetParam()).c_str()));
    // The script exits with 2 when loading fails; a process brought down by an exception would end
    // with that exception's code instead.
    EXPECT_EQ(RunInstaller(folder, scratch.Root()), 2u);
    // Without a session file it is also certain that no session was started before the failure.
    EXPECT_FALSE(FileExists(sdktest::DataFolder() + L"\\sessions.jsonl"));
}

// googletest reads this list before it creates a fixture, so ShippedFiles may depend on nothing
// but the build setting.
INSTANTIATE_TEST_SUITE_P(EachShippedFile, NsisInstallerWithoutAFileTest, ::testing::ValuesIn(ShippedFiles()),
                         [](const ::testing::TestParamInfo<std::wstring>& info) {
                             // googletest accepts only letters, digits and underscores here, so
                             // VKTUtil.dll becomes VKTUtil_dll. The names must also be unique: two
                             // shipped files that differ only in punctuation would clash.
                             std::string name = Utf8(info.param);
                             // isalnum is defined for values of unsigned char; a byte of a
                             // non-ASCII name can be negative as a plain char, hence the cast.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

namespace {

// One entry of either table. Both tables share one vector, where abi tells them apart and call is
// the key that pairs an entry of one with its counterpart in the other.
struct NshExport {
    std::string abi;   // "gcc" or "msvc"
    std::string call;  // the macro's name after "VKTUtil_", e.g. "AddNRDataInt"
    std::string name;  // the exported name
};

// The name tables of VKTUtil.nsh: its lines !define VKTUTIL_<abi>_<call> "<name>".
std::vector<NshExport> ReadNshExports(const std::wstring& path) {
    // Works on the text alone and passes over lines that do not have the shape of a table entry,
    // so the rest of the script file does not matter. A carriage return at the end of a line would
    // do no harm, as the name stops at the last quote.
    std::vector<NshExport> exports;
    std::istringstream in(ReadFileBytes(path));
    const std::string prefix = "!define VKTUTIL_";
    for (std::string line; std::getline(in, line);) {
        // With 0 as its start position rfind can match only at the front, which makes this a
        // starts-with test; an indented define is passed over.
        if (line.rfind(prefix, 0) != 0) continue;
        // The ABI ends at the first underscore after the prefix, so an ABI name cannot contain
        // one, while a call name may.
        const size_t abiEnd = line.find('_', prefix.size());
        const size_t callEnd = line.find(' ', prefix.size());
        const size_t open = line.find('"'), close = line.rfind('"');
        // open equals close when the line has no quote (both are npos) or just one. If abiEnd lies
        // beyond callEnd, the underscore was found outside the key: !define VKTUTIL_X "a_b" has no
        // ABI part and is passed over.
        if (abiEnd == std::string::npos || callEnd == std::string::npos || abiEnd > callEnd || open == close)
            continue;
        // In !define VKTUTIL_gcc_AddNRDataInt "..." the prefix takes 16 characters, abiEnd is 19
        // and callEnd is 32. That cuts 3 characters from 16, "gcc", and 12 from 20,
        // "AddNRDataInt"; the name is what lies between the quotes.
        exports.push_back({line.substr(prefix.size(), abiEnd - prefix.size()),
                           line.substr(abiEnd + 1, callEnd - abiEnd - 1),
                           line.substr(open + 1, close - open - 1)});
    }
    return exports;
}

// The sizes are compared first because the subtraction is unsigned and would wrap for a text
// shorter than end.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Every export that a script can call with 32-bit slots has a macro whose name
// resolves in the DLL of this build's ABI, and stands for the function the
// macro is named after. The build makes the include for its own ABI, from the
// names its DLL exports: one table.
TEST(VKTUtilNshTest, NamesEveryCallableExportOfItsAbi) {
    const ScratchEnvironment scratch;
    const auto exports = ReadNshExports(BinaryFolder() + L"examples\\VKTUtil.nsh");
    std::map<std::string, std::set<std::string>> callsOfAbi;
    for (const auto& entry : exports) callsOfAbi[entry.abi].insert(entry.call);
    ASSERT_EQ(callsOfAbi.size(), 1u) << "one table, of this build's ABI";
    ASSERT_EQ(callsOfAbi.count(VKT_ABI_NAME), 1u);

    const HMODULE module = LoadLibraryW((BinaryFolder() + L"VKTUtil.dll").c_str());
    ASSERT_NE(module, nullptr) << GetLastError();
    std::multiset<std::string> named;
    for (const auto& entry : exports) {
        if (entry.abi != VKT_ABI_NAME) continue;
        SCOPED_TRACE(entry.call + " = " + entry.name);
        EXPECT_NE(GetProcAddress(module, entry.name.c_str()), nullptr);
        const std::string signature = DemangleName(entry.name.c_str());
        named.insert(signature);
        // Overloads taking an int value are the ones whose macro ends in Int.
        const bool intOverload = EndsWith(entry.call, "Int") &&
                                 callsOfAbi[entry.abi].count(entry.call.substr(0, entry.call.size() - 3));
        const std::string function = intOverload ? entry.call.substr(0, entry.call.size() - 3) : entry.call;
        EXPECT_EQ(signature.rfind("VKTUtil::" + function + "(", 0), 0u) << signature;
        if (intOverload) {
            EXPECT_TRUE(EndsWith(signature, ", int)")) << signature;
        }
    }

    // All exports but the two that need a C++ caller, each named once.
    std::multiset<std::string> callable;
    for (const auto& signature : ExportedSignatures(module)) {
        if (signature.rfind("VKTUtil::GetSessionId(", 0) == 0 ||
            signature.rfind("VKTUtil::SendComponentEvent(", 0) == 0)
            continue;
        callable.insert(signature);
    }
    EXPECT_EQ(named, callable);
    FreeLibrary(module);
}
