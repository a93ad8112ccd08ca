#include "ExportSweep.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>

#include "EventScopes.h"
#include "VKTUtilExportList.h"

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

// A parameter that takes a plain value: its kind, and the value handed to
// the call. References to SDK objects have none (see SendComponentEvent).
template <typename T>
struct Arg {
    static constexpr bool kPlain = false;
};

template <typename T, ParamKind Kind, typename Value = T>
struct PlainArg {
    static constexpr bool kPlain = true;
    static ParamKind KindOf(const char*) { return Kind; }
    static T From(const ExportArgs& a, std::size_t index) {
        return static_cast<T>(std::get<Value>(a.values.at(index)));
    }
};

template <>
struct Arg<const wchar_t*> : PlainArg<const wchar_t*, K::Text> {
    // The one path Initialize can stage is the fixture's whitelist.
    static ParamKind KindOf(const char* name) {
        return std::string(name) == "whitelistPath" ? K::WhitelistPath : K::Text;
    }
};
template <>
struct Arg<bool> : PlainArg<bool, K::Bool> {};
template <>
struct Arg<int> : PlainArg<int, K::Int> {};
template <>
struct Arg<unsigned long> : PlainArg<unsigned long, K::ULong> {};
template <>
struct Arg<VKTUtil::buttonType> : PlainArg<VKTUtil::buttonType, K::ButtonType, int> {};
template <>
struct Arg<VKTUtil::eSetupPhase> : PlainArg<VKTUtil::eSetupPhase, K::SetupPhase, int> {};
template <>
struct Arg<Core::Type> : PlainArg<Core::Type, K::CoreType, int> {};
template <>
struct Arg<Core::Scope> : PlainArg<Core::Scope, K::CoreScope, int> {};

// What a result says: a bool as it is; for the two getters, whether the
// value came back as the state holds it (GetSessionId) or non-empty
// (GetDeviceId).
CallResult Outcome(bool result) { return result; }
CallResult Outcome(const VKTString& sessionId) {
    return std::string(sessionId.c_str()) == TelemetryState.sessionId.c_str();
}
CallResult Outcome(const wchar_t* text) { return text != nullptr && *text != L'\0'; }

// An export called with one argument per parameter, in order.
template <typename Function>
struct Export;

template <typename Result, typename... Args>
struct Export<Result (*)(Args...)> {
    static constexpr bool kPlain = (Arg<Args>::kPlain && ...);

    static std::vector<ParamKind> Kinds(const std::vector<std::string>& names) {
        if constexpr (kPlain) {
            return KindsOf(names, std::index_sequence_for<Args...>{});
        } else {
            return {};
        }
    }

    // Empty for an export that takes references; its row gives its own.
    static std::function<CallResult(const ExportArgs&)> Invoke(Result (*function)(Args...)) {
        if constexpr (kPlain) {
            return [function](const ExportArgs& a) {
                return Call(function, a, std::index_sequence_for<Args...>{});
            };
        } else {
            return {};
        }
    }

    template <std::size_t... I>
    static std::vector<ParamKind> KindsOf(const std::vector<std::string>& names, std::index_sequence<I...>) {
        return {Arg<Args>::KindOf(names.at(I).c_str())...};
    }

    template <std::size_t... I>
    static CallResult Call(Result (*function)(Args...), const ExportArgs& a, std::index_sequence<I...>) {
        (void)a;
        if constexpr (std::is_void_v<Result>) {
            function(Arg<Args>::From(a, I)...);
            return std::nullopt;
        } else {
            return Outcome(function(Arg<Args>::From(a, I)...));
        }
    }
};

// What the export list cannot tell: what a call hands to the SDK and the
// result it must give, where the rule of MakeTable does not say it. By
// function name, so both of an overload pair are judged alike.
struct Judgement {
    const char* name;
    Sends sends;
    std::function<CallResult(const ExportArgs&)> expected;
};

const std::vector<Judgement>& Judgements() {
    static const std::vector<Judgement> judgements = {
        {"Initialize", Sends::Nothing, InitializeResult},
        {"Destroy", Sends::HeldWaypoints, NoResult},
        {"OnCrash", Sends::HeldWaypoints, NoResult},
        {"AddAttributeToSetup", Sends::Nothing, SetupWaypointHeld},
        {"AddSolutionOverErrorAttribute", Sends::Nothing, AlwaysTrue},
        {"AddCustom", Sends::OneEvent, AlwaysTrue},
    };
    return judgements;
}

// Neither the session handle nor the default-constructed component makes a
// journalled SDK call.
CallResult SendDefaultComponent(const ExportArgs& a) {
    VKTString session;
    session.SetStringW(a.Text(0));
    Facet::Component component;
    VKTUtil::SendComponentEvent(session, component, static_cast<Core::Type>(a.Int(1)),
                                static_cast<Core::Scope>(a.Int(2)));
    return std::nullopt;
}

// A row per export of the export list. By default a call that returns
// nothing sends one event and one that returns a result sends nothing; a
// product function's result is true for any product but a null one, a
// getter's is always true. Judgements() says the rest.
template <typename Result, typename Function>
ExportedCall Row(const std::string& name, const std::string& overload, const std::string& family,
                 Function function, const std::vector<std::string>& parameterNames) {
    using E = Export<Function>;
    ExportedCall row{overload.empty() ? name : name + "(" + overload + ")", E::Kinds(parameterNames),
                     std::is_void_v<Result> ? Sends::OneEvent : Sends::Nothing, E::Invoke(function),
                     NoResult};
    if constexpr (std::is_same_v<Result, bool>) {
        if (family == "product") row.expected = TrueUnlessNullProduct;
    } else if constexpr (!std::is_void_v<Result>) {
        row.expected = AlwaysTrue;
    }
    if (name == "SendComponentEvent") {
        row.params = {K::Text, K::CoreType, K::CoreScope};
        row.invoke = SendDefaultComponent;
    }
    for (const Judgement& judgement : Judgements()) {
        if (name != judgement.name) continue;
        row.sends = judgement.sends;
        row.expected = judgement.expected;
    }
    if (!row.invoke) throw std::logic_error("the sweep cannot call " + row.name);
    if constexpr (std::is_same_v<Result, bool>) {
        if (!row.expected) throw std::logic_error("no judgement says what " + row.name + " must return");
    }
    return row;
}

std::vector<ExportedCall> MakeTable() {
#define VKT_ROW(key, name, overload, Result, Types, names, family)                     \
    Row<Result>(#name, overload, family, static_cast<Result(*) Types>(&VKTUtil::name), \
                {VKTUTIL_UNPAREN names}),
    std::vector<ExportedCall> table = {VKTUTIL_EXPORT_LIST(VKT_ROW)};
#undef VKT_ROW
    for (const Judgement& judgement : Judgements()) {
        if (std::none_of(table.begin(), table.end(),
                         [&](const ExportedCall& call) { return call.name.rfind(judgement.name, 0) == 0; })) {
            throw std::logic_error(std::string("a judgement names no export: ") + judgement.name);
        }
    }
    return table;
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
