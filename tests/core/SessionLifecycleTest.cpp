/*
 * Runs whole sessions through VKTUtil, from Initialize over added attributes to Destroy or
 * OnCrash, and checks the calls left in the SDK journal and the lines left in the log. The session
 * id, the waypoints and the log handle sit in the global TelemetryState, which the fixture clears
 * after a test so that the next one begins without a session. Tests that count calls clear the
 * journal right before the step in question, so the counts cover that step alone. Log() closes the
 * log in order to read it, so a test that wants later lines has to open it again itself.
 */
#include <climits>
#include <functional>
#include <stdexcept>

#include "SessionFixture.h"
#include "VktSDKTesting.h"

using Lines = std::vector<std::wstring>;

// The complete log is compared, so an extra, missing or moved line fails. CommitProducts() is
// logged even when there are no products, while the solution-over-error commit is logged only when
// that waypoint exists.
TEST_F(SessionTest, FullRunLogsInitializeAndDestroyInOrder) {
    struct Case {
        const char* label;
        bool withSolutionOverError;
        Lines expected;
    } cases[] = {
        {"without solution over error",
         false,
         {L"Start: Initialize VKT;", L"SETUP;a.setup;0;", L"WayPoint created;", L"End: VKT Initialization Succeeded;",
          L"Destroy;", L"CommitSetupWaypoint;", L"CommitProducts();"}},
        {"with solution over error",
         true,
         {L"Start: Initialize VKT;", L"SETUP;a.setup;0;", L"WayPoint created;", L"End: VKT Initialization Succeeded;",
          L"wp.solution.over.error;a.solution;retry;", L"Destroy;", L"CommitSetupWaypoint;", L"CommitProducts();",
          L"CommitSolutionOverErrorWaypoint;"}},
    };
    // Both runs share one scratch folder and the second expects only its own lines, so Initialize
    // with logging on has to start the log file empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), true));
        if (c.withSolutionOverError) VKTUtil::AddSolutionOverErrorAttribute(L"a.solution", L"retry");
        VKTUtil::Destroy();
        // Destroy itself releases the log: it is read without closing it here.
        EXPECT_EQ(TelemetryState.logFile, INVALID_HANDLE_VALUE);
        EXPECT_EQ(LogLines(scratch.TempFolder()), c.expected);
    }
}

// A commit writes its line only once its waypoint has been sent: a send that
// throws leaves no such line, and Destroy stops there, the session still open.
// A second Destroy then ends the run.
TEST_F(SessionTest, CommitThatFailsToSendWritesNoCommitLine) {
    // Destroy sends the setup waypoint first, so it has to go before another waypoint can be the
    // first to fail. The pointer is nulled because the state record still holds it, and both
    // Destroy and DropWaypoints would otherwise work on a deleted object.
    const auto dropSetupWaypoint = [] {
        delete TelemetryState.setupWaypoint;
        TelemetryState.setupWaypoint = nullptr;
    };
    // destroyLog holds what Destroy writes up to the failing send. In the third case the product
    // step has nothing to send, so its line is already there when the solution-over-error waypoint
    // fails.
    struct Case {
        const char* label;
        std::function<void()> arrange;  // leaves the failing waypoint the first to be sent
        const char* failing;
        Lines destroyLog;
    } cases[] = {
        {"setup waypoint", [] {}, "wp.setup", {L"Destroy;"}},
        {"product waypoint",
         [&] {
             // Without the setup waypoint, the product waypoint that this call creates is the
             // first that Destroy sends.
             dropSetupWaypoint();
             VKTUtil::AddNRData(L"Studio", L"a.product.size", 1);
         },
         "wp.product",
         {L"Destroy;"}},
        {"solution-over-error waypoint",
         [&] {
             dropSetupWaypoint();
             VKTUtil::AddSolutionOverErrorAttribute(L"a.solution", L"retry");
         },
         "wp.solution.over.error",
         {L"Destroy;", L"CommitProducts();"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), true));
        c.arrange();
        // The count is taken only to show later that logging worked before the reopening. Log()
        // has closed the file, so the field goes back to the no-file value before OpenSetupLog.
        const std::size_t linesBefore = Log().size();
        TelemetryState.logFile = INVALID_HANDLE_VALUE;
        OpenSetupLog();  // reopened (and emptied) so that only Destroy's lines follow
        sdktest::ClearJournal();

        // The failure is armed for one call only. The journal still records the failed attempt,
        // which is how the waypoint's name can be read below.
        sdktest::FailNext("TrackEvent");
        EXPECT_THROW(VKTUtil::Destroy(), std::runtime_error);
        const auto attempts = TrackedEvents();
        ASSERT_EQ(attempts.size(), 1u);
        EXPECT_EQ(attempts[0].name(), c.failing);
        // No UnInitialize call means that the exception left Destroy before it could close the SDK
        // session.
        EXPECT_TRUE(CallsOf("UnInitialize").empty());
        EXPECT_GT(linesBefore, 0u);
        EXPECT_EQ(Log(), c.destroyLog);

        // Nothing is armed any more, so this Destroy gets through all its steps and closes the
        // session exactly once.
        VKTUtil::Destroy();
        EXPECT_EQ(CallsOf("UnInitialize").size(), 1u);
        EXPECT_EQ(SessionIdFromSdk(), "");
        // Destroy keeps the waypoints in the state record, so they are dropped by hand before the
        // next case.
        TelemetryState.DropWaypoints();
        sdktest::Reset();
    }
}

