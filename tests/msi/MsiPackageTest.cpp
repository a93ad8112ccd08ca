// The example package installed as an administrator installs it: msiexec,
// silent, with a verbose log, in this build's Wine prefix. Its custom action
// runs in msiexec's custom-action server, which inherits this process's
// scratch temporary and application-data folders, so the SDK stand-in's
// files and the action's private folder land in the scratch folders.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LogReader.h"
#include "PlantedLink.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"

namespace {

using Attributes = std::map<std::string, std::string>;

constexpr const char* kActionLine = "VKTUtil report: ";
const std::wstring kProductFolder = L"C:\\Program Files\\Example Product";

std::vector<SentEvent> EventsOfSession(const std::string& sessionId) {
    return SentEventsIn(sdktest::EventFilePath(sessionId));
}

// What the build's GCC runtime DLLs are, which stay loaded once used.
std::set<std::wstring> RuntimeDlls() {
    std::set<std::wstring> dlls;
    std::wstring list = Wide(VKT_RUNTIME_DLL_LIST);
    for (size_t start = 0; start < list.size();) {
        const size_t comma = std::min(list.find(L',', start), list.size());
        if (comma > start) dlls.insert(list.substr(start, comma - start));
        start = comma + 1;
    }
    return dlls;
}

// One msiexec run and what its verbose log says.
struct InstallRun {
    unsigned long exitCode = 0;
    std::vector<std::string> log;  // every line, without CR LF

    // The lines the report writes, without their prefix.
    std::vector<std::string> ActionLines() const {
        std::vector<std::string> lines;
        for (const auto& line : log) {
            if (line.rfind(kActionLine, 0) == 0)
                lines.push_back(line.substr(std::string(kActionLine).size()));
        }
        return lines;
    }
    // The reporting actions that were started, in order.
    std::vector<std::string> StartedReports() const {
        std::vector<std::string> started;
        for (const auto& line : log) {
            if (line.rfind("Action start ", 0) != 0) continue;
            const size_t name = line.find(": ");
            if (name == std::string::npos) continue;
            std::string action = line.substr(name + 2);
            if (!action.empty() && action.back() == '.') action.pop_back();
            for (const char* ours : {"ReportSuccess", "ReportFailure", "ReportCancel"}) {
                if (action == ours) started.push_back(action);
            }
        }
        return started;
    }
    bool Logged(const std::string& line) const {
        for (const auto& each : log) {
            if (each == line) return true;
        }
        return false;
    }
};

// Wine writes the verbose log in the ANSI code page; Windows may write UTF-16.
std::vector<std::string> LogLinesOf(const std::wstring& path) {
    std::string bytes = ReadFileBytes(path);
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        std::wstring wide;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
        bytes = Utf8(wide);
    }
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::wstring Msiexec() {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\msiexec.exe";
}

// The files in every private folder the action left under temp.
std::set<std::wstring> LeftInPrivateFolders(const std::wstring& temp) {
    std::set<std::wstring> left;
    for (const auto& entry : std::filesystem::directory_iterator(temp)) {
        if (entry.path().filename().wstring().rfind(L"VKTUtil-", 0) != 0) continue;
        for (const auto& file : std::filesystem::directory_iterator(entry.path()))
            left.insert(file.path().filename().wstring());
    }
    return left;
}

std::set<std::wstring> FilesIn(const std::wstring& folder) {
    std::set<std::wstring> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        files.insert(entry.path().filename().wstring());
    return files;
}

// msiexec installs one package at a time into the build's one Wine prefix,
// and every test installs the same product: tests in other processes wait
// here for the one installing.
class InstallLock {
public:
    InstallLock() : mutex_(CreateMutexW(nullptr, FALSE, L"VKTUtilExampleMsiTests")) {
        const DWORD waited = mutex_ ? WaitForSingleObject(mutex_, 100000) : WAIT_FAILED;
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~InstallLock() {
        if (held_) ReleaseMutex(mutex_);
        if (mutex_) CloseHandle(mutex_);
    }
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;
    bool Held() const { return held_; }

private:
    HANDLE mutex_;
    bool held_ = false;
};

class MsiPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lock.Held()) << "another test held the package for 100 s";
        package = scratch.Root() + L"\\ExampleProduct.msi";
        ASSERT_TRUE(CopyFileW((BinaryFolder() + L"examples\\msi\\ExampleProduct.msi").c_str(),
                              package.c_str(), FALSE));
        RemoveEveryInstalledCopy();
        ASSERT_FALSE(FileExists(kProductFolder + L"\\Readme.txt"));
    }
    void TearDown() override { RemoveEveryInstalledCopy(); }

    // Every installed copy of the example, whichever build installed it (an
    // interrupted run or an earlier build may have left one), found by its
    // name: Wine registers no upgrade codes without an Upgrade table. An
    // interrupted installation can leave the file without a product to
    // remove it with.
    void RemoveEveryInstalledCopy() {
        std::vector<std::wstring> products;
        wchar_t product[39] = {};
        for (DWORD index = 0; MsiEnumProductsW(index, product) == ERROR_SUCCESS; ++index) {
            wchar_t name[256] = {};
            DWORD length = 256;
            // The example, and the copies tests renamed.
            if (MsiGetProductInfoW(product, INSTALLPROPERTY_PRODUCTNAME, name, &length) == ERROR_SUCCESS &&
                std::wstring(name).rfind(L"Example ", 0) == 0)
                products.push_back(product);
        }
        for (const auto& code : products) {
            RunProgram(Msiexec(), {L"/x", code, L"/qn"}, scratch.Root(), scratch.WorkFolder());
        }
        DeleteFileW((kProductFolder + L"\\Readme.txt").c_str());
        RemoveDirectoryW(kProductFolder.c_str());
    }

    // msiexec ACTION <package> /qn PROPERTIES /l*v <log>.
    InstallRun Run(const std::wstring& action, const std::vector<std::wstring>& properties,
                   const std::wstring& name) {
        const std::wstring log = scratch.Root() + L"\\" + name + L".log";
        std::vector<std::wstring> args = {action, package, L"/qn"};
        args.insert(args.end(), properties.begin(), properties.end());
        args.insert(args.end(), {L"/l*v", log});
        InstallRun run;
        run.exitCode = RunProgram(Msiexec(), args, scratch.Root(), scratch.WorkFolder()).exitCode;
        run.log = LogLinesOf(log);
        return run;
    }

    std::vector<nlohmann::json> Sessions() const {
        return ReadJsonLines(sdktest::DataFolder() + L"\\sessions.jsonl");
    }

    // Runs one SQL statement on the test's copy of the package, as a package
    // built otherwise would be.
    void ChangePackage(const std::wstring& statement) {
        MSIHANDLE database = 0;
        ASSERT_EQ(MsiOpenDatabaseW(package.c_str(), MSIDBOPEN_TRANSACT, &database), 0u);
        MSIHANDLE view = 0;
        EXPECT_EQ(MsiDatabaseOpenViewW(database, statement.c_str(), &view), 0u);
        EXPECT_EQ(MsiViewExecute(view, 0), 0u);
        MsiViewClose(view);
        MsiCloseHandle(view);
        EXPECT_EQ(MsiDatabaseCommit(database), 0u);
        MsiCloseHandle(database);
    }

    InstallLock lock;
    ScratchEnvironment scratch;
    std::wstring package;
};

