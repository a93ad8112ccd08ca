// The log lines of the library's session and of its gathered waypoints: the
// lifecycle (Initialize, Destroy, OnCrash), the setup and solution-over-error
// attributes and the commits Destroy makes. The core writes its lines from
// these entries and readers of the log turn a line back into what it did
// from them, as the event families' vocabularies serve both directions.
// Plain constant data: no SDK types.
#pragma once

#include "LoggedCall.h"

enum class SessionLine {
    Start,               // Initialize begins a run: whatever was gathered is dropped
    AlreadyInitialized,  // Initialize of an open session: gathered waypoints dropped, none created
    SetupAttribute,      // an attribute on the setup waypoint
    SolutionAttribute,   // an attribute on the solution-over-error waypoint
    CommitSetup,         // Destroy sent the setup waypoint
    CommitProducts,      // Destroy sent the product waypoints
    CommitSolution,      // Destroy sent the solution-over-error waypoint
    Plain,               // a step that sends nothing
};

// Made by SessionStep and Logging, as the calls' entries are made.
struct SessionLogLine {
    const wchar_t* label = nullptr;
    SessionLine what = SessionLine::Plain;
    vocabulary::ConstList<vocabulary::LoggedPiece> pieces;

    constexpr SessionLogLine Logging(vocabulary::ConstList<vocabulary::LoggedPiece> logged) const {
        SessionLogLine line = *this;
        line.pieces = logged;
        return line;
    }
};

constexpr SessionLogLine SessionStep(const wchar_t* label, SessionLine what = SessionLine::Plain) {
    SessionLogLine line;
    line.label = label;
    line.what = what;
    return line;
}

namespace session_lines {

constexpr const wchar_t* kSetupComponent = L"wp.setup";
constexpr const wchar_t* kSolutionComponent = L"wp.solution.over.error";

constexpr vocabulary::LoggedPiece kNameAndValue[] = {vocabulary::AttributeNamePiece(),
                                                     vocabulary::AttributeValuePiece()};

// Why Initialize did not stage the whitelist: the check that refused a
// planted link, and the folder or file it refused.
constexpr vocabulary::LoggedPiece kRefusal[] = {vocabulary::TextPiece(L"check"),
                                                vocabulary::TextPiece(L"path")};

inline constexpr SessionLogLine kStart = SessionStep(L"Start: Initialize VKT", SessionLine::Start);
inline constexpr SessionLogLine kAlreadyInitialized =
    SessionStep(L"session id non-null. VKT already initialized", SessionLine::AlreadyInitialized);
inline constexpr SessionLogLine kWaypointCreated = SessionStep(L"WayPoint created");
inline constexpr SessionLogLine kInitializeSucceeded = SessionStep(L"End: VKT Initialization Succeeded");
inline constexpr SessionLogLine kWhitelistNotStaged = SessionStep(L"Whitelist not staged").Logging(kRefusal);
inline constexpr SessionLogLine kInitializeFailed =
    SessionStep(L"End: VKT Initialization Failed as whitelist.xml could not be copied.");
inline constexpr SessionLogLine kSetupAttribute =
    SessionStep(L"SETUP", SessionLine::SetupAttribute).Logging(kNameAndValue);
// Labelled with the waypoint's component name.
inline constexpr SessionLogLine kSolutionAttribute =
    SessionStep(kSolutionComponent, SessionLine::SolutionAttribute).Logging(kNameAndValue);
inline constexpr SessionLogLine kDestroy = SessionStep(L"Destroy");
inline constexpr SessionLogLine kOnCrash = SessionStep(L"OnCrash");
inline constexpr SessionLogLine kCommitSetup = SessionStep(L"CommitSetupWaypoint", SessionLine::CommitSetup);
inline constexpr SessionLogLine kCommitProducts =
    SessionStep(L"CommitProducts()", SessionLine::CommitProducts);
inline constexpr SessionLogLine kCommitSolution =
    SessionStep(L"CommitSolutionOverErrorWaypoint", SessionLine::CommitSolution);

constexpr const SessionLogLine* kLines[] = {
    &kStart,
    &kAlreadyInitialized,
    &kWaypointCreated,
    &kInitializeSucceeded,
    &kWhitelistNotStaged,
    &kInitializeFailed,
    &kSetupAttribute,
    &kSolutionAttribute,
    &kDestroy,
    &kOnCrash,
    &kCommitSetup,
    &kCommitProducts,
    &kCommitSolution,
};

}  // namespace session_lines
