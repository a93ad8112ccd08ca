#include "SetupWaypoints.h"

#include "AttributeMap.h"
#include "CallRecord.h"
#include "DecimalText.h"
#include "EventScopes.h"
#include "SessionVocabulary.h"
#include "TelemetryState.h"
#include "VKTUtil.h"
#include "WaypointPattern.h"

namespace {

// Sends the waypoint, then logs the commit line: the line says it was sent.
template <const SessionLogLine& Line>
void CommitWaypoint(Facet::Component* waypoint) {
    if (!waypoint) return;
    VKTUtil::SendComponentEvent(TelemetryState.sessionId, *waypoint, EventScopes::kWaypointType,
                                EventScopes::kCommit);
    LogSessionLine<Line>();
}

// Sets the attribute the line names on the waypoint, then logs the line: a
// failed set is not logged. The line's pieces are texts, so every value is
// wide text.
void SetAndLog(Facet::Component& waypoint, const CallRecord& record) {
    for (const RecordedAttribute& attribute : record.Attributes()) {
        SetWaypointAttribute(waypoint, attribute.key, attribute.value);
    }
    LogLine(record);
}

// Component names of the set-up phases by phase, begin first.
const wchar_t* const kPhaseNames[][2] = {
    {L"wp.setup.initialization.begin", L"wp.setup.initialization.end"},
    {L"wp.setup.configuration.begin", L"wp.setup.configuration.end"},
    {L"wp.setup.installation.begin", L"wp.setup.installation.end"},
};

}  // namespace

void CreateSetupWaypoint() {
    // Owned by the state record from the moment it exists, so an exception
    // below leaves nothing behind that is not released later.
    TelemetryState.setupWaypoint = new Facet::Component();
    NameWaypoint(*TelemetryState.setupWaypoint, session_lines::kSetupComponent);
    VKTUtil::AddAttributeToSetup(L"a.setup", 0);
}

bool EnsureSolutionOverErrorWaypoint() {
    if (TelemetryState.solutionOverErrorWaypoint) return true;
    TelemetryState.solutionOverErrorWaypoint = new Facet::Component();
    NameWaypoint(*TelemetryState.solutionOverErrorWaypoint, session_lines::kSolutionComponent);
    return true;
}

void CommitSetupWaypoint() { CommitWaypoint<session_lines::kCommitSetup>(TelemetryState.setupWaypoint); }

void CommitSolutionOverErrorWaypoint() {
    CommitWaypoint<session_lines::kCommitSolution>(TelemetryState.solutionOverErrorWaypoint);
}

bool VKTUtil::AddAttributeToSetup(const wchar_t* name, const wchar_t* value) {
    if (!TelemetryState.setupWaypoint) return false;
    SetAndLog(*TelemetryState.setupWaypoint, RecordOf<session_lines::kSetupAttribute>(name, value));
    return true;
}

bool VKTUtil::AddAttributeToSetup(const wchar_t* name, int value) {
    // The temporary text lives until the call returns, long enough for the attribute and the log
    // line.
    return AddAttributeToSetup(name, DecimalTextW(value).c_str());
}

bool VKTUtil::AddSolutionOverErrorAttribute(const wchar_t* name, const wchar_t* value) {
    if (!EnsureSolutionOverErrorWaypoint()) return false;
    SetAndLog(*TelemetryState.solutionOverErrorWaypoint,
              RecordOf<session_lines::kSolutionAttribute>(name, value));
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