// One row per way an installation ends: the property that ends it, what
// msiexec exits with, whether the file stays, and what the one action that
// ran reported.
struct OutcomeCase {
    const char* name;
    std::vector<std::wstring> properties;
    unsigned long exitCode;
    bool installed;      // the product's file after msiexec
    std::string action;  // the one reporting action that runs
    std::string result;  // a.setup.result
    std::vector<SentEvent> installEvents;
    std::vector<SentEvent> destroyEvents;
};

const SentEvent kBegin{"wp.product",
                       {{"a.event.name", "e.install.begin"}, {"a.product.name", "Example Product"}}};

const OutcomeCase kOutcomes[] = {
    {"Success",
     {L"VKTUTIL_LOG=1"},
     ERROR_SUCCESS,
     true,
     "ReportSuccess",
     "success",
     {kBegin, {"wp.product", {{"a.event.name", "e.install.end"}, {"a.product.name", "Example Product"}}}},
     {{"wp.setup", {{"a.setup", "0"}, {"a.setup.result", "success"}}}}},
    // The failing action runs in the script after the file was copied: the
    // rollback takes the file away again.
    {"Failure",
     {L"VKTUTIL_EXAMPLE_FAIL=1"},
     ERROR_INSTALL_FAILURE,
     false,
     "ReportFailure",
     "failed",
     {kBegin,
      {"wp.product",
       {{"a.event.name", "e.install.error"},
        {"a.product.name", "Example Product"},
        {"a.install.errmsg", "The installation failed and was rolled back."}}}},
     {{"wp.setup", {{"a.setup", "0"}, {"a.setup.result", "failed"}}},
      {"wp.solution.over.error", {{"a.solution.error.code", "1603"}}}}},
    // The cancel comes before the script copies anything.
    {"Cancel",
     {L"VKTUTIL_EXAMPLE_CANCEL=1"},
     ERROR_INSTALL_USEREXIT,
     false,
     "ReportCancel",
     "cancelled",
     {kBegin, {"wp.product", {{"a.event.name", "e.install.cancel"}, {"a.product.name", "Example Product"}}}},
     {{"wp.setup", {{"a.setup", "0"}, {"a.setup.result", "cancelled"}}}}},
};

