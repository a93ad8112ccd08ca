#include "HtmlText.h"
#include "PageParts.h"

namespace page {

namespace {

std::string Bands(const PageCanvas& canvas, double height) {
    const RunTimeline& timeline = canvas.Timeline();
    std::string svg;
    for (std::size_t i = 0; i < timeline.bands.size(); ++i) {
        const Band& band = timeline.bands[i];
        const double left = canvas.Left(band.interval);
        svg += "<g" + canvas.IntervalAttributes("band b" + std::to_string(i % 3), band.interval) +
               " data-phase=\"" + HtmlEscaped(band.phase) + "\">" +
               SvgTitle(canvas.DescribeInterval(band.phase + " phase", band.interval)) +
               canvas.Rect(left, canvas.Right(band.interval), kAxisHeight, height - kAxisHeight) +
               "<text x=\"" + Number(left + 5) + "\" y=\"" + Number(kAxisHeight + 15) + "\">" +
               HtmlEscaped(Shortened(band.phase, kLabelCharacters)) + "</text></g>\n";
    }
    return svg;
}

std::string Axis(const PageCanvas& canvas, double height) {
    std::string svg = "<g class=\"axis\">";
    for (const TimeAxis::Tick& tick : canvas.Axis().Ticks()) {
        svg += "<line class=\"tick\" x1=\"" + Number(tick.x) + "\" x2=\"" + Number(tick.x) + "\" y1=\"" +
               Number(kAxisHeight - 6) + "\" y2=\"" + Number(height) + "\"/><text x=\"" + Number(tick.x + 3) +
               "\" y=\"14\">" + HtmlEscaped(tick.label) + "</text>";
    }
    // The waypoints are tables below; where they were sent still tells how
    // long the rest ran.
    const RunTimeline& timeline = canvas.Timeline();
    if (!timeline.waypoints.empty()) {
        const double x = canvas.Axis().X(timeline.waypoints.front());
        svg += "<line class=\"destroy\" x1=\"" + Number(x) + "\" x2=\"" + Number(x) + "\" y1=\"" +
               Number(kAxisHeight) + "\" y2=\"" + Number(height) + "\"/><text class=\"destroy\" x=\"" +
               Number(x + 3) + "\" y=\"" + Number(kAxisHeight + 15) + "\">Destroy</text>";
    }
    return svg + "</g>\n";
}

}  // namespace

std::string DrawTimeline(const PageCanvas& canvas) {
    const RunTimeline& timeline = canvas.Timeline();
    // Lane rows first, so the bands know the height they span.
    std::string lanes;
    double y = kAxisHeight + kBandLabelHeight + 4;
    for (std::size_t i = 0; i < timeline.lanes.size(); ++i) {
        if (i > 0 && timeline.lanes[i].kind != timeline.lanes[i - 1].kind) y += kGroupGap;
        lanes += DrawLaneRow(canvas, timeline.lanes[i], y);
        y += kLaneHeight;
    }
    const double height = y + 8;
    const double width = canvas.Axis().End() + 24;
    std::string html =
        "<p class=\"hint\">Hover over a band, a span, a bar or a mark to see its events.</p>\n";
    html += "<div class=\"scroll\">\n<svg class=\"timeline\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
            Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " +
            Number(height) + "\" role=\"img\" aria-label=\"The run's events on one time axis\">\n";
    html += Bands(canvas, height);
    html += Axis(canvas, height);
    html += lanes;
    return html + "</svg>\n</div>\n";
}

}  // namespace page