// The products are added as beta, then Alpha, but are sent as alpha, then beta: the order is that
// of the product table, not of the calls, and the name is sent in lower case.
TEST_F(SessionTest, DestroySendsSetupProductsInTableOrderThenSolutionOverError) {
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    // The id is kept now because Destroy empties it, and the events have to be compared with the
    // id they were sent under.
    const std::string session = SessionIdFromSdk();
    ASSERT_FALSE(session.empty());
    VKTUtil::AddSolutionOverErrorAttribute(L"a.solution", L"reboot");
    VKTUtil::AddContent(L"beta", L"content", L"path");
    VKTUtil::AddContent(L"Alpha", L"content", L"path");
    sdktest::ClearJournal();

    VKTUtil::Destroy();
    const auto events = TrackedEvents();
    ASSERT_EQ(events.size(), 4u);
    const char* names[] = {"wp.setup", "wp.product", "wp.product", "wp.solution.over.error"};
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].name(), names[i]);
        EXPECT_EQ(events[i].type(), 9);
        EXPECT_EQ(events[i].scope(), 37);
        EXPECT_EQ(events[i].sessionId, session);
    }
    EXPECT_EQ(events[0].attributes().at("a.setup"), "0");
    EXPECT_EQ(events[1].attributes().at("a.product.name"), "alpha");
    EXPECT_EQ(events[2].attributes().at("a.product.name"), "beta");
    EXPECT_EQ(events[3].attributes().at("a.solution"), "reboot");
    ASSERT_EQ(CallsOf("UnInitialize").size(), 1u);
    // UnInitialize gets the real id although the state's id is empty afterwards, so Destroy may
    // clear it only after this call.
    EXPECT_EQ(CallsOf("UnInitialize")[0].args, std::vector<std::string>{session});
    // The SDK session has to be closed after the last event, or the remaining waypoints would be
    // sent into a closed session.
    EXPECT_EQ(CallSequence({"TrackEvent", "UnInitialize"}).back(), "UnInitialize");
    EXPECT_EQ(SessionIdFromSdk(), "");

    // A second Destroy sends them all again, now under the empty id.
    sdktest::ClearJournal();
    VKTUtil::Destroy();
    const auto again = TrackedEvents();
    ASSERT_EQ(again.size(), 4u);
    for (const auto& event : again) EXPECT_EQ(event.sessionId, "");
    EXPECT_EQ(CallsOf("UnInitialize").at(0).args, std::vector<std::string>{""});
}

