/*
 * Renders a run's timeline as one self-contained HTML page: a heading, an SVG chart, a legend and
 * tables of the waypoints. RenderRunPage creates a PageWriter, whose Render appends these parts to
 * html_ in page order, so a writer serves for one call. Horizontal places come from the shared
 * TimeAxis by event index, while Timeline hands out the vertical ones. Describe and
 * DescribeInterval return raw text; event and source texts are escaped where they enter the
 * markup.
 */
#include "RunPage.h"

#include <algorithm>
#include <cstdio>

#include "HtmlText.h"
#include "MarkStyle.h"
#include "TimeAxis.h"

namespace {

constexpr double kLabelWidth = 300;  // the lane names left of the axis
// Leaves 24 units between the label column and the first event, so the axis starts at 324.
constexpr double kFirstEventX = kLabelWidth + 24;
constexpr double kAxisHeight = 24;  // tick labels on top
constexpr double kBandLabelHeight = 22;
constexpr double kLaneHeight = 28;
constexpr double kGroupGap = 10;        // between pages, downloads, installs, ...
constexpr double kMinimumBarWidth = 4;  // a bar of one instant stays visible
// Limits lane names and band names alike; the full text remains in the hover title.
constexpr std::size_t kLabelCharacters = 42;
constexpr std::size_t kProblemsShown = 20;

// The selectors depend on class names put together elsewhere: the words of OutcomeText, the kinds
// of KindName, "from-start" from IntervalAttributes and b0 to b2 from Bands. Renaming one of those
// silently drops its styling. The bar colours are repeated as literals in Legend and have to
// change together.
const char kStyleSheet[] = R"(
body{font:14px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif;margin:24px;color:#1f2933;background:#fff}
h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:28px 0 8px}
.summary{color:#52606d;margin:0 0 12px}.hint{color:#7b8794;font-size:13px;margin:6px 0}
.problems{color:#b91c1c}
.scroll{overflow-x:auto;border:1px solid #d9e2ec;border-radius:6px}
svg.timeline{display:block;font:12px system-ui,-apple-system,"Segoe UI",sans-serif}
.band rect{fill-opacity:.6}.b0 rect{fill:#dbe8ff}.b1 rect{fill:#e1f3d8}.b2 rect{fill:#ffecd1}
.band.from-start rect,.band.unfinished rect{stroke:#829ab1;stroke-dasharray:4 3}
.band text{fill:#334e68;font-weight:600}
.tick{stroke:#e4e7eb}line.destroy{stroke:#52606d;stroke-dasharray:2 3}text.destroy{fill:#52606d}.axis text{fill:#7b8794}.lane-rule{stroke:#eef1f4}.lane-label{fill:#243b53}
.span rect{fill:#bcccdc}.span.unfinished rect,.span.from-start rect{stroke:#52606d;stroke-dasharray:3 2}
.download.done rect{fill:#4c8bd6}.install.done rect{fill:#3f9c5a}
.bar.failed rect{fill:#d62828}.bar.cancelled rect{fill:#9aa5b1}.bar.unfinished rect{fill:#f0b429}
.bar.from-start rect{stroke:#52606d;stroke-dasharray:3 2}
.mark,.key{stroke:#fff;stroke-width:1}
.m-click{fill:#2563eb}.m-link{fill:#7c3aed}.m-tab{fill:#0d9488}.m-alert{fill:#d97706}.m-edit{fill:#0891b2}
.m-pause{fill:#475569}.m-resume{fill:#16a34a}.m-error{fill:#d62828}.m-retry{fill:#ea580c}
.m-fallback{fill:#9333ea}.m-other{fill:#7b8794}.cross{stroke:#fff;stroke-width:1.6;fill:none}
.legend{display:flex;flex-wrap:wrap;gap:4px 16px;margin:10px 0;color:#52606d;font-size:13px}
.legend svg{vertical-align:middle;margin-right:4px}
table.waypoint{border-collapse:collapse;margin:0 0 16px;min-width:420px}
table.waypoint caption{text-align:left;font-weight:600;padding:4px 0}
table.waypoint th,table.waypoint td{border:1px solid #d9e2ec;padding:3px 8px;text-align:left;vertical-align:top}
table.waypoint th{background:#f5f7fa;font:13px ui-monospace,monospace}
table.waypoint td{white-space:pre-wrap;word-break:break-all}
)";

// One decimal is enough for coordinates: 12.34 gives "12.3". A longer text than the buffer holds
// would be cut, not written past its end.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Indexes count from 0 in the code and from 1 on the page. Hover texts, data attributes and table
// captions all use this, so their numbers agree.
std::string Position(std::size_t index) { return std::to_string(index + 1); }

// Tenths are cut off, not rounded: 1290 ms gives "1.2 s". From 120 seconds on the form changes, so
// 119900 ms is "119.9 s" and 125000 ms is "2 min 5 s".
std::string DurationText(long long ms) {
    if (ms < 1000) return std::to_string(ms) + " ms";
    const long long seconds = ms / 1000;
    if (seconds < 120) return std::to_string(seconds) + "." + std::to_string(ms % 1000 / 100) + " s";
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

// The words serve as visible text, as CSS classes and as data-outcome values, so a new wording
// must be carried into the style sheet.
std::string OutcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done:
            return "done";
        case Outcome::Failed:
            return "failed";
        case Outcome::Cancelled:
            return "cancelled";
        case Outcome::Unfinished:
            return "unfinished";
    }
    return "unfinished";
}

// One event as the hover text shows it (not escaped yet).
std::string Describe(const RunTimeline& timeline, std::size_t index) {
    const TrackedEvent& event = timeline.events[index].event;
    std::string text = "event " + Position(index) + " (sequence " + std::to_string(event.sequence) + ")";
    if (!timeline.events[index].time.empty()) text += " at " + timeline.events[index].time;
    text += "\n" + (event.hasComponent ? event.component : std::string("(no component)"));
    if (!event.eventName.empty()) text += "  " + event.eventName;
    // The key a.event.name is skipped because the event's name has its own place on the line
    // before.
    for (const auto& [key, value] : event.attributes) {
        if (key != "a.event.name") text += "\n" + key + " = " + value;
    }
    return text;
}

// Either end may be missing, and the text then says so instead of reading an absent index. The
// blank lines separate heading, begin and end in the hover box.
std::string DescribeInterval(const RunTimeline& timeline, const std::string& what, const Interval& interval) {
    std::string text = what + " (" + OutcomeText(interval.outcome) + ")\n\n";
    text += interval.begin ? Describe(timeline, *interval.begin) : "began before the first event";
    text += "\n\n";
    text += interval.end ? Describe(timeline, *interval.end) : "no end among the events";
    return text;
}

// Browsers show an SVG title element as the tooltip of the group it is in. Escaping happens here,
// so callers pass raw text; text escaped beforehand would show its entities.
std::string Title(const std::string& text) { return "<title>" + HtmlEscaped(text) + "</title>"; }

class PageWriter {
public:
    PageWriter(const RunTimeline& timeline, const PageSource& source)
        : timeline_(timeline), source_(source), axis_(timeline.events, kFirstEventX) {}

    std::string Render() {
        html_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
        // Defence in depth: even a text that escaped its escaping could run
        // nothing and fetch nothing.
        html_ +=
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "style-src 'unsafe-inline'\">\n";
        html_ += "<title>Set-up run: " + HtmlEscaped(source_.description) + "</title>\n";
        html_ += "<style>" + std::string(kStyleSheet) + "</style>\n</head>\n<body>\n";
        Header();
        // The chart needs at least one event to place anything. The waypoint section follows in
        // both cases and then reports that there are none.
        if (timeline_.events.empty()) {
            html_ += "<p class=\"summary\">No event was tracked.</p>\n";
        } else {
            Timeline();
            Legend();
        }
        Waypoints();
        html_ += "</body>\n</html>\n";
        return html_;
    }

private:
    void Header() {
        html_ += "<h1>Set-up run</h1>\n<p class=\"summary\">" + HtmlEscaped(source_.description) +
                 " &middot; " + std::to_string(timeline_.events.size()) + " events";
        // Keeps each session id once, in order of first appearance. The linear search suits the
        // few sessions of a run.
        std::vector<std::string> sessions;
        for (const TimedEvent& timed : timeline_.events) {
            if (std::find(sessions.begin(), sessions.end(), timed.event.sessionId) == sessions.end())
                sessions.push_back(timed.event.sessionId);
        }
        for (const std::string& session : sessions) {
            html_ += " &middot; session " + (session.empty() ? std::string("(none)") : HtmlEscaped(session));
        }
        // An empty start text means there is no time to show, so the duration is left out with it.
        if (!axis_.StartText().empty()) {
            html_ += " &middot; from " + HtmlEscaped(axis_.StartText()) + " for " +
                     DurationText(axis_.DurationMs());
        }
        html_ += "</p>\n";
        if (source_.problems.empty()) return;
        html_ += "<ul class=\"problems\">\n";
        for (std::size_t i = 0; i < source_.problems.size() && i < kProblemsShown; ++i) {
            html_ += "<li>left out: " + HtmlEscaped(source_.problems[i]) + "</li>\n";
        }
        // With 23 problems, 20 are listed and this line says "and 3 more lines left out".
        if (source_.problems.size() > kProblemsShown) {
            html_ += "<li>and " + std::to_string(source_.problems.size() - kProblemsShown) +
                     " more lines left out</li>\n";
        }
        html_ += "</ul>\n";
    }

    void Timeline() {
        // Lane rows first, so the bands know the height they span.
        std::string lanes;
        // The first lane starts at 24 + 22 + 4 = 50, below the ticks and the band names. A second
        // lane of the same kind starts at 78, one of another kind at 88.
        double y = kAxisHeight + kBandLabelHeight + 4;
        for (std::size_t i = 0; i < timeline_.lanes.size(); ++i) {
            // The gap depends on neighbours only, so lanes of one kind must be adjacent to look
            // like one group.
            if (i > 0 && timeline_.lanes[i].kind != timeline_.lanes[i - 1].kind) y += kGroupGap;
            lanes += LaneRow(timeline_.lanes[i], y);
            y += kLaneHeight;
        }
        const double height = y + 8;
        const double width = axis_.End() + 24;
        html_ += "<p class=\"hint\">Hover over a band, a span, a bar or a mark to see its events.</p>\n";
        html_ +=
            "<div class=\"scroll\">\n<svg class=\"timeline\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
            Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " +
            Number(height) + "\" role=\"img\" aria-label=\"The run's events on one time axis\">\n";
        // SVG paints in document order: bands form the background, tick lines cross them, and the
        // lanes come last so that bars and marks stay on top and receive the hover.
        Bands(height);
        Axis(height);
        html_ += lanes;
        html_ += "</svg>\n</div>\n";
    }

    // An interval that began before the first event is drawn from the start of the axis.
    double Left(const Interval& interval) const {
        return interval.begin ? axis_.X(*interval.begin) : axis_.Start();
    }
    // Without an end event the bar stops at the event in drawnTo if that is set, otherwise it runs
    // to the end of the axis. The outcome still tells that no end was seen.
    double Right(const Interval& interval) const {
        if (interval.end) return axis_.X(*interval.end);
        return interval.drawnTo ? axis_.X(*interval.drawnTo) : axis_.End();
    }

    // The class list and data attributes an interval's group carries.
    std::string IntervalAttributes(const std::string& classes, const Interval& interval) const {
        std::string text = " class=\"" + classes + " " + OutcomeText(interval.outcome) +
                           (interval.begin ? "" : " from-start") + "\"";
        if (interval.begin) text += " data-begin=\"" + Position(*interval.begin) + "\"";
        if (interval.end) text += " data-end=\"" + Position(*interval.end) + "\"";
        return text + " data-outcome=\"" + OutcomeText(interval.outcome) + "\"";
    }

    // A bar narrower than 4 is widened to 4 and moved left by 2, so an instant at 400 is drawn
    // from 398 to 402, centred on its event. A right edge before the left one takes the same path
    // and never gives a negative width.
    std::string Rect(double left, double right, double top, double height) const {
        const double width = std::max(right - left, kMinimumBarWidth);
        return "<rect x=\"" + Number(left - (right - left < kMinimumBarWidth ? kMinimumBarWidth / 2 : 0)) +
               "\" y=\"" + Number(top) + "\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
               "\" rx=\"3\"/>";
    }

    void Bands(double height) {
        for (std::size_t i = 0; i < timeline_.bands.size(); ++i) {
            const Band& band = timeline_.bands[i];
            const double left = Left(band.interval);
            // Three tints take turns, so the fourth band has the tint of the first and neighbours
            // always differ.
            html_ += "<g" + IntervalAttributes("band b" + std::to_string(i % 3), band.interval) +
                     " data-phase=\"" + HtmlEscaped(band.phase) + "\">" +
                     Title(DescribeInterval(timeline_, band.phase + " phase", band.interval)) +
                     Rect(left, Right(band.interval), kAxisHeight, height - kAxisHeight) + "<text x=\"" +
                     Number(left + 5) + "\" y=\"" + Number(kAxisHeight + 15) + "\">" +
                     HtmlEscaped(Shortened(band.phase, kLabelCharacters)) + "</text></g>\n";
        }
    }

    void Axis(double height) {
        html_ += "<g class=\"axis\">";
        for (const TimeAxis::Tick& tick : axis_.Ticks()) {
            // Tick lines start 6 units above the bands, which ties them to their labels, and run
            // down through all lanes.
            html_ += "<line class=\"tick\" x1=\"" + Number(tick.x) + "\" x2=\"" + Number(tick.x) +
                     "\" y1=\"" + Number(kAxisHeight - 6) + "\" y2=\"" + Number(height) + "\"/><text x=\"" +
                     Number(tick.x + 3) + "\" y=\"14\">" + HtmlEscaped(tick.label) + "</text>";
        }
        // The waypoints are tables below; where they were sent still tells
        // how long the rest ran.
        if (!timeline_.waypoints.empty()) {
            // Only the first waypoint is marked; front() relies on the check for an empty list
            // just above.
            const double x = axis_.X(timeline_.waypoints.front());
            html_ += "<line class=\"destroy\" x1=\"" + Number(x) + "\" x2=\"" + Number(x) + "\" y1=\"" +
                     Number(kAxisHeight) + "\" y2=\"" + Number(height) + "\"/><text class=\"destroy\" x=\"" +
                     Number(x + 3) + "\" y=\"" + Number(kAxisHeight + 15) + "\">Destroy</text>";
        }
        html_ += "</g>\n";
    }

    // What the lane is called before its label, if it has one.
    static std::string LaneKindText(LaneKind kind) {
        switch (kind) {
            case LaneKind::Page:
                return "page ";
            case LaneKind::OutsidePages:
                return "outside any page";
            case LaneKind::Download:
                return "download ";
            case LaneKind::Install:
                return "install ";
            case LaneKind::Other:
                return "other events";
        }
        return "";
    }
    static bool HasLabel(LaneKind kind) { return kind != LaneKind::OutsidePages && kind != LaneKind::Other; }

    // These names go into data-lane-kind and, for lanes other than pages, into the classes of the
    // bars, where the style sheet looks for "download" and "install".
    static std::string KindName(LaneKind kind) {
        switch (kind) {
            case LaneKind::Page:
                return "page";
            case LaneKind::OutsidePages:
                return "outside-pages";
            case LaneKind::Download:
                return "download";
            case LaneKind::Install:
                return "install";
            case LaneKind::Other:
                return "other";
        }
        return "other";
    }

    // Returns its markup instead of appending to html_, because Timeline needs the total height
    // before it can open the svg element.
    std::string LaneRow(const Lane& lane, double top) const {
        const double middle = top + kLaneHeight / 2;
        const std::string kindText = LaneKindText(lane.kind);
        const std::string name = kindText + (HasLabel(lane.kind) ? lane.label : "");
        // The prefix counts towards the 42 characters: "download " takes 9 and leaves 33 for the
        // label. The subtraction is unsigned, so a prefix must stay shorter than the limit.
        const std::string shortName =
            kindText + (HasLabel(lane.kind) ? Shortened(lane.label, kLabelCharacters - kindText.size()) : "");
        std::string svg = "<g class=\"lane\" data-lane-kind=\"" + KindName(lane.kind) + "\">";
        svg += "<line class=\"lane-rule\" x1=\"0\" x2=\"" + Number(axis_.End() + 24) + "\" y1=\"" +
               Number(top + kLaneHeight) + "\" y2=\"" + Number(top + kLaneHeight) + "\"/>";
        svg += "<text class=\"lane-label\" x=\"8\" y=\"" + Number(middle + 4) + "\">" + Title(name) +
               HtmlEscaped(shortName) + "</text>";
        const bool isPage = lane.kind == LaneKind::Page;
        // Page spans are thicker than other bars: with the middle at 64, a span covers 55 to 73
        // and a bar 58 to 70.
        const double barHeight = isPage ? 18 : 12;
        for (const Interval& bar : lane.bars) {
            const std::string classes = isPage ? "span" : "bar " + KindName(lane.kind);
            svg += "<g" + IntervalAttributes(classes, bar);
            if (isPage) svg += " data-page=\"" + HtmlEscaped(lane.label) + "\"";
            svg += ">" + Title(DescribeInterval(timeline_, name, bar)) +
                   Rect(Left(bar), Right(bar), middle - barHeight / 2, barHeight) + "</g>";
        }
        // Marks follow the bars so that they are painted over them.
        for (std::size_t index : lane.marks) svg += Mark(index, middle);
        return svg + "</g>\n";
    }

    // The shape is drawn around the origin and moved into place by translate, which lets the
    // legend use the same shape unchanged.
    std::string Mark(std::size_t index, double middle) const {
        const TrackedEvent& event = timeline_.events[index].event;
        const MarkStyle& style = StyleOf(event);
        return "<g class=\"mark " + style.cssClass + "\" data-event=\"" + Position(index) +
               "\" data-kind=\"" + HtmlEscaped(event.component) + "\" transform=\"translate(" +
               Number(axis_.X(index)) + " " + Number(middle) + ")\">" + Title(Describe(timeline_, index)) +
               style.shape + "</g>";
    }

    void Legend() {
        html_ += "<div class=\"legend\">";
        for (const MarkStyle& style : AllMarkStyles()) {
            // The view box runs from -8 to 8 on both axes because the shapes are centred on 0,0.
            // Class and shape are inserted as markup, so only the legend text is escaped.
            html_ += "<span><svg width=\"16\" height=\"16\" viewBox=\"-8 -8 16 16\"><g class=\"key " +
                     style.cssClass + "\">" + style.shape + "</g></svg>" + HtmlEscaped(style.legend) +
                     "</span>";
        }
        // These small samples stand outside the timeline's groups, where the class rules for bars
        // do not reach them, so they carry their colours themselves.
        const char* const kBars[][2] = {{"download done", "#4c8bd6"}, {"install done", "#3f9c5a"},
                                        {"failed", "#d62828"},        {"cancelled", "#9aa5b1"},
                                        {"unfinished", "#f0b429"},    {"page open", "#bcccdc"}};
        for (const auto& bar : kBars) {
            html_ += std::string(
                         "<span><svg width=\"22\" height=\"12\"><rect width=\"22\" height=\"12\" rx=\"3\" "
                         "fill=\"") +
                     bar[1] + "\"/></svg>" + bar[0] + "</span>";
        }
        html_ += "</div>\n";
    }

    void Waypoints() {
        html_ += "<h2>Waypoints sent at Destroy</h2>\n";
        if (timeline_.waypoints.empty()) {
            html_ += "<p class=\"summary\">None: the run did not reach Destroy.</p>\n";
            return;
        }
        for (std::size_t index : timeline_.waypoints) {
            // Waypoints are indexes into the same event list as the marks, so the number in the
            // caption matches the one in the chart's hover texts.
            const TrackedEvent& event = timeline_.events[index].event;
            html_ += "<table class=\"waypoint\" data-event=\"" + Position(index) + "\" data-kind=\"" +
                     HtmlEscaped(event.component) + "\">\n<caption>" + HtmlEscaped(event.component) +
                     " &middot; event " + Position(index) + "</caption>\n";
            if (event.attributes.empty()) html_ += "<tr><td colspan=\"2\">no attributes</td></tr>\n";
            for (const auto& [key, value] : event.attributes) {
                html_ += "<tr><th>" + HtmlEscaped(key) + "</th><td>" + HtmlEscaped(value) + "</td></tr>\n";
            }
            html_ += "</table>\n";
        }
    }

    // Both are references: the caller's objects must live until Render returns. RenderRunPage
    // meets this by finishing within one expression.
    const RunTimeline& timeline_;
    const PageSource& source_;
    TimeAxis axis_;
    std::string html_;
};

}  // namespace

std::string RenderRunPage(const RunTimeline& timeline, const PageSource& source) {
    return PageWriter(timeline, source).Render();
}
