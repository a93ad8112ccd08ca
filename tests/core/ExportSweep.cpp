/*
 * Describes the VKTUtil exports as a table and supplies the fixture for running any of them in a
 * chosen phase of the session. A row holds the parameter kinds, how many events the call sends, a
 * thunk that makes the call and a function that predicts its result. DefaultArguments turns the
 * kinds into values, and EnterPhase brings the global TelemetryState to the wanted point and
 * clears the SDK's records. After a call, ExpectedEvents and EventFileEvents give the two event
 * counts to compare, while ExpectLiveObjectsMatchState checks that the live SDK objects are those
 * the state should hold. Predictions read the current state, so the moment they are evaluated
 * matters.
 */
#include "ExportSweep.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "EventScopes.h"

namespace {

namespace sdk = Kestrova::VKTDesktopSDK;
using K = ParamKind;
using Core = EventScopes::Core;

// Matches the thunks wrapped by Void, which also return nullopt, so prediction and outcome agree
// for exports without a return value.
CallResult NoResult(const ExportArgs&) { return std::nullopt; }
CallResult AlwaysTrue(const ExportArgs&) { return true; }
// Reads the state when called, not when the table is built, so the same row predicts true with a
// setup waypoint held and false without one.
CallResult SetupWaypointHeld(const ExportArgs&) { return TelemetryState.setupWaypoint != nullptr; }
// A null product is refused or taken as empty, as the implementer chose; any
// other product always finds or gets its waypoint.
CallResult TrueUnlessNullProduct(const ExportArgs& a) {
    // CallResult is spelled out because a plain true and std::nullopt have no common type for the
    // conditional operator.
    return a.Text(0) != nullptr ? CallResult(true) : std::nullopt;
}
// Staging fails for any path but the fixture's whitelist; with a session open
// nothing is staged and the result is true.
CallResult InitializeResult(const ExportArgs& a) {
    return TelemetryState.sessionId.size() != 0 || a.Text(0) == a.whitelist;
}

// Enum arguments travel as plain ints, read with Int(); these two turn them back into the enum at
// the point of the call.
VKTUtil::buttonType Button(int value) { return static_cast<VKTUtil::buttonType>(value); }
VKTUtil::eSetupPhase SetupPhase(int value) { return static_cast<VKTUtil::eSetupPhase>(value); }

// Wraps an export that returns nothing.
template <typename Call>
std::function<CallResult(const ExportArgs&)> Void(Call call) {
    // Captures the callable by value, since the returned function is stored in the table and
    // outlives Void's parameter.
    return [call](const ExportArgs& a) -> CallResult {
        call(a);
        return std::nullopt;
    };
}

// The index in each accessor must match the position in the row's list of kinds, because
// DefaultArguments fills the values in that order. DownloadError lists Text, Text, ULong, Bool and
// so reads Text(0), Text(1), ULong(2), Bool(3). Overloads get a row each, told apart by the suffix
// in the name; the accessor used, Text or Int, selects the overload. ChangesPhase looks for the
// name "Initialize", so that one cannot be reworded alone.
std::vector<ExportedCall> MakeTable() {
    using V = VKTUtil;
    using A = const ExportArgs&;
    return {
        // Session lifecycle and the event road.
        {"Initialize",
         {K::WhitelistPath, K::Bool},
         Sends::Nothing,
         [](A a) -> CallResult { return V::Initialize(a.Text(0), a.Bool(1)); },
         InitializeResult},
        {"Destroy", {}, Sends::HeldWaypoints, Void([](A) { V::Destroy(); }), NoResult},
        {"GetSessionId",
         {},
         Sends::Nothing,
         [](A) -> CallResult {
             // Compares the text, not the pointers. Without a session both sides are empty, so the
             // result is still expected to be true.
             return std::string(V::GetSessionId().c_str()) == TelemetryState.sessionId.c_str();
         },
         AlwaysTrue},
        {"GetDeviceId",
         {},
         Sends::Nothing,
         [](A) -> CallResult {
             // Reduces the id to "there is one", as its value depends on the machine; a null
             // pointer is tested first so that it is never dereferenced.
             const wchar_t* id = V::GetDeviceId();
             return id != nullptr && *id != L'\0';
         },
         AlwaysTrue},
        {"OnCrash", {}, Sends::HeldWaypoints, Void([](A) { V::OnCrash(); }), NoResult},
        // Neither the session handle nor the default-constructed component
        // makes a journalled SDK call.
        {"SendComponentEvent",
         {K::Text, K::CoreType, K::CoreScope},
         Sends::OneEvent,
         Void([](A a) {
             // Both locals are destroyed before the thunk returns, so live counts taken after the
             // call do not include them.
             VKTString session;
             session.SetStringW(a.Text(0));
             Facet::Component component;
             V::SendComponentEvent(session, component, static_cast<Core::Type>(a.Int(1)),
                                   static_cast<Core::Scope>(a.Int(2)));
         }),
         NoResult},

        // Setup and solution-over-error waypoints, set-up phases.
        {"AddAttributeToSetup(text)",
         {K::Text, K::Text},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddAttributeToSetup(a.Text(0), a.Text(1)); },
         SetupWaypointHeld},
        {"AddAttributeToSetup(int)",
         {K::Text, K::Int},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddAttributeToSetup(a.Text(0), a.Int(1)); },
         SetupWaypointHeld},
        {"AddSolutionOverErrorAttribute(text)",
         {K::Text, K::Text},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddSolutionOverErrorAttribute(a.Text(0), a.Text(1)); },
         AlwaysTrue},
        {"AddSolutionOverErrorAttribute(int)",
         {K::Text, K::Int},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddSolutionOverErrorAttribute(a.Text(0), a.Int(1)); },
         AlwaysTrue},
        {"wpSetupPhase",
         {K::SetupPhase, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::wpSetupPhase(SetupPhase(a.Int(0)), a.Bool(1)); }),
         NoResult},

        // Interface events.
        {"wpPageInit", {K::Text}, Sends::OneEvent, Void([](A a) { V::wpPageInit(a.Text(0)); }), NoResult},
        {"wpPageDestroy",
         {K::Text},
         Sends::OneEvent,
         Void([](A a) { V::wpPageDestroy(a.Text(0)); }),
         NoResult},
        {"wpButtonClicked",
         {K::Text, K::ButtonType, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::wpButtonClicked(a.Text(0), Button(a.Int(1)), a.Bool(2)); }),
         NoResult},
        {"wpComboBoxChanged",
         {K::Text, K::Text},
         Sends::OneEvent,
         Void([](A a) { V::wpComboBoxChanged(a.Text(0), a.Text(1)); }),
         NoResult},
        {"wpEditBoxChanged",
         {K::Text, K::Text},
         Sends::OneEvent,
         Void([](A a) { V::wpEditBoxChanged(a.Text(0), a.Text(1)); }),
         NoResult},
        {"wpInfoLinkClicked",
         {K::Text},
         Sends::OneEvent,
         Void([](A a) { V::wpInfoLinkClicked(a.Text(0)); }),
         NoResult},
        {"wpDocumentationLinkClicked",
         {},
         Sends::OneEvent,
         Void([](A) { V::wpDocumentationLinkClicked(); }),
         NoResult},
        {"wpSupportLinkClicked", {}, Sends::OneEvent, Void([](A) { V::wpSupportLinkClicked(); }), NoResult},
        {"wpRequirementLinkClicked",
         {},
         Sends::OneEvent,
         Void([](A) { V::wpRequirementLinkClicked(); }),
         NoResult},
        {"wpTabClicked", {K::Text}, Sends::OneEvent, Void([](A a) { V::wpTabClicked(a.Text(0)); }), NoResult},
        {"wpAccordionClicked",
         {K::Text, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::wpAccordionClicked(a.Text(0), a.Bool(1)); }),
         NoResult},
        {"wpLeveledAlertRead",
         {K::Text, K::Int},
         Sends::OneEvent,
         Void([](A a) { V::wpLeveledAlertRead(a.Text(0), a.Int(1)); }),
         NoResult},
        {"wpDependencyAlertRead",
         {K::Text, K::Text, K::Int},
         Sends::OneEvent,
         Void([](A a) { V::wpDependencyAlertRead(a.Text(0), a.Text(1), a.Int(2)); }),
         NoResult},
        {"wpPromptForReboot", {}, Sends::OneEvent, Void([](A) { V::wpPromptForReboot(); }), NoResult},
        {"wpWarning", {K::Text}, Sends::OneEvent, Void([](A a) { V::wpWarning(a.Text(0)); }), NoResult},
        {"wpDownloadSP", {}, Sends::OneEvent, Void([](A) { V::wpDownloadSP(); }), NoResult},

        // Download events.
        {"DownloadBegin",
         {K::Text, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::DownloadBegin(a.Text(0), a.Bool(1)); }),
         NoResult},
        {"DownloadPause",
         {K::Text, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::DownloadPause(a.Text(0), a.Bool(1)); }),
         NoResult},
        {"DownloadResume",
         {K::Text, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::DownloadResume(a.Text(0), a.Bool(1)); }),
         NoResult},
        {"DownloadEnd",
         {K::Text, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::DownloadEnd(a.Text(0), a.Bool(1)); }),
         NoResult},
        {"DownloadCancel",
         {K::Text, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::DownloadCancel(a.Text(0), a.Bool(1)); }),
         NoResult},
        {"DownloadError",
         {K::Text, K::Text, K::ULong, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::DownloadError(a.Text(0), a.Text(1), a.ULong(2), a.Bool(3)); }),
         NoResult},
        {"DownloadFailEvent",
         {K::Text, K::Text, K::ULong, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::DownloadFailEvent(a.Text(0), a.Text(1), a.ULong(2), a.Bool(3)); }),
         NoResult},
        {"DownloadFallback",
         {K::Text},
         Sends::OneEvent,
         Void([](A a) { V::DownloadFallback(a.Text(0)); }),
         NoResult},
        {"DownloadRetry",
         {K::Text, K::Text, K::Bool, K::Bool},
         Sends::OneEvent,
         Void([](A a) { V::DownloadRetry(a.Text(0), a.Text(1), a.Bool(2), a.Bool(3)); }),
         NoResult},

        // Install events.
        {"InstallBegin", {K::Text}, Sends::OneEvent, Void([](A a) { V::InstallBegin(a.Text(0)); }), NoResult},
        {"InstallEnd", {K::Text}, Sends::OneEvent, Void([](A a) { V::InstallEnd(a.Text(0)); }), NoResult},
        {"InstallCancel",
         {K::Text},
         Sends::OneEvent,
         Void([](A a) { V::InstallCancel(a.Text(0)); }),
         NoResult},
        {"InstallError",
         {K::Text, K::Text},
         Sends::OneEvent,
         Void([](A a) { V::InstallError(a.Text(0), a.Text(1)); }),
         NoResult},

        // Product records and the custom product event.
        {"AddConfiguredProperty(text)",
         {K::Text, K::Text, K::Text},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddConfiguredProperty(a.Text(0), a.Text(1), a.Text(2)); },
         TrueUnlessNullProduct},
        {"AddConfiguredProperty(int)",
         {K::Text, K::Text, K::Int},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddConfiguredProperty(a.Text(0), a.Text(1), a.Int(2)); },
         TrueUnlessNullProduct},
        {"AddContent",
         {K::Text, K::Text, K::Text},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddContent(a.Text(0), a.Text(1), a.Text(2)); },
         TrueUnlessNullProduct},
        {"AddFeature",
         {K::Text, K::Text, K::Int},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddFeature(a.Text(0), a.Text(1), a.Int(2)); },
         TrueUnlessNullProduct},
        {"AddLang",
         {K::Text, K::Text, K::Int, K::Text, K::Text},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddLang(a.Text(0), a.Text(1), a.Int(2), a.Text(3), a.Text(4)); },
         TrueUnlessNullProduct},
        {"AddNRData(text)",
         {K::Text, K::Text, K::Text},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddNRData(a.Text(0), a.Text(1), a.Text(2)); },
         TrueUnlessNullProduct},
        {"AddNRData(int)",
         {K::Text, K::Text, K::Int},
         Sends::Nothing,
         [](A a) -> CallResult { return V::AddNRData(a.Text(0), a.Text(1), a.Int(2)); },
         TrueUnlessNullProduct},
        {"AddCustom",
         {K::Text, K::Text, K::Text},
         Sends::OneEvent,
         [](A a) -> CallResult { return V::AddCustom(a.Text(0), a.Text(1), a.Text(2)); },
         AlwaysTrue},
    };
}