// Staging fails after the SDK session has been opened, so a caller that gets false still has an
// open session and needs Destroy to end it.
TEST_F(SessionTest, FailedStagingReturnsFalseButLeavesTheSessionOpen) {
    const std::wstring missing = scratch.Root() + L"\\no-such-whitelist.xml";
    // The null path is cast so that both list elements have the same type. The second turn can
    // initialize afresh because the first one ends with Destroy.
    for (const wchar_t* path : {missing.c_str(), static_cast<const wchar_t*>(nullptr)}) {
        SCOPED_TRACE(path ? "missing file" : "null path");
        EXPECT_FALSE(VKTUtil::Initialize(path, true));
        EXPECT_FALSE(SessionIdFromSdk().empty());
        const Lines log = Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), L"End: VKT Initialization Failed as whitelist.xml could not be copied.;");
        sdktest::ClearJournal();
        VKTUtil::Destroy();
        const auto events = TrackedEvents();
        // The setup waypoint exists in spite of the failed copy, so it is sent as in a successful
        // run.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name(), "wp.setup");
        EXPECT_EQ(CallsOf("UnInitialize").size(), 1u);
    }
}

TEST_F(SessionTest, InitializeWhileOpenDropsEverythingAndCallsNoSdk) {
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), true));
    // With n live facets here, the two waypoints added next raise the count, and the second
    // Initialize has to bring it down to n - 1, which also accounts for the setup waypoint.
    const long facetsWithSetupOnly = sdktest::Live().facets;
    VKTUtil::AddSolutionOverErrorAttribute(L"a.solution", L"x");
    VKTUtil::AddContent(L"p", L"c", L"d");
    sdktest::ClearJournal();

    // An open session makes Initialize return true, yet it does not replace the setup waypoint it
    // drops. Attributes added afterwards are therefore refused.
    EXPECT_TRUE(VKTUtil::Initialize(whitelist.c_str(), true));
    EXPECT_TRUE(CallsOf("SetInstallerMode").empty());
    EXPECT_TRUE(CallsOf("Initialize").empty());
    // The dropped waypoints are released, the setup waypoint among them.
    EXPECT_EQ(sdktest::Live().facets, facetsWithSetupOnly - 1);
    EXPECT_FALSE(VKTUtil::AddAttributeToSetup(L"a.late", L"1"));
    // The earlier log handle was closed, so the second run is logged.
    EXPECT_EQ(Log(), (Lines{L"session id non-null. VKT already initialized;"}));

    // With all waypoints gone Destroy has nothing to send, but it still clears the session id.
    // That is what lets the next Initialize open a real session with a new setup waypoint.
    VKTUtil::Destroy();
    EXPECT_TRUE(TrackedEvents().empty());
    EXPECT_FALSE(VKTUtil::AddAttributeToSetup(L"a.late", L"1"));
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    EXPECT_TRUE(VKTUtil::AddAttributeToSetup(L"a.late", L"1"));
}

