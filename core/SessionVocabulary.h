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

struct SessionLogLine {
    const wchar_t* label;
    SessionLine what;
    vocabulary::ConstList<vocabulary::LoggedPiece> pieces;
};

namespace session_lines {

constexpr const wchar_t* kSetupComponent = L"wp.setup";
constexpr const wchar_t* kSolutionComponent = L"wp.solution.over.error";

constexpr vocabulary::LoggedPiece kNameAndValue[] = {vocabulary::AttributeNamePiece(),
                                                     vocabulary::AttributeValuePiece()};

// Why Initialize did not stage the whitelist: the check that refused a
// planted link, and the folder or file it refused.
constexpr vocabulary::LoggedPiece kRefusal[] = {vocabulary::TextPiece(L"check"),
                                                vocabulary::TextPiece(L"path")};

inline constexpr SessionLogLine kStart = {L"Start: Initialize VKT", SessionLine::Start, {}};
inline constexpr SessionLogLine kAlreadyInitialized = {
    L"session id non-null. VKT already initialized", SessionLine::AlreadyInitialized, {}};
inline constexpr SessionLogLine kWaypointCreated = {L"WayPoint created", SessionLine::Plain, {}};
inline constexpr SessionLogLine kInitializeSucceeded = {
    L"End: VKT Initialization Succeeded", SessionLine::Plain, {}};
inline constexpr SessionLogLine kWhitelistNotStaged = {L"Whitelist not staged", SessionLine::Plain, kRefusal};
inline constexpr SessionLogLine kInitializeFailed = {
    L"End: VKT Initialization Failed as whitelist.xml could not be copied.", SessionLine::Plain, {}};
inline constexpr SessionLogLine kSetupAttribute = {L"SETUP", SessionLine::SetupAttribute, kNameAndValue};
// Labelled with the waypoint's component name.
inline constexpr SessionLogLine kSolutionAttribute = {kSolutionComponent, SessionLine::SolutionAttribute,
                                                      kNameAndValue};
inline constexpr SessionLogLine kDestroy = {L"Destroy", SessionLine::Plain, {}};
inline constexpr SessionLogLine kOnCrash = {L"OnCrash", SessionLine::Plain, {}};
inline constexpr SessionLogLine kCommitSetup = {L"CommitSetupWaypoint", SessionLine::CommitSetup, {}};
inline constexpr SessionLogLine kCommitProducts = {L"CommitProducts()", SessionLine::CommitProducts, {}};
inline constexpr SessionLogLine kCommitSolution = {
    L"CommitSolutionOverErrorWaypoint", SessionLine::CommitSolution, {}};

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
