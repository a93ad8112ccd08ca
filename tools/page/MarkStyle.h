// How a mark looks on the page: one shape and colour per kind of event, and
// the legend that explains them.
#pragma once

#include <string>
#include <vector>

#include "TrackedEvent.h"

struct MarkStyle {
    std::string cssClass;  // "m-click", "m-error", ...
    std::string shape;     // SVG element(s) centred on 0,0
    std::string legend;    // what the legend calls it
};

const MarkStyle& StyleOf(const TrackedEvent& event);
// Every style once, in legend order.
const std::vector<MarkStyle>& AllMarkStyles();
