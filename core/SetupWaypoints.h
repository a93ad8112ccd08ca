// The setup and solution-over-error waypoints: gathered over the whole run in
// the state record and sent once by Destroy.
#pragma once

// A fresh setup waypoint holding "a.setup" = "0".
void CreateSetupWaypoint();
// Creates the solution-over-error waypoint on first use; always true.
bool EnsureSolutionOverErrorWaypoint();
// Send the waypoint with the commit scope when it exists; it stays in place.
void CommitSetupWaypoint();
void CommitSolutionOverErrorWaypoint();