// Initialize has already set a.setup to 0, and the later 1 replaces it, just as "second" replaces
// "first" in a.text. INT_MIN is included because its absolute value does not fit an int, which
// breaks a conversion that negates first.
TEST_F(SessionTest, SetupAttributesAccumulateWithDecimalTextAndOneValuePerName) {
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), true));
    EXPECT_TRUE(VKTUtil::AddAttributeToSetup(L"a.zero", 0));
    EXPECT_TRUE(VKTUtil::AddAttributeToSetup(L"a.negative", -7));
    EXPECT_TRUE(VKTUtil::AddAttributeToSetup(L"a.smallest", INT_MIN));
    EXPECT_TRUE(VKTUtil::AddAttributeToSetup(L"a.setup", 1));
    EXPECT_TRUE(VKTUtil::AddAttributeToSetup(L"a.text", L"first"));
    EXPECT_TRUE(VKTUtil::AddAttributeToSetup(L"a.text", L"second"));
    EXPECT_TRUE(VKTUtil::AddSolutionOverErrorAttribute(L"a.code", -7));
    sdktest::ClearJournal();
    VKTUtil::Destroy();

    const auto events = TrackedEvents();
    ASSERT_EQ(events.size(), 2u);
    // The attributes are compared as a sorted map, so the order in which they were added plays no
    // part.
    EXPECT_EQ(events[0].attributes(), (std::map<std::string, std::string>{{"a.negative", "-7"},
                                                                          {"a.setup", "1"},
                                                                          {"a.smallest", "-2147483648"},
                                                                          {"a.text", "second"},
                                                                          {"a.zero", "0"}}));
    EXPECT_EQ(events[1].attributes(), (std::map<std::string, std::string>{{"a.code", "-7"}}));
    const Lines log = Log();
    // Only the presence of these lines is checked, not their order or what else was logged.
    for (const wchar_t* line : {L"SETUP;a.zero;0;", L"SETUP;a.negative;-7;", L"SETUP;a.smallest;-2147483648;",
                                L"SETUP;a.setup;1;", L"wp.solution.over.error;a.code;-7;"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << Utf8(line);
    }
}

// Without a setup waypoint both overloads return false, and the journal shows that the SDK was not
// called at all.
TEST_F(SessionTest, SetupAttributeBeforeInitializeIsRefusedWithoutTrace) {
    EXPECT_FALSE(VKTUtil::AddAttributeToSetup(L"a.early", L"1"));
    EXPECT_FALSE(VKTUtil::AddAttributeToSetup(L"a.early", 1));
    EXPECT_TRUE(sdktest::Journal().empty());
    // A solution-over-error waypoint made before Initialize is dropped unsent.
    EXPECT_TRUE(VKTUtil::AddSolutionOverErrorAttribute(L"a.early", L"1"));
    // Initialize discards the waypoint left from before the session, so Destroy has only the new
    // setup waypoint to send.
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    sdktest::ClearJournal();
    VKTUtil::Destroy();
    ASSERT_EQ(TrackedEvents().size(), 1u);
    EXPECT_EQ(TrackedEvents()[0].name(), "wp.setup");
}

// Phases 3 and -1 lie outside the named ones. They still send one event each, with an empty name,
// instead of being dropped.
TEST_F(SessionTest, SetupPhasesSendTheirNamesWithCommitScopeAndNoLogLine) {
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), true));
    struct Case {
        int phase;
        bool begin;
        const char* name;
    } cases[] = {
        {0, true, "wp.setup.initialization.begin"}, {0, false, "wp.setup.initialization.end"},
        {1, true, "wp.setup.configuration.begin"},  {1, false, "wp.setup.configuration.end"},
        {2, true, "wp.setup.installation.begin"},   {2, false, "wp.setup.installation.end"},
        {3, true, ""},                              {-1, false, ""},
    };
    const size_t linesBefore = Log().size();
    TelemetryState.logFile = INVALID_HANDLE_VALUE;
    OpenSetupLog();  // reopened (and emptied) so later lines would show
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdktest::ClearJournal();
        VKTUtil::wpSetupPhase(static_cast<VKTUtil::eSetupPhase>(c.phase), c.begin);
        const auto events = TrackedEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name(), c.name);
        EXPECT_EQ(events[0].scope(), 37);
        EXPECT_TRUE(events[0].attributes().empty());
        EXPECT_EQ(events[0].sessionId, SessionIdFromSdk());
    }
    // Shows that the log did receive lines before the reopening, so the empty log below means
    // silence from wpSetupPhase and not a log that never worked.
    EXPECT_GT(linesBefore, 0u);
    EXPECT_TRUE(Log().empty());
}

