// Faults the installer's run can meet: an exception out of each SDK operation
// in turn, through every export that uses it, and a hostile environment (a
// held log file, no temporary folder, no writable application-data folder,
// no readable whitelist, no usable configuration file).
#include <windows.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExportSweep.h"
#include "KPXBridgeTesting.h"
#include "Win32Handle.h"

namespace {

// Every SDK free function and facet operation the library calls, as the
// journal names them.
const char* const kSdkOperations[] = {
    "SetInstallerMode",
    "Initialize",
    "TrackEvent",
    "UnInitialize",
    "GetDeviceID",
    "OnCrash",
    "Component::SetComponentType",
    "Component::SetComponentName",
    "Component::SetComponentAttribute",
    "Component::RemoveComponentAttribute",
    "Component::GetComponentJson",
    "Base::operator=",
    "Core::SetType",
    "Core::SetScope",
    "Core::GetFacetByName",
    "Core::Build",
};

// Every whitelist.xml below the application-data folder.
std::vector<std::filesystem::path> StagedCopies(const std::wstring& appData) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(appData, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename() == L"whitelist.xml") found.push_back(it->path());
    }
    return found;
}

const wchar_t kInitializeFailed[] = L"End: VKT Initialization Failed as whitelist.xml could not be copied.;";

class SdkFaultSweep : public ExportSweepTest {
protected:
    // Initialize reaches the SDK only while no session is open; every other
    // export is called in the middle of a run.
    void EnterPhaseFor(const ExportedCall& call) {
        EnterPhase(call.name == "Initialize" ? Phase::BeforeInitialize : Phase::DuringSession);
    }

    // Calls the export with the next call of operation failing. Returns
    // whether the fault was taken by the call.
    bool CallWithFault(const ExportedCall& call, const ExportArgs& args, const std::string& operation) {
        sdktest::FailNext(operation);
        bool threw = false;
        try {
            call.invoke(args);
        } catch (const std::runtime_error& error) {
            threw = true;
            EXPECT_EQ(std::string(error.what()), "injected fault in " + operation);
        } catch (...) {
            threw = true;
            ADD_FAILURE() << "an exception other than the injected one";
        }
        sdktest::FailNext("");  // cancels the fault when the call never reached the operation
        const bool reached = !CallsOf(operation).empty();
        EXPECT_EQ(threw, reached) << (reached ? "the SDK's exception did not reach the caller"
                                              : "threw without reaching the operation");
        ExpectLiveObjectsMatchState();
        return reached;
    }

    // The same call once more, from whatever state the fault left: it
    // completes, gives its result and sends its events.
    void ExpectNextCallWorks(const ExportedCall& call, const ExportArgs& args) {
        ForgetSdkCalls();
        const CallResult expected = call.expected(args);
        const std::size_t expectedEvents = ExpectedEvents(call);
        CallResult result;
        EXPECT_NO_THROW(result = call.invoke(args)) << "the next call";
        if (expected) {
            EXPECT_EQ(result, expected) << "the next call";
        }
        EXPECT_EQ(CallsOf("TrackEvent").size(), expectedEvents) << "the next call";
        ExpectLiveObjectsMatchState();
        EXPECT_EQ(EventFileEvents(), expectedEvents) << "the next call";
    }
};

TEST_F(SdkFaultSweep, AFaultInEachSdkOperationReachesTheCallerAndTheNextCallWorks) {
    std::map<std::string, int> exportsReaching;
    for (const std::string operation : kSdkOperations) {
        // A call that did not take the fault has only run twice as usual, so
        // the next export can follow in the same session; a fault, or a move
        // to another phase, is followed by a fresh start.
        bool fresh = false;
        for (const ExportedCall& call : ExportedCalls()) {
            SCOPED_TRACE(operation + " failing in " + call.name);
            if (!fresh || ChangesPhase(call)) EnterPhaseFor(call);
            if (HasFatalFailure()) return;
            const ExportArgs args = DefaultArguments(call, whitelist.c_str());
            const bool reached = CallWithFault(call, args, operation);
            if (reached) ++exportsReaching[operation];
            ExpectNextCallWorks(call, args);
            fresh = !reached && !ChangesPhase(call);
        }
        EXPECT_GT(exportsReaching[operation], 0) << operation << " is reached by no export";
    }
}

