#include <vector>

#include "HtmlText.h"
#include "PageParts.h"

namespace page {

namespace {

void AppendBands(std::string& svg, const PageCanvas& canvas, double height) {
    const RunTimeline& timeline = canvas.Timeline();
    for (std::size_t i = 0; i < timeline.bands.size(); ++i) {
        const Band& band = timeline.bands[i];
        const double left = canvas.Left(band.interval);
        svg += "<g";
        // Three tints are used in turn, so neighbouring bands differ: the fourth band is b0 again.
        canvas.AppendIntervalAttributes(svg, "band b" + std::to_string(i % 3), band.interval);
        svg += " data-phase=\"";
        AppendHtmlEscaped(svg, band.phase);
        svg += "\">";
        canvas.AppendIntervalTitle(svg, band.phase + " phase", band.interval);
        // The band starts below the tick labels and reaches the bottom of the picture, behind all
        // lanes.
        canvas.AppendRect(svg, left, canvas.Right(band.interval), kAxisHeight, height - kAxisHeight);
        svg += "<text x=\"";
        AppendNumber(svg, left + 5);
        svg += "\" y=\"";
        AppendNumber(svg, kAxisHeight + 15);
        svg += "\">";
        AppendHtmlEscaped(svg, Shortened(band.phase, kLabelCharacters));
        svg += "</text></g>\n";
    }
}

// A vertical line from y1 to y2 at x.
void AppendLine(std::string& svg, const char* cssClass, double x, double y1, double y2) {
    svg += "<line class=\"";
    svg += cssClass;
    svg += "\" x1=\"";
    AppendNumber(svg, x);
    svg += "\" x2=\"";
    AppendNumber(svg, x);
    svg += "\" y1=\"";
    AppendNumber(svg, y1);
    svg += "\" y2=\"";
    AppendNumber(svg, y2);
    svg += "\"/>";
}

void AppendAxis(std::string& svg, const PageCanvas& canvas, double height) {
    svg += "<g class=\"axis\">";
    for (const TimeAxis::Tick& tick : canvas.Axis().Ticks()) {
        AppendLine(svg, "tick", tick.x, kAxisHeight - 6, height);
        svg += "<text x=\"";
        AppendNumber(svg, tick.x + kAxisLabelOffset);
        svg += "\" y=\"14\">";
        AppendHtmlEscaped(svg, tick.label);
        svg += "</text>";
    }
    // The waypoints are tables below; where they were sent still tells how
    // long the rest ran.
    const RunTimeline& timeline = canvas.Timeline();
    if (!timeline.waypoints.empty()) {
        const double x = canvas.Axis().X(timeline.waypoints.front());
        AppendLine(svg, "destroy", x, kAxisHeight, height);
        svg += "<text class=\"destroy\" x=\"";
        AppendNumber(svg, x + kAxisLabelOffset);
        svg += "\" y=\"";
        AppendNumber(svg, kAxisHeight + 15);
        svg += "\">Destroy</text>";
    }
    svg += "</g>\n";
}

// Where each lane row's top is, and below them the height of the picture.
std::vector<double> LaneTops(const RunTimeline& timeline, double& height) {
    // Two page lanes and a download give tops 50, 78 and 116: rows are 28 apart, with 10 more
    // where the kind changes. The height is then 152. With no lanes it is 58, which leaves room
    // for the axis and band labels.
    std::vector<double> tops;
    tops.reserve(timeline.lanes.size());
    double y = kAxisHeight + kBandLabelHeight + 4;
    for (std::size_t i = 0; i < timeline.lanes.size(); ++i) {
        // Only neighbours are compared, so lanes of one kind must stand together in the timeline
        // to form one group.
        if (i > 0 && timeline.lanes[i].kind != timeline.lanes[i - 1].kind) y += kGroupGap;
        tops.push_back(y);
        y += kLaneHeight;
    }
    height = y + 8;
    return tops;
}

}  // namespace

void DrawTimeline(std::string& html, const PageCanvas& canvas) {
    const RunTimeline& timeline = canvas.Timeline();
    // The lanes' places first, so the bands know the height they span.
    double height = 0;
    const std::vector<double> tops = LaneTops(timeline, height);
    const double width = canvas.Width();
    html += "<p class=\"hint\">Hover over a band, a span, a bar or a mark to see its events.</p>\n";
    html += "<div class=\"scroll\">\n<svg class=\"timeline\" xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    AppendNumber(html, width);
    html += "\" height=\"";
    AppendNumber(html, height);
    html += "\" viewBox=\"0 0 ";
    AppendNumber(html, width);
    html += ' ';
    AppendNumber(html, height);
    html += "\" role=\"img\" aria-label=\"The run's events on one time axis\">\n";
    AppendBands(html, canvas, height);
    AppendAxis(html, canvas, height);
    for (std::size_t i = 0; i < timeline.lanes.size(); ++i)
        DrawLaneRow(html, canvas, timeline.lanes[i], tops[i]);
    html += "</svg>\n</div>\n";
}

}  // namespace page