void PrintTo(const OutcomeCase& outcome, std::ostream* out) { *out << outcome.name; }

class MsiOutcomeTest : public MsiPackageTest, public ::testing::WithParamInterface<OutcomeCase> {};

}  // namespace

TEST_P(MsiOutcomeTest, OneActionReportsHowTheInstallationEnded) {
    const OutcomeCase& outcome = GetParam();
    const InstallRun run = Run(L"/i", outcome.properties, L"install");
    EXPECT_EQ(run.exitCode, outcome.exitCode);
    EXPECT_EQ(FileExists(kProductFolder + L"\\Readme.txt"), outcome.installed);
    if (outcome.installed) {
        // The telemetry files travel as Binary rows and never reach the product.
        EXPECT_EQ(FilesIn(kProductFolder), std::set<std::wstring>{L"Readme.txt"});
    }

    EXPECT_EQ(run.StartedReports(), std::vector<std::string>{outcome.action});

    // The action's own lines: what it reports, where its files went, and that it sent.
    const std::vector<std::string> lines = run.ActionLines();
    ASSERT_GE(lines.size(), 3u) << "the action did not run";
    EXPECT_EQ(lines[0], "reporting Example Product as " + outcome.result);
    EXPECT_EQ(lines[1].rfind("files in " + Utf8(scratch.TempFolder()) + "VKTUtil-", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "sent");

    // One session, opened with the package's five values and ended.
    const auto sessions = Sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].at("record"), "start");
    EXPECT_EQ(sessions[0].at("config"),
              nlohmann::json({"ExampleProductMsi", "1.0.0", "Release", "en-US", "msi"}));
    EXPECT_EQ(sessions[1].at("record"), "end");
    std::vector<SentEvent> expected = outcome.installEvents;
    expected.insert(expected.end(), outcome.destroyEvents.begin(), outcome.destroyEvents.end());
    EXPECT_EQ(EventsOfSession(sessions[0].at("session_id")), expected);

    // The library's own log, in the action's temporary folder, when the
    // package's VKTUTIL_LOG asks for it.
    std::vector<std::wstring> expectedLog;
    if (outcome.properties == std::vector<std::wstring>{L"VKTUTIL_LOG=1"}) {
        expectedLog = {LogLine({L"Start: Initialize VKT"}),
                       LogLine({L"SETUP", L"a.setup", L"0"}),
                       LogLine({L"WayPoint created"}),
                       LogLine({L"End: VKT Initialization Succeeded"}),
                       LogLine({L"SETUP", L"a.setup.result", Wide(outcome.result)}),
                       LogLine({L"InstallBegin", L"Example Product"}),
                       LogLine({L"InstallEnd", L"Example Product"}),
                       LogLine({L"Destroy"}),
                       LogLine({L"CommitSetupWaypoint"}),
                       LogLine({L"CommitProducts()"})};
    }
    EXPECT_EQ(LogLines(scratch.TempFolder()), expectedLog);

    // The private folder is removed, but for GCC's runtime DLLs, which stay
    // loaded once used; the action then says what it left.
    const std::set<std::wstring> left = RuntimeDlls();
    EXPECT_EQ(LeftInPrivateFolders(scratch.TempFolder()), left);
    EXPECT_EQ(lines.size(), left.empty() ? 3u : 4u);
    if (!left.empty() && lines.size() == 4) {
        EXPECT_EQ(lines[3].rfind("folder left behind: ", 0), 0u) << lines[3];
        for (const auto& dll : left)
            EXPECT_NE(lines[3].find(Utf8(dll) + " (error 5)"), std::string::npos) << lines[3];
    }
}

