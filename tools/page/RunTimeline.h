// What a set-up run's events mean on one time axis: phases as bands, pages
// as spans holding the interface marks made on them, downloads and installs
// as bars, and the waypoints Destroy sends. Every event lands in exactly one
// place (a band or bar edge, a mark, or a waypoint), so the page can show all
// of them. Indices refer to RunTimeline::events.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "TimedEvent.h"

enum class Outcome {
    Done,        // closed by its end event
    Failed,      // an install error, or a download with an error and no end
    Cancelled,   // a download or install cancel
    Unfinished,  // no end event before the run's events stopped
};

// From a begin event to the event that closes it. Either may be missing
// (an end without its begin, or a begin never closed); without an end the
// interval is drawn to drawnTo, or to the end of the run when that is empty.
struct Interval {
    std::optional<std::size_t> begin;
    std::optional<std::size_t> end;
    std::optional<std::size_t> drawnTo;
    Outcome outcome = Outcome::Done;
};

struct Band {
    std::string phase;  // "initialization", "configuration", "installation", ...
    Interval interval;
};

enum class LaneKind { Page, OutsidePages, Download, Install, Other };

// One row of the picture.
struct Lane {
    LaneKind kind = LaneKind::Other;
    std::string label;               // page name, URL or product name
    std::vector<Interval> bars;      // a page's span; each attempt of a download or install
    std::vector<std::size_t> marks;  // in event order
};

struct RunTimeline {
    std::vector<TimedEvent> events;
    std::vector<Band> bands;
    std::vector<Lane> lanes;             // pages, outside pages, downloads, installs, other
    std::vector<std::size_t> waypoints;  // sent at Destroy: setup, products, solution over error
};

RunTimeline BuildTimeline(std::vector<TimedEvent> events);

// True for the interface events drawn as marks on a page (clicks, links,
// tabs, alerts, edits, warnings, ...).
bool IsInterfaceEvent(const TrackedEvent& event);
