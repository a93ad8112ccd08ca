#include "PageParts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "HtmlText.h"
#include "TextMatch.h"

namespace page {

void AppendNumber(std::string& out, double value) {
    // The text is what "%.1f" gives, without the C runtime's formatting,
    // which a page calls for hundreds of times. A value whose tenths lie
    // clearly away from a half is rounded here: value * 10 is then within a
    // millionth of its exact value, which cannot cross a half. The rest (a
    // tie, a huge value, not a number) goes to to_chars, which is exact.
    const double tenths = std::fabs(value) * 10;
    // Not-a-number fails this comparison and infinity is too large, so both reach to_chars below.
    // The bound also keeps the cast to long long in range.
    if (tenths < 1e9) {
        const double below = std::floor(tenths);
        const double fraction = tenths - below;
        if (std::fabs(fraction - 0.5) > 1e-5) {
            // 12.34 has 123.4 tenths, rounded to 123 and written "12.3". 9.97 has 99.7, rounded to
            // 100, so the carry reaches the whole part and gives "10.0".
            const auto rounded = static_cast<long long>(below) + (fraction > 0.5 ? 1 : 0);
            char text[24];
            char* end = text;
            // Taken from the sign bit, not from the rounded number, so -0.01 gives "-0.0" just as
            // "%.1f" does.
            if (std::signbit(value)) *end++ = '-';
            // The two characters held back are for the point and the tenths digit.
            end = std::to_chars(end, text + sizeof text - 2, rounded / 10).ptr;
            *end++ = '.';
            *end++ = static_cast<char>('0' + rounded % 10);
            out.append(text, end);
            return;
        }
    }
    char text[384];  // the longest double in fixed notation with one decimal
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    out.append(text, written.ptr);
}

std::string Number(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

void AppendPosition(std::string& out, std::size_t index) {
    char text[24];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, index + 1);
    out.append(text, written.ptr);
}

// Tenths are cut off, not rounded: 1999 ms reads "1.9 s". From 120 seconds on the text changes to
// minutes, so 125000 ms reads "2 min 5 s".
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

void AppendSvgTitle(std::string& out, std::string_view text) {
    out += "<title>";
    AppendHtmlEscaped(out, text);
    out += "</title>";
}

double PageCanvas::MeasureWidth() const {
    const auto labelEnd = [](double x, std::size_t characters) {
        return x + kAxisLabelOffset + static_cast<double>(characters) * kAxisCharacterWidth + 8;
    };
    double width = axis_.End() + 24;
    for (const TimeAxis::Tick& tick : axis_.Ticks())
        width = std::max(width, labelEnd(tick.x, tick.label.size()));
    if (!timeline_.waypoints.empty())
        width = std::max(width, labelEnd(axis_.X(timeline_.waypoints.front()), std::strlen("Destroy")));
    return width;
}

double PageCanvas::Left(const Interval& interval) const {
    return interval.begin ? axis_.X(*interval.begin) : axis_.Start();
}

// Without an end event the bar stops at drawnTo when that is set, and otherwise runs to the end of
// the axis.
double PageCanvas::Right(const Interval& interval) const {
    if (interval.end) return axis_.X(*interval.end);
    return interval.drawnTo ? axis_.X(*interval.drawnTo) : axis_.End();
}

// A bar that is too narrow is widened around its left edge: 100 to 101 becomes x 98 with width 4,
// which centres the bar of a single instant on its event.
void PageCanvas::AppendRect(std::string& out, double left, double right, double top, double height) const {
    const double width = std::max(right - left, kMinimumBarWidth);
    out += "<rect x=\"";
    AppendNumber(out, left - (right - left < kMinimumBarWidth ? kMinimumBarWidth / 2 : 0));
    out += "\" y=\"";
    AppendNumber(out, top);
    out += "\" width=\"";
    AppendNumber(out, width);
    out += "\" height=\"";
    AppendNumber(out, height);
    out += "\" rx=\"3\"/>";
}

// Starts with a space because the caller has just opened the group element. The outcome joins the
// class list, so a failed download carries "bar download failed", which the style sheet selects
// on. data-begin and data-end are left out when the interval lacks that event.
void PageCanvas::AppendIntervalAttributes(std::string& out, std::string_view classes,
                                          const Interval& interval) const {
    const std::string outcome = OutcomeText(interval.outcome);
    out += " class=\"";
    out += classes;
    out += ' ';
    out += outcome;
    if (!interval.begin) out += " from-start";
    out += '"';
    if (interval.begin) {
        out += " data-begin=\"";
        AppendPosition(out, *interval.begin);
        out += '"';
    }
    if (interval.end) {
        out += " data-end=\"";
        AppendPosition(out, *interval.end);
        out += '"';
    }
    out += " data-outcome=\"";
    out += outcome;
    out += '"';
}

// index must be a position in timeline_.events; it is not checked here.
void PageCanvas::AppendDescription(std::string& out, std::size_t index) const {
    const TrackedEvent& event = timeline_.events[index].event;
    out += "event ";
    AppendPosition(out, index);
    out += " (sequence ";
    out += std::to_string(event.sequence);
    out += ')';
    if (!timeline_.events[index].time.empty()) {
        out += " at ";
        AppendHtmlEscaped(out, timeline_.events[index].time);
    }
    out += '\n';
    if (event.hasComponent) {
        AppendHtmlEscaped(out, event.component);
    } else {
        out += "(no component)";
    }
    if (!event.eventName.empty()) {
        out += "  ";
        AppendHtmlEscaped(out, event.eventName);
    }
    for (const auto& [key, value] : event.attributes) {
        // The event name has its own place after the component, so this attribute is not listed
        // again.
        if (Is(key, "a.event.name")) continue;
        out += '\n';
        AppendHtmlEscaped(out, key);
        out += " = ";
        AppendHtmlEscaped(out, value);
    }
}

void PageCanvas::AppendIntervalTitle(std::string& out, std::string_view what,
                                     const Interval& interval) const {
    out += "<title>";
    AppendHtmlEscaped(out, what);
    out += " (";
    out += OutcomeText(interval.outcome);
    out += ")\n\n";
    if (interval.begin) {
        AppendDescription(out, *interval.begin);
    } else {
        out += "began before the first event";
    }
    out += "\n\n";
    if (interval.end) {
        AppendDescription(out, *interval.end);
    } else {
        out += "no end among the events";
    }
    out += "</title>";
}

}  // namespace page