// Each value must have the type that its accessor reads back: the literal is cast from an array to
// a pointer, 404ul is an unsigned long, and enums become int. WhitelistPath is a kind apart from
// Text because Initialize, with no session open, succeeds only with the fixture's own path.
ArgValue DefaultValue(ParamKind kind, const wchar_t* whitelist) {
    switch (kind) {
        case K::Text:
            return static_cast<const wchar_t*>(L"Studio Pro");
        case K::WhitelistPath:
            return whitelist;
        case K::Int:
            return 7;
        case K::ULong:
            return 404ul;
        case K::Bool:
            return true;
        case K::ButtonType:
            return static_cast<int>(VKTUtil::Check);
        case K::SetupPhase:
            return static_cast<int>(VKTUtil::Installation);
        case K::CoreType:
            return static_cast<int>(EventScopes::kWaypointType);
        case K::CoreScope:
            return static_cast<int>(EventScopes::kInterface);
    }
    // Reached only by a kind that matches none of the cases above; a new ParamKind needs its own
    // case, or it gets an int here whatever its accessor expects.
    return 0;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid and the
// table does not depend on the order in which static objects are initialised.
const std::vector<ExportedCall>& ExportedCalls() {
    static const std::vector<ExportedCall> table = MakeTable();
    return table;
}

// The whitelist is stored beside the values as well as among them, so InitializeResult still knows
// the right path after argument 0 has been replaced. For AddFeature the values come out as "Studio
// Pro", "Studio Pro", 7.
ExportArgs DefaultArguments(const ExportedCall& call, const wchar_t* whitelist) {
    ExportArgs args;
    args.whitelist = whitelist;
    for (ParamKind kind : call.params) args.values.push_back(DefaultValue(kind, whitelist));
    return args;
}

// Counts the SDK objects TelemetryState should own at this moment. Facets are the two optional
// waypoints plus the product entries that are not null: a setup waypoint, no solution-over-error
// waypoint and two products give 3. JSON values are never held between calls, so any that remain
// show up as a difference.
sdktest::LiveObjects HeldByState() {
    sdktest::LiveObjects held;
    held.strings = 1;  // the sessionId handle, empty or not
    held.jsonValues = 0;
    held.facets = (TelemetryState.setupWaypoint ? 1 : 0) + (TelemetryState.solutionOverErrorWaypoint ? 1 : 0);
    held.facets +=
        static_cast<long>(std::count_if(TelemetryState.products.begin(), TelemetryState.products.end(),
                                        [](const auto& entry) { return entry.second != nullptr; }));
    return held;
}

// True for Initialize, Destroy and OnCrash, the last two through their HeldWaypoints marking.
// After such a call the phase entered before can no longer be taken for granted.
bool ChangesPhase(const ExportedCall& call) {
    return call.name == "Initialize" || call.sends == Sends::HeldWaypoints;
}

// For HeldWaypoints the answer is one event per facet the state holds now, for example 2 for a
// setup waypoint and one product. Ask before making the call: once the waypoints are dropped the
// count would be 0.
std::size_t ExpectedEvents(const ExportedCall& call) {
    switch (call.sends) {
        case Sends::Nothing:
            return 0;
        case Sends::OneEvent:
            return 1;
        case Sends::HeldWaypoints:
            return static_cast<std::size_t>(HeldByState().facets);
    }
    return 0;
}

// GoogleTest finds this overload by argument-dependent lookup and prints the phase's name in
// messages instead of a raw value.
void PrintTo(Phase phase, std::ostream* out) { *out << PhaseName(phase); }

std::string PhaseName(Phase phase) {
    switch (phase) {
        case Phase::BeforeInitialize:
            return "BeforeInitialize";
        case Phase::DuringSession:
            return "DuringSession";
        case Phase::AfterDestroy:
            return "AfterDestroy";
    }
    return "?";
}

// Records how many SDK objects live outside the state, such as those owned by fixtures or statics.
// With 3 live strings and 1 held by the state, the baseline is 2. It is taken after ResetState, so
// waypoints left by an earlier test are not counted in it.
void ExportSweepTest::SetUp() {
    SessionTest::SetUp();
    ResetState();
    const sdktest::LiveObjects live = sdktest::Live();
    const sdktest::LiveObjects held = HeldByState();
    outside_ = {live.strings - held.strings, live.jsonValues - held.jsonValues, live.facets - held.facets};
}

// Empties the state by hand rather than through Destroy, which would send the held waypoints as
// events. The SDK is reset last, after the state has let go of its objects, so nothing done here
// stays in its records.
void ExportSweepTest::ResetState() {
    CloseSetupLog();
    TelemetryState.loggingEnabled = false;
    TelemetryState.DropWaypoints();
    TelemetryState.sessionId.SetString("");
    sdktest::Reset();
}

// Always starts from the empty state, so phases can be entered in any order. A failed ASSERT_TRUE
// returns from this function only, so a caller that relies on the phase has to check
// HasFatalFailure itself.
void ExportSweepTest::EnterPhase(Phase phase) {
    ResetState();
    switch (phase) {
        case Phase::BeforeInitialize:
            break;
        case Phase::DuringSession:
            ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), true));
            break;
        case Phase::AfterDestroy:
            ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
            VKTUtil::Destroy();
            break;
    }
    // Initialize and Destroy leave calls and files of their own; removing them means that what is
    // found later comes from the call under test.
    ForgetSdkCalls();
}