INSTANTIATE_TEST_SUITE_P(EachOutcome, MsiOutcomeTest, ::testing::ValuesIn(kOutcomes),
                         [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

// An uninstall is not the run the package reports: the action that runs at
// its end sends nothing and says so.
TEST_F(MsiPackageTest, AnUninstallReportsNothing) {
    ASSERT_EQ(Run(L"/i", {}, L"install").exitCode, 0u);
    ASSERT_EQ(Sessions().size(), 2u);

    const InstallRun removal = Run(L"/x", {}, L"uninstall");
    EXPECT_EQ(removal.exitCode, 0u);
    EXPECT_FALSE(FileExists(kProductFolder + L"\\Readme.txt"));
    EXPECT_EQ(removal.StartedReports(), std::vector<std::string>{"ReportSuccess"});
    EXPECT_EQ(removal.ActionLines(), std::vector<std::string>{"nothing sent for a removal"});
    EXPECT_EQ(Sessions().size(), 2u);
}

// A report that cannot be sent leaves the installation as it would be
// without the report: a package without the bridge installs, and its log says
// why nothing was sent.
TEST_F(MsiPackageTest, AReportThatFailsDoesNotFailTheInstallation) {
    ChangePackage(L"DELETE FROM `Binary` WHERE `Name` = 'KPXBridge.dll'");
    const InstallRun run = Run(L"/i", {}, L"install");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(FileExists(kProductFolder + L"\\Readme.txt"));
    const std::vector<std::string> lines = run.ActionLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "not sent: the package carries no Binary row KPXBridge.dll");
    EXPECT_FALSE(FileExists(sdktest::DataFolder() + L"\\sessions.jsonl"));
    EXPECT_EQ(LeftInPrivateFolders(scratch.TempFolder()), std::set<std::wstring>{});
}

// The owner moved the temporary folder behind a link: the action makes its
// private folder where the link leads and reports as from a plain one.
TEST_F(MsiPackageTest, ReportsFromATemporaryFolderItsOwnerMovedBehindALink) {
    if (!CanPlantUnixLinks()) GTEST_SKIP() << "needs Wine and the Unix ln";
    LinkedFolder linked(scratch.Root() + L"\\linked", scratch.Root() + L"\\moved");
    ASSERT_TRUE(linked.planted());
    ASSERT_TRUE(CreateDirectoryW((linked.Target() + L"\\Temp").c_str(), nullptr));
    scratch.SetTempFolder(linked.Link() + L"\\Temp");
    const InstallRun run = Run(L"/i", {}, L"install");
    EXPECT_EQ(run.exitCode, 0u);
    const std::vector<std::string> lines = run.ActionLines();
    ASSERT_GE(lines.size(), 3u) << "the action did not run";
    EXPECT_EQ(lines[1].rfind("files in " + Utf8(scratch.TempFolder()) + "VKTUtil-", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "sent");
    // As from a plain folder: removed, but for GCC's runtime DLLs.
    EXPECT_EQ(lines.size(), RuntimeDlls().empty() ? 3u : 4u);
    EXPECT_EQ(LeftInPrivateFolders(scratch.TempFolder()), RuntimeDlls());
}

// The log's lines are message templates in which "[Name]" would be replaced
// by a property's value: a product named with brackets is logged and sent as
// it is.
TEST_F(MsiPackageTest, TextsWithBracketsReachTheLogAsTheyAre) {
    ChangePackage(
        L"UPDATE `Property` SET `Value` = 'Example [ProductVersion] [1]' WHERE `Property` = 'ProductName'");
    const InstallRun run = Run(L"/i", {}, L"install");
    EXPECT_EQ(run.exitCode, 0u);
    const std::vector<std::string> lines = run.ActionLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "reporting Example [ProductVersion] [1] as success");
    const auto sessions = Sessions();
    ASSERT_EQ(sessions.size(), 2u);
    const std::vector<SentEvent> events = EventsOfSession(sessions[0].at("session_id"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].attributes.at("a.product.name"), "Example [ProductVersion] [1]");
}

// The same package with an action DLL built without ReportActions.def: its
// __stdcall functions are exported as "ReportSuccess@4", msiexec does not
// find "ReportSuccess", and Wine still logs the action as ended with success.
// The installation looks complete; only the missing lines and events tell,
// and the checks above look for both.
TEST_F(MsiPackageTest, AnActionExportedWithItsStdcallDecorationDoesNotRun) {
    ASSERT_TRUE(
        CopyFileW((BinaryFolder() + L"examples\\msi\\DecoratedActions.msi").c_str(), package.c_str(), FALSE));
    const InstallRun run = Run(L"/i", {}, L"install");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(FileExists(kProductFolder + L"\\Readme.txt"));
    EXPECT_EQ(run.StartedReports(), std::vector<std::string>{"ReportSuccess"});
    bool endedWithSuccess = false;
    for (const auto& line : run.log) {
        if (line.rfind("Action ended ", 0) == 0 &&
            line.find(": ReportSuccess. Return value 1.") != std::string::npos)
            endedWithSuccess = true;
    }
    EXPECT_TRUE(endedWithSuccess);
    EXPECT_EQ(run.ActionLines(), std::vector<std::string>{});
    EXPECT_FALSE(FileExists(sdktest::DataFolder() + L"\\sessions.jsonl"));
}

// msiexec finds an action by the plain name in the package's DllEntry column.
TEST(MsiActionDllTest, ExportsEveryActionUnderItsPlainName) {
    const HMODULE actions = LoadLibraryW((BinaryFolder() + L"VKTUtilMsiActions.dll").c_str());
    ASSERT_NE(actions, nullptr) << GetLastError();
    for (const char* name :
         {"ReportSuccess", "ReportFailure", "ReportCancel", "FailOnPurpose", "CancelOnPurpose"}) {
        EXPECT_NE(GetProcAddress(actions, name), nullptr) << name;
    }
    FreeLibrary(actions);
}
