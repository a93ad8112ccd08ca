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

constexpr vocabulary::LoggedPiece kNameAndValue[] = {
    {nullptr, vocabulary::PieceRole::AttributeName, vocabulary::PieceForm::Text, {}},
    {nullptr, vocabulary::PieceRole::AttributeValue, vocabulary::PieceForm::Text, {}}};

// Why Initialize did not stage the whitelist: the check that refused a
// planted link, and the folder or file it refused.
constexpr vocabulary::LoggedPiece kRefusal[] = {
    {L"check", vocabulary::PieceRole::Value, vocabulary::PieceForm::Text, {}},
    {L"path", vocabulary::PieceRole::Value, vocabulary::PieceForm::Text, {}}};

constexpr SessionLogLine kStart = {L"Start: Initialize VKT", SessionLine::Start, {}};
constexpr SessionLogLine kAlreadyInitialized = {
    L"session id non-null. VKT already initialized", SessionLine::AlreadyInitialized, {}};
constexpr SessionLogLine kWaypointCreated = {L"WayPoint created", SessionLine::Plain, {}};
constexpr SessionLogLine kInitializeSucceeded = {
    L"End: VKT Initialization Succeeded", SessionLine::Plain, {}};
constexpr SessionLogLine kWhitelistNotStaged = {L"Whitelist not staged", SessionLine::Plain, kRefusal};
constexpr SessionLogLine kInitializeFailed = {
    L"End: VKT Initialization Failed as whitelist.xml could not be copied.", SessionLine::Plain, {}};
constexpr SessionLogLine kSetupAttribute = {L"SETUP", SessionLine::SetupAttribute, kNameAndValue};
// Labelled with the waypoint's component name.
constexpr SessionLogLine kSolutionAttribute = {kSolutionComponent, SessionLine::SolutionAttribute,
                                               kNameAndValue};
constexpr SessionLogLine kDestroy = {L"Destroy", SessionLine::Plain, {}};
constexpr SessionLogLine kOnCrash = {L"OnCrash", SessionLine::Plain, {}};
constexpr SessionLogLine kCommitSetup = {L"CommitSetupWaypoint", SessionLine::CommitSetup, {}};
constexpr SessionLogLine kCommitProducts = {L"CommitProducts()", SessionLine::CommitProducts, {}};
constexpr SessionLogLine kCommitSolution = {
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
