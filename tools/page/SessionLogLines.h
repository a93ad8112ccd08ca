// The log lines of the library's session and of its gathered waypoints: the
// lifecycle (Initialize, Destroy, OnCrash), the setup and solution-over-error
// attributes and the commits Destroy makes. The library's core writes them
// from literals of its own, not from the event families' vocabulary; the test
// that reads back the log of a replayed run of every export holds these
// texts to what the library writes.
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
// Scope of the commits Destroy makes.
constexpr int kCommitScope = 37;

constexpr vocabulary::LoggedPiece kNameAndValue[] = {
    {nullptr, vocabulary::PieceRole::AttributeName, vocabulary::PieceForm::Text, {}},
    {nullptr, vocabulary::PieceRole::AttributeValue, vocabulary::PieceForm::Text, {}}};

// Why Initialize did not stage the whitelist: the check that refused a
// planted link, and the folder or file it refused.
constexpr vocabulary::LoggedPiece kRefusal[] = {
    {L"check", vocabulary::PieceRole::Value, vocabulary::PieceForm::Text, {}},
    {L"path", vocabulary::PieceRole::Value, vocabulary::PieceForm::Text, {}}};

constexpr SessionLogLine kLines[] = {
    {L"Start: Initialize VKT", SessionLine::Start, {}},
    {L"session id non-null. VKT already initialized", SessionLine::AlreadyInitialized, {}},
    {L"WayPoint created", SessionLine::Plain, {}},
    {L"End: VKT Initialization Succeeded", SessionLine::Plain, {}},
    {L"Whitelist not staged", SessionLine::Plain, kRefusal},
    {L"End: VKT Initialization Failed as whitelist.xml could not be copied.", SessionLine::Plain, {}},
    {L"SETUP", SessionLine::SetupAttribute, kNameAndValue},
    {L"wp.solution.over.error", SessionLine::SolutionAttribute, kNameAndValue},
    {L"Destroy", SessionLine::Plain, {}},
    {L"OnCrash", SessionLine::Plain, {}},
    {L"CommitSetupWaypoint", SessionLine::CommitSetup, {}},
    {L"CommitProducts()", SessionLine::CommitProducts, {}},
    {L"CommitSolutionOverErrorWaypoint", SessionLine::CommitSolution, {}},
};

}  // namespace session_lines