// Clears both records together, since the journal and the events files are read separately and
// would otherwise disagree about the same call.
void ExportSweepTest::ForgetSdkCalls() const {
    sdktest::ClearJournal();
    RemoveSdkFiles();
}

// Expects the live count to be the outside baseline plus what the state holds now. With a baseline
// of 2 strings and 1 held, 3 are expected; if 4 are found, the failure is reported and the
// baseline becomes 3, so the next call is expected to show 4.
void ExportSweepTest::ExpectLiveObjectsMatchState() {
    const sdktest::LiveObjects live = sdktest::Live();
    const sdktest::LiveObjects held = HeldByState();
    EXPECT_EQ(live.strings, outside_.strings + held.strings) << "VKTString handles";
    EXPECT_EQ(live.jsonValues, outside_.jsonValues + held.jsonValues) << "JsonValue objects";
    EXPECT_EQ(live.facets, outside_.facets + held.facets) << "facets";
    // A leak is reported once, by the call that made it, not by every later one.
    outside_ = {live.strings - held.strings, live.jsonValues - held.jsonValues, live.facets - held.facets};
}

// Sums the lines of every file whose name ends in the suffix, whatever its session, so an event
// written under an unexpected id is counted too. Files with other names are still read as JSON
// lines but add nothing. The error_code form makes a folder that cannot be opened give an empty
// range, hence 0, instead of an exception.
std::size_t ExportSweepTest::EventFileEvents() const {
    std::size_t events = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sdktest::DataFolder(), error)) {
        const auto lines = ReadJsonLines(entry.path().wstring());
        const std::wstring name = entry.path().filename().wstring();
        const std::wstring suffix = L".events.jsonl";
        // The size test comes first to keep the subtraction from wrapping round. For
        // "ab.events.jsonl", 15 characters against a suffix of 13, the comparison starts at
        // position 2.
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            events += lines.size();
        }
    }
    return events;
}

void ExportSweepTest::RemoveSdkFiles() const {
    // The SDK holds each session's events file open, refusing its deletion;
    // closed, the next event of the session makes the file again.
    sdktest::CloseEventFiles();
    // Paths are collected before anything is deleted, because whether a directory iterator notices
    // files removed during the walk is unspecified.
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sdktest::DataFolder(), error)) {
        files.push_back(entry.path());
    }
    for (const auto& file : files) DeleteFileW(file.c_str());
}