TEST_F(SessionTest, OnCrashReportsTheCrashThenDestroys) {
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), true));
    const std::string session = SessionIdFromSdk();
    sdktest::ClearJournal();
    // OnCrash runs Destroy itself: the single tracked event is the setup waypoint, and the session
    // is closed without a further call.
    VKTUtil::OnCrash();

    EXPECT_EQ(CallSequence({"OnCrash", "TrackEvent", "UnInitialize"}),
              (std::vector<std::string>{"OnCrash", "TrackEvent", "UnInitialize"}));
    EXPECT_EQ(CallsOf("OnCrash").at(0).args, (std::vector<std::string>{session, "0", "0", "0", ""}));
    EXPECT_EQ(SessionIdFromSdk(), "");
    const Lines log = Log();
    // Stepping back four lines stays within the log, since Initialize alone has written four
    // before OnCrash adds its own.
    const Lines tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (Lines{L"OnCrash;", L"Destroy;", L"CommitSetupWaypoint;", L"CommitProducts();"}));
}

TEST_F(SessionTest, SessionIdIsEmptyOutsideASessionAndTheSdksWithin) {
    EXPECT_EQ(SessionIdFromSdk(), "");
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    ASSERT_EQ(CallsOf("Initialize").size(), 1u);
    EXPECT_EQ(SessionIdFromSdk(), TelemetryState.sessionId.c_str());
    EXPECT_EQ(SessionIdFromSdk().size(), 36u);
    VKTUtil::Destroy();
    EXPECT_EQ(SessionIdFromSdk(), "");
}

// No session is opened here: the device id can be asked for without Initialize.
TEST_F(SessionTest, DeviceIdTextLivesUntilTheSdkReportsAnotherId) {
    const wchar_t* first = VKTUtil::GetDeviceId();
    ASSERT_NE(first, nullptr);
    const std::wstring copy = first;
    EXPECT_EQ(copy.size(), 36u);
    // An installer may keep the pointer: a second call must not free it.
    const wchar_t* second = VKTUtil::GetDeviceId();
    // The pointers themselves are compared, since equal text at a new address would mean that the
    // first buffer had been replaced.
    EXPECT_EQ(second, first);
    EXPECT_EQ(std::wstring(first), copy);
    // The SDK is asked on each call. The kept text only saves the pointer, not the query.
    EXPECT_EQ(CallsOf("GetDeviceID").size(), 2u);

    // Another id from the SDK replaces the text.
    scratch.WriteFile(scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\device.id", "other-device");
    // The new text may take the place of the old one, so first must not be read from here on.
    EXPECT_STREQ(VKTUtil::GetDeviceId(), L"other-device");
}

TEST_F(SessionTest, ConfigurationValuesReachTheSdkInOrder) {
    // The record of the loaded library is put back however the test ends.
    struct ConfigRestore {
        // The copy is taken when restore is constructed, so the object has to be declared before
        // the first value is changed.
        InstallerConfig saved = TelemetryState.config;
        ~ConfigRestore() { TelemetryState.config = saved; }
    } restore;
    TelemetryState.config.configValue1 = "one";
    TelemetryState.config.configValue2 = "two";
    TelemetryState.config.configValue3 = "three";
    TelemetryState.config.configValue4 = "four";
    TelemetryState.config.configValue5 = "f\xC3\xBCnf";

    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    const auto calls = CallsOf("Initialize");
    ASSERT_EQ(calls.size(), 1u);
    // Only the first five arguments are the configuration values. The last holds the bytes C3 BC,
    // which have to arrive unchanged.
    EXPECT_EQ(std::vector<std::string>(calls[0].args.begin(), calls[0].args.begin() + 5),
              (std::vector<std::string>{"one", "two", "three", "four", "f\xC3\xBCnf"}));
    // The installer mode has to be set before the SDK is initialized, so the order is pinned as
    // well as the calls.
    EXPECT_EQ(CallSequence({"SetInstallerMode", "Initialize"}),
              (std::vector<std::string>{"SetInstallerMode", "Initialize"}));
}
