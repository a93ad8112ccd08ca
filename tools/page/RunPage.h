// The picture of one set-up run as a self-contained HTML page: inline CSS and
// SVG, no script and nothing fetched, so it reads the same with scripting off
// and offline. Every text from the events is escaped.
//
// The SVG elements carry what they stand for, for readers and tests alike:
// class "band", "span", "bar" or "mark"; data-begin, data-end and data-event
// give event positions (1-based, in event order); data-kind the component.
#pragma once

#include <string>
#include <vector>

#include "RunTimeline.h"

struct PageSource {
    std::string description;            // where the events came from, e.g. the scenario's path
    std::vector<std::string> problems;  // lines of the event file that were left out
};

std::string RenderRunPage(const RunTimeline& timeline, const PageSource& source);
