/*
 * Gathers two waypoints on the state record over a run and sends them at its end, and also sends
 * short-lived phase waypoints at once. CreateSetupWaypoint must run before setup attributes can be
 * stored, while the solution-over-error waypoint comes into being with its first attribute. The
 * gathered attributes go out only through the commit functions, which Destroy calls before it ends
 * the SDK session and resets the session id.
 */
#include "SetupWaypoints.h"

#include "AttributeMap.h"
#include "DecimalText.h"
#include "DiagnosticLog.h"
#include "EventScopes.h"
#include "SessionVocabulary.h"
#include "TelemetryState.h"
#include "VKTUtil.h"
#include "WaypointPattern.h"

namespace {

void CommitWaypoint(Facet::Component* waypoint, const wchar_t* logText) {
    // Null means there is nothing to send, so no log line is written either. A second Initialize
    // of an open session leads here: it drops the setup waypoint and makes no new one.
    if (!waypoint) return;
    VKTUtil::SendComponentEvent(TelemetryState.sessionId, *waypoint, EventScopes::kWaypointType,
                                EventScopes::kCommit);
    LogMessage(logText, nullptr);
}

// Component names of the set-up phases by phase, begin first.
const wchar_t* const kPhaseNames[][2] = {
    {L"wp.setup.initialization.begin", L"wp.setup.initialization.end"},
    {L"wp.setup.configuration.begin", L"wp.setup.configuration.end"},
    {L"wp.setup.installation.begin", L"wp.setup.installation.end"},
};

}  // namespace

// The pointer is overwritten without a delete, so an earlier waypoint must be dropped first, as
// Initialize does through DropWaypoints.
void CreateSetupWaypoint() {
    // Owned by the state record from the moment it exists, so an exception
    // below leaves nothing behind that is not released later.
    TelemetryState.setupWaypoint = new Facet::Component();
    NameWaypoint(*TelemetryState.setupWaypoint, L"wp.setup");
    // The literal 0 picks the int overload, which stores the text "0" and also logs a "SETUP"
    // line.
    VKTUtil::AddAttributeToSetup(L"a.setup", 0);
}

bool EnsureSolutionOverErrorWaypoint() {
    if (TelemetryState.solutionOverErrorWaypoint) return true;
    TelemetryState.solutionOverErrorWaypoint = new Facet::Component();
    NameWaypoint(*TelemetryState.solutionOverErrorWaypoint, L"wp.solution.over.error");
    return true;
}

void CommitSetupWaypoint() {
    CommitWaypoint(TelemetryState.setupWaypoint, session_lines::kCommitSetup.label);
}

void CommitSolutionOverErrorWaypoint() {
    CommitWaypoint(TelemetryState.solutionOverErrorWaypoint, session_lines::kCommitSolution.label);
}

bool VKTUtil::AddAttributeToSetup(const wchar_t* name, const wchar_t* value) {
    if (!TelemetryState.setupWaypoint) return false;
    SetWaypointAttribute(*TelemetryState.setupWaypoint, name, value);
    LogMessage(session_lines::kSetupAttribute.label, name, value, nullptr);
    return true;
}

bool VKTUtil::AddAttributeToSetup(const wchar_t* name, int value) {
    // The temporary text lives until the call returns, long enough for the attribute and the log
    // line.
    return AddAttributeToSetup(name, DecimalTextW(value).c_str());
}

bool VKTUtil::AddSolutionOverErrorAttribute(const wchar_t* name, const wchar_t* value) {
    if (!EnsureSolutionOverErrorWaypoint()) return false;
    SetWaypointAttribute(*TelemetryState.solutionOverErrorWaypoint, name, value);
    LogMessage(session_lines::kSolutionAttribute.label, name, value, nullptr);
    return true;
}

bool VKTUtil::AddSolutionOverErrorAttribute(const wchar_t* name, int value) {
    return AddSolutionOverErrorAttribute(name, DecimalTextW(value).c_str());
}

// Phase value 1 with begin false sends "wp.setup.configuration.end". A phase outside the table is
// still sent, but without a phase name.
void VKTUtil::wpSetupPhase(eSetupPhase phase, bool begin) {
    const int index = static_cast<int>(phase);
    const bool known = index >= 0 && index < static_cast<int>(sizeof kPhaseNames / sizeof kPhaseNames[0]);
    Facet::Component component;
    NameWaypoint(component, known ? kPhaseNames[index][begin ? 0 : 1] : L"");
    SendComponentEvent(TelemetryState.sessionId, component, EventScopes::kWaypointType, EventScopes::kCommit);
}
