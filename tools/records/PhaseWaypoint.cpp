/*
 * Cuts the phase out of a component name by a fixed prefix and suffix.
 */
#include "PhaseWaypoint.h"

#include "TextMatch.h"

bool ReadPhaseWaypoint(std::string_view component, std::string& phase, bool& begin) {
    constexpr std::string_view prefix = "wp.setup.";
    if (!StartsWith(component, prefix)) return false;
    for (const std::string_view suffix : {std::string_view(".begin"), std::string_view(".end")}) {
        // Requires at least one character between them: "wp.setup.begin" passes both tests,
        // sharing a dot, yet holds no phase.
        if (EndsWith(component, suffix) && component.size() > prefix.size() + suffix.size()) {
            phase.assign(component.substr(prefix.size(), component.size() - prefix.size() - suffix.size()));
            begin = Is(suffix, ".begin");
            return true;
        }
    }
    return false;
}
