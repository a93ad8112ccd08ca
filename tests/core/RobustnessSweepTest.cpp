// Every export called with hostile arguments, one argument at a time, before
// Initialize, during a session and after Destroy: nothing may crash or
// throw, every event must still reach the SDK under the state's session id
// as a valid JSON line, and no SDK object may outlive the call unless the
// state record holds it.
#include <climits>
#include <exception>
#include <string>
#include <vector>

#include "ExportSweep.h"

namespace {

struct NamedValue {
    std::string label;
    ArgValue value;
    bool huge = false;
};

// Long enough to overflow any fixed buffer on the road; a letter outside
// ASCII every thousand characters keeps the UTF-8 conversion busy.
const wchar_t* MillionCharacters() {
    static const std::wstring text = [] {
        std::wstring result(1000000, L'x');
        for (std::size_t index = 0; index < result.size(); index += 1000) result[index] = L'\u00e4';
        return result;
    }();
    return text.c_str();
}

// A high surrogate without its low half, a low one without its high half,
// and a high one right before the terminator.
const wchar_t kLoneSurrogates[] = {L'a', 0xD800, L'b', 0xDC00, L'c', 0xD83D, 0};

// What JSON and the log must escape or pass through: quotes, backslashes, the
// log's own separator, line breaks and other control characters.
const wchar_t kEscapes[] =
    L"\"quoted\" 'single' back\\slash \\\\ \\u0022 ;semi;colons; "
    L"\x01\x07\b\f\t\r\n\x1b\x1f"
    L"\x7f end";

std::vector<NamedValue> VariantsOf(ParamKind kind) {
    const auto text = [](const wchar_t* value) {
        return ArgValue(std::in_place_type<const wchar_t*>, value);
    };
    switch (kind) {
        case ParamKind::Text:
        case ParamKind::WhitelistPath:
            return {{"null", text(nullptr)},
                    {"empty", text(L"")},
                    {"1,000,000 characters", text(MillionCharacters()), true},
                    {"lone surrogates", text(kLoneSurrogates)},
                    {"quotes, backslashes, control characters", text(kEscapes)}};
        case ParamKind::Int:
            return {{"INT_MIN", INT_MIN}, {"INT_MAX", INT_MAX}, {"0", 0}, {"-1", -1}};
        case ParamKind::ULong:
            return {{"0", 0ul}, {"0x80000000", 0x80000000ul}, {"0xFFFFFFFF", 0xFFFFFFFFul}};
        case ParamKind::Bool:
            return {{"false", false}, {"true", true}};
        case ParamKind::ButtonType:
        case ParamKind::SetupPhase:
            // Out of the enumeration's range; the types are int-sized.
            return {{"-1", -1}, {"3", 3}, {"INT_MIN", INT_MIN}, {"INT_MAX", INT_MAX}};
        case ParamKind::CoreType:
        case ParamKind::CoreScope:
            return {{"INT_MIN", INT_MIN}, {"-1", -1}, {"0", 0}, {"INT_MAX", INT_MAX}};
    }
    return {};
}

struct SweepCase {
    std::string label;
    ExportArgs args;
    bool huge = false;
};

// An immediate event reads nothing of the state but the session id and the
// log. With a session open its huge text takes the longest road (log line,
// session events file); outside one the road differs only by the empty id,
// which the other variants cover. A huge text costs tens of milliseconds in
// the SDK stand-in and in parsing the line back, so immediate events get it
// during the session only; every export that reads more of the state gets it
// in every phase.
bool SweepsHugeText(const ExportedCall& call, Phase phase) {
    return call.sends != Sends::OneEvent || phase == Phase::DuringSession;
}

// The defaults with one argument at a time replaced by each of its variants;
// an export without parameters gets one call.
std::vector<SweepCase> CasesOf(const ExportedCall& call, const wchar_t* whitelist, Phase phase) {
    const ExportArgs defaults = DefaultArguments(call, whitelist);
    if (call.params.empty()) return {{"no arguments", defaults}};
    std::vector<SweepCase> cases;
    for (std::size_t index = 0; index < call.params.size(); ++index) {
        for (const NamedValue& variant : VariantsOf(call.params[index])) {
            if (variant.huge && !SweepsHugeText(call, phase)) continue;
            SweepCase sweepCase{"argument " + std::to_string(index + 1) + " = " + variant.label, defaults,
                                variant.huge};
            sweepCase.args.values[index] = variant.value;
            cases.push_back(sweepCase);
        }
    }
    return cases;
}

class RobustnessSweep : public ExportSweepTest, public ::testing::WithParamInterface<Phase> {
protected:
    void Sweep(const ExportedCall& call, const ExportArgs& args) {
        ForgetSdkCalls();
        const std::string sessionBefore = TelemetryState.sessionId.c_str();
        const CallResult expected = call.expected(args);
        const std::size_t expectedEvents = ExpectedEvents(call);

        CallResult result;
        try {
            result = call.invoke(args);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "threw: " << error.what();
        } catch (...) {
            ADD_FAILURE() << "threw something that is not a std::exception";
        }

        if (expected) {
            EXPECT_EQ(result, expected);
        }
        const auto tracked = CallsOf("TrackEvent");
        EXPECT_EQ(tracked.size(), expectedEvents);
        for (const auto& event : tracked) {
            EXPECT_EQ(event.args.at(0), sessionBefore) << "tracked under the state's session id";
        }
        ExpectLiveObjectsMatchState();
        EXPECT_EQ(EventFileEvents(), tracked.size()) << "one valid JSON line per tracked event";
    }
};

TEST_P(RobustnessSweep, EveryExportTakesEdgeArgumentsWithoutCrashOrLeak) {
    for (const ExportedCall& call : ExportedCalls()) {
        // Most calls leave the phase as it was, so a row's calls follow one
        // another in it. The phase is entered afresh for a row, after a call
        // that moves the run to another phase, and after a huge text, which
        // an accumulating waypoint would otherwise carry into every later
        // call of the row.
        bool fresh = false;
        for (const SweepCase& sweepCase : CasesOf(call, whitelist.c_str(), GetParam())) {
            SCOPED_TRACE(call.name + ", " + sweepCase.label);
            if (!fresh) EnterPhase(GetParam());
            if (HasFatalFailure()) return;
            Sweep(call, sweepCase.args);
            fresh = !ChangesPhase(call) && !sweepCase.huge;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, RobustnessSweep,
                         ::testing::Values(Phase::BeforeInitialize, Phase::DuringSession,
                                           Phase::AfterDestroy),
                         [](const ::testing::TestParamInfo<Phase>& info) { return PhaseName(info.param); });

}  // namespace
