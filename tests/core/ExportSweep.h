// Every exported function of VKTUtil as one row of a table, called with its
// arguments given as values, and a fixture that puts the library into one of
// the three phases of a run before each call. The robustness and fault
// sweeps drive every export through it instead of near-copies of each call.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "SessionFixture.h"
#include "VktSDKTesting.h"

// What a parameter of an export is; enumerations and the SDK's Type and
// Scope travel as int.
enum class ParamKind { Text, WhitelistPath, Int, ULong, Bool, ButtonType, SetupPhase, CoreType, CoreScope };

using ArgValue = std::variant<const wchar_t*, int, unsigned long, bool>;

struct ExportArgs {
    std::vector<ArgValue> values;
    // The whitelist that the fixture wrote: the one path Initialize can stage.
    const wchar_t* whitelist = nullptr;

    const wchar_t* Text(std::size_t index) const { return std::get<const wchar_t*>(values.at(index)); }
    int Int(std::size_t index) const { return std::get<int>(values.at(index)); }
    unsigned long ULong(std::size_t index) const { return std::get<unsigned long>(values.at(index)); }
    bool Bool(std::size_t index) const { return std::get<bool>(values.at(index)); }
};

// What a completed call hands to the SDK's TrackEvent.
enum class Sends {
    Nothing,
    OneEvent,
    HeldWaypoints,  // Destroy: every accumulating waypoint the state holds
};

// The bool result of an export. For the two getters it says whether the
// value came back as the state holds it (GetSessionId) or non-empty
// (GetDeviceId); the other exports return nothing.
using CallResult = std::optional<bool>;

struct ExportedCall {
    std::string name;  // overloads are told apart by a suffix: "AddNRData(int)"
    std::vector<ParamKind> params;
    Sends sends;
    // Calls the export and nothing else of the SDK that could fail, so an
    // injected fault can only be taken by the export itself.
    std::function<CallResult(const ExportArgs&)> invoke;
    // The result the call must give, judged from the state before the call;
    // empty where the export returns nothing or the result is left open.
    std::function<CallResult(const ExportArgs&)> expected;
};

// All 48 exports.
const std::vector<ExportedCall>& ExportedCalls();

// Ordinary arguments for every parameter of the row.
ExportArgs DefaultArguments(const ExportedCall& call, const wchar_t* whitelist);

// Initialize, Destroy and OnCrash move the run to another phase; every other
// export leaves it where it was.
bool ChangesPhase(const ExportedCall& call);

// The events TrackEvent must see if the call completes, from the state now.
std::size_t ExpectedEvents(const ExportedCall& call);

// The SDK objects the state record keeps alive: one facet per accumulating
// waypoint, and the sessionId handle.
Kestrova::VKTDesktopSDK::Testing::LiveObjects HeldByState();

enum class Phase { BeforeInitialize, DuringSession, AfterDestroy };
std::string PhaseName(Phase phase);
void PrintTo(Phase phase, std::ostream* out);

// A SessionTest that brings the library to a phase with a clean journal and
// no SDK files, and compares the live SDK objects with what the state holds.
class ExportSweepTest : public SessionTest {
protected:
    void SetUp() override;

    // From the load state to the phase; logging is on during the session.
    // Events of the way there are forgotten (journal and files).
    void EnterPhase(Phase phase);
    // The state record back to its load values, as the fixture leaves it.
    void ResetState();
    // An empty journal and no SDK files, so that what follows is one call's.
    void ForgetSdkCalls() const;

    // Live SDK objects are exactly what the state holds plus what existed
    // outside the state before the previous call.
    void ExpectLiveObjectsMatchState();

    // Every line of every file in the SDK's events folder, parsed (an invalid
    // line fails the test), and the number of those that are tracked events.
    std::size_t EventFileEvents() const;

private:
    void RemoveSdkFiles() const;

    Kestrova::VKTDesktopSDK::Testing::LiveObjects outside_{};
};
