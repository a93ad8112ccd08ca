// The parts the run page is drawn from, each drawing one thing into HTML or
// SVG text: the header, the timeline (phase bands and axis, then one lane row
// per page, download or install), the legend and the waypoint tables.
// RenderRunPage puts them together; every text from the events is escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "RunPage.h"
#include "RunTimeline.h"
#include "TimeAxis.h"

namespace page {

constexpr double kLabelWidth = 300;  // the lane names left of the axis
constexpr double kFirstEventX = kLabelWidth + 24;
constexpr double kAxisHeight = 24;  // tick labels on top
constexpr double kBandLabelHeight = 22;
constexpr double kLaneHeight = 28;
constexpr double kGroupGap = 10;        // between pages, downloads, installs, ...
constexpr double kMinimumBarWidth = 4;  // a bar of one instant stays visible
constexpr std::size_t kLabelCharacters = 42;
// The axis labels' 12px text: a wide character's width, and the space before
// a label's text starts right of its line.
constexpr double kAxisCharacterWidth = 7.5;
constexpr double kAxisLabelOffset = 3;

// The run and where its events sit, shared by every part.
class PageCanvas {
public:
    explicit PageCanvas(const RunTimeline& timeline)
        : timeline_(timeline), axis_(timeline.events, kFirstEventX), width_(MeasureWidth()) {}

    const RunTimeline& Timeline() const { return timeline_; }
    const TimeAxis& Axis() const { return axis_; }
    // The timeline picture's width: past the last event, and past the end of
    // every label right of the axis (the ticks' times, "Destroy").
    double Width() const { return width_; }

    double Left(const Interval& interval) const;
    double Right(const Interval& interval) const;
    // A rounded bar from left to right, at least kMinimumBarWidth wide.
    void AppendRect(std::string& out, double left, double right, double top, double height) const;
    // The class list and data attributes an interval's group carries.
    void AppendIntervalAttributes(std::string& out, std::string_view classes, const Interval& interval) const;
    // One event as the hover text shows it, and an interval's whole <title>
    // element with its two events, escaped and appended. The page is drawn by
    // appending, which under Wine saves the allocation of a text per piece.
    void AppendDescription(std::string& out, std::size_t index) const;
    void AppendIntervalTitle(std::string& out, std::string_view what, const Interval& interval) const;

private:
    double MeasureWidth() const;

    const RunTimeline& timeline_;
    TimeAxis axis_;
    double width_;
};

std::string Number(double value);
void AppendNumber(std::string& out, double value);
void AppendPosition(std::string& out, std::size_t index);  // 1-based, as data-event counts
std::string DurationText(long long ms);
std::string OutcomeText(Outcome outcome);
void AppendSvgTitle(std::string& out, std::string_view text);  // escapes text

// Each part appends its HTML to out: the page is one text, grown in place.
void DrawHeader(std::string& out, const PageCanvas& canvas, const PageSource& source);
// The scrolling SVG: phase bands, the axis with its ticks and Destroy, the lanes.
void DrawTimeline(std::string& out, const PageCanvas& canvas);
// Appends one lane row to svg.
void DrawLaneRow(std::string& svg, const PageCanvas& canvas, const Lane& lane, double top);
void DrawLegend(std::string& out);
void DrawWaypoints(std::string& out, const PageCanvas& canvas);

}  // namespace page