// A fault in the SDK's Initialize keeps what the steps before it did (the log
// opened, its first line written) and nothing of a session: no id, no setup
// waypoint, nothing staged. The next Initialize then opens one in full.
TEST_F(SdkFaultSweep, InitializeFailingInTheSdkKeepsTheEarlierStepsOnly) {
    ResetState();
    sdktest::FailNext("Initialize");
    EXPECT_THROW(VKTUtil::Initialize(whitelist.c_str(), true), std::runtime_error);
    EXPECT_EQ(TelemetryState.sessionId.size(), 0u);
    EXPECT_EQ(TelemetryState.setupWaypoint, nullptr);
    EXPECT_TRUE(StagedCopies(scratch.AppDataFolder()).empty());
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"Start: Initialize VKT;"}));
    ExpectLiveObjectsMatchState();

    EXPECT_TRUE(VKTUtil::Initialize(whitelist.c_str(), true));
    EXPECT_NE(TelemetryState.sessionId.size(), 0u);
    EXPECT_NE(TelemetryState.setupWaypoint, nullptr);
    EXPECT_EQ(StagedCopies(scratch.AppDataFolder()).size(), 1u);
}

// --- The environment ---------------------------------------------------------

class EnvironmentFault : public SessionTest {
protected:
    // One whole run with logging on: Initialize's result, then an interface
    // event, a setup attribute and Destroy, which must all work.
    bool RunSession(const wchar_t* whitelistPath) {
        const bool initialized = VKTUtil::Initialize(whitelistPath, true);
        EXPECT_FALSE(SessionIdFromSdk().empty()) << "the session is open whatever staging gave";
        VKTUtil::wpPageInit(L"Welcome");
        EXPECT_TRUE(VKTUtil::AddAttributeToSetup(L"a.mode", L"silent"));
        VKTUtil::Destroy();
        const auto events = TrackedEvents();
        EXPECT_EQ(events.size(), 2u);
        if (events.size() == 2u) {
            EXPECT_EQ(events[0].name(), "wp.page");
            EXPECT_EQ(events[1].name(), "wp.setup");
            EXPECT_EQ(events[1].attributes().at("a.mode"), "silent");
        }
        EXPECT_EQ(CallsOf("UnInitialize").size(), 1u);
        EXPECT_TRUE(SessionIdFromSdk().empty());
        return initialized;
    }

    std::wstring LogPath() const { return scratch.TempFolder() + L"Setup_VKT.log"; }

    static UniqueFile HoldWithoutSharing(const std::wstring& path) {
        return UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    }
};

TEST_F(EnvironmentFault, LogFileHeldByAnotherHandleGivesNoLogAndASuccessfulRun) {
    scratch.WriteFile(LogPath(), "an earlier run's log");
    UniqueFile holder = HoldWithoutSharing(LogPath());
    ASSERT_TRUE(holder);

    EXPECT_TRUE(RunSession(whitelist.c_str()));
    EXPECT_EQ(TelemetryState.logFile, INVALID_HANDLE_VALUE);

    holder.reset();
    EXPECT_EQ(ReadFileBytes(LogPath()), "an earlier run's log") << "neither truncated nor written";
}

TEST_F(EnvironmentFault, MissingTemporaryFolderGivesNoLogAndASuccessfulRun) {
    // The fixture puts TMP and TEMP back when it ends.
    const std::wstring missing = scratch.Root() + L"\\no-such-temp\\";
    SetEnvironmentVariableW(L"TMP", missing.c_str());
    SetEnvironmentVariableW(L"TEMP", missing.c_str());

    EXPECT_TRUE(RunSession(whitelist.c_str()));

    EXPECT_EQ(TelemetryState.logFile, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FileExists(missing)) << "the library creates no temporary folder";
    EXPECT_FALSE(FileExists(scratch.WorkFolder() + L"\\Setup_VKT.log")) << "nor a log elsewhere";
    EXPECT_FALSE(FileExists(LogPath()));
}

