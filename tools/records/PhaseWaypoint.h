// The waypoints of the set-up phases, "wp.setup.<phase>.begin" and
// "wp.setup.<phase>.end", read from a component name: the page draws them
// as bands, the summary times them.
#pragma once

#include <string>
#include <string_view>

// True when component is one of them: phase is set to its name ("configuration",
// ...) and begin to whether it is the begin.
bool ReadPhaseWaypoint(std::string_view component, std::string& phase, bool& begin);
