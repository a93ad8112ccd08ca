// The picture of one set-up run as a self-contained HTML page: inline CSS and
// SVG, no script and nothing fetched, so it reads the same with scripting off
// and offline. Every text from the events is escaped.
//
// The SVG elements carry what they stand for, for readers and tests alike:
// class "band", "span", "bar" or "mark"; data-begin, data-end and data-event
// give event positions (1-based, in event order); data-kind the component.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "RunTimeline.h"

struct PageSource {
    PageSource(std::string description, std::vector<std::string> problems = {})
        : description(std::move(description)), problems(std::move(problems)) {}

    std::string description;            // where the events came from, e.g. the scenario's path
    std::vector<std::string> problems;  // lines of the file that were left out
    std::size_t problemCount = 0;       // all of them, when more than `problems` lists
    std::vector<std::string> guesses;   // lines that were read with a guess
    std::size_t guessCount = 0;         // all of them, when more than `guesses` lists
    std::string caveat;                 // what the source cannot show, if anything
    bool sessionsKnown = true;          // false: the source names no session
};

std::string RenderRunPage(const RunTimeline& timeline, const PageSource& source);
// The same page into html, which is emptied first: a caller writing many
// pages keeps one text and its memory from page to page.
void RenderRunPage(const RunTimeline& timeline, const PageSource& source, std::string& html);