TEST_F(EnvironmentFault, UnwritableApplicationDataFolderFailsInitializeButNotTheRun) {
    // A regular file where a folder level should be: no folder below it can
    // ever be created. The fixture restores the variable.
    const std::wstring blocker = scratch.WriteFile(L"blocker", "a regular file");
    SetEnvironmentVariableW(L"VKT_APPDATA_ROOT", (blocker + L"\\appdata").c_str());

    EXPECT_FALSE(RunSession(whitelist.c_str()));

    const std::vector<std::wstring> log = Log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[3], kInitializeFailed);
    EXPECT_EQ(ReadFileBytes(blocker), "a regular file");
    EXPECT_STRNE(VKTUtil::GetDeviceId(), L"") << "a device id even without the SDK's folder";
}

TEST_F(EnvironmentFault, MissingOrUnreadableWhitelistFailsInitializeButNotTheRun) {
    const std::wstring folder = scratch.Root() + L"\\a-folder";
    std::filesystem::create_directories(folder);
    const struct {
        const char* name;
        std::wstring path;
        bool hold;
    } cases[] = {
        {"missing", scratch.Root() + L"\\no-such-whitelist.xml", false},
        {"held without sharing", whitelist, true},
        {"a folder", folder, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sdktest::ClearJournal();
        UniqueFile holder = c.hold ? HoldWithoutSharing(c.path) : UniqueFile();
        ASSERT_EQ(static_cast<bool>(holder), c.hold);

        EXPECT_FALSE(RunSession(c.path.c_str()));

        const std::vector<std::wstring> log = Log();
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(log[3], kInitializeFailed);
        EXPECT_TRUE(StagedCopies(scratch.AppDataFolder()).empty());
    }
}

TEST_F(EnvironmentFault, MissingOrBrokenConfigurationGivesEmptyValuesAndAWorkingRun) {
    // The record of the loaded library is put back however the test ends.
    struct ConfigRestore {
        InstallerConfig saved = TelemetryState.config;
        ~ConfigRestore() { TelemetryState.config = saved; }
    } restore;

    const std::wstring configPath = scratch.WorkFolder() + L"\\kpxconfig.xml";
    const std::string complete =
        "<kpxconfig><value1>a</value1><value2>b</value2><value3>c</value3><value4>d</value4>"
        "<value5>e</value5></kpxconfig>";
    const struct {
        const char* name;
        const char* bytes;  // null: no file
        bool hold;
    } cases[] = {
        {"missing", nullptr, false},
        {"empty", "", false},
        {"not well-formed", "<kpxconfig><value1>a</value1><value2>", false},
        {"not XML at all", "just text, no markup", false},
        {"held without sharing", complete.c_str(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(configPath.c_str());
        if (c.bytes) scratch.WriteFile(configPath, c.bytes);
        UniqueFile holder = c.hold ? HoldWithoutSharing(configPath) : UniqueFile();
        ASSERT_EQ(static_cast<bool>(holder), c.hold);

        const InstallerConfig config;  // reads "<current directory>\kpxconfig.xml"

        EXPECT_EQ(KpxTesting::LiveConfigs(), 0);
        EXPECT_EQ(config.configValue1 + config.configValue2 + config.configValue3 + config.configValue4 +
                      config.configValue5,
                  "");

        // A run with those values: five empty texts to the SDK, and the
        // whitelist staged in a folder of empty levels.
        TelemetryState.config = config;
        sdktest::ClearJournal();
        EXPECT_TRUE(RunSession(whitelist.c_str()));
        const auto initialize = CallsOf("Initialize");
        ASSERT_EQ(initialize.size(), 1u);
        EXPECT_EQ(std::vector<std::string>(initialize[0].args.begin(), initialize[0].args.begin() + 5),
                  std::vector<std::string>(5, ""));
        EXPECT_EQ(ReadFileBytes(scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\whitelist.xml"),
                  "<whitelist/>");
    }
}

}  // namespace
