#include "PageParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "HtmlText.h"

namespace page {

std::string Number(double value) {
    // Most positions are whole numbers: written by hand, they skip the C
    // runtime's formatting of a double, which a page calls for hundreds of
    // times. The text is what "%.1f" gives, the sign of a negative zero kept.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        const auto whole = static_cast<long long>(value);
        return (std::signbit(value) && whole == 0 ? "-" : "") + std::to_string(whole) + ".0";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string Position(std::size_t index) { return std::to_string(index + 1); }

std::string DurationText(long long ms) {
    if (ms < 1000) return std::to_string(ms) + " ms";
    const long long seconds = ms / 1000;
    if (seconds < 120) return std::to_string(seconds) + "." + std::to_string(ms % 1000 / 100) + " s";
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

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

std::string SvgTitle(const std::string& text) { return "<title>" + HtmlEscaped(text) + "</title>"; }

double PageCanvas::Left(const Interval& interval) const {
    return interval.begin ? axis_.X(*interval.begin) : axis_.Start();
}

double PageCanvas::Right(const Interval& interval) const {
    if (interval.end) return axis_.X(*interval.end);
    return interval.drawnTo ? axis_.X(*interval.drawnTo) : axis_.End();
}

std::string PageCanvas::Rect(double left, double right, double top, double height) const {
    const double width = std::max(right - left, kMinimumBarWidth);
    return "<rect x=\"" + Number(left - (right - left < kMinimumBarWidth ? kMinimumBarWidth / 2 : 0)) +
           "\" y=\"" + Number(top) + "\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
           "\" rx=\"3\"/>";
}

std::string PageCanvas::IntervalAttributes(const std::string& classes, const Interval& interval) const {
    std::string text = " class=\"" + classes + " " + OutcomeText(interval.outcome) +
                       (interval.begin ? "" : " from-start") + "\"";
    if (interval.begin) text += " data-begin=\"" + Position(*interval.begin) + "\"";
    if (interval.end) text += " data-end=\"" + Position(*interval.end) + "\"";
    return text + " data-outcome=\"" + OutcomeText(interval.outcome) + "\"";
}

std::string PageCanvas::Describe(std::size_t index) const {
    const TrackedEvent& event = timeline_.events[index].event;
    std::string text = "event " + Position(index) + " (sequence " + std::to_string(event.sequence) + ")";
    if (!timeline_.events[index].time.empty()) text += " at " + timeline_.events[index].time;
    text += "\n" + (event.hasComponent ? event.component : std::string("(no component)"));
    if (!event.eventName.empty()) text += "  " + event.eventName;
    for (const auto& [key, value] : event.attributes) {
        if (key != "a.event.name") text += "\n" + key + " = " + value;
    }
    return text;
}

std::string PageCanvas::DescribeInterval(const std::string& what, const Interval& interval) const {
    std::string text = what + " (" + OutcomeText(interval.outcome) + ")\n\n";
    text += interval.begin ? Describe(*interval.begin) : "began before the first event";
    text += "\n\n";
    text += interval.end ? Describe(*interval.end) : "no end among the events";
    return text;
}

}  // namespace page
