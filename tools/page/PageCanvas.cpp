#include "PageParts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "HtmlText.h"

namespace page {

void AppendNumber(std::string& out, double value) {
    // Most positions are whole numbers: written by hand, they skip the C
    // runtime's formatting of a double, which a page calls for hundreds of
    // times. The text is what "%.1f" gives, the sign of a negative zero kept.
    char text[32];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        const auto whole = static_cast<long long>(value);
        if (std::signbit(value) && whole == 0) out += '-';
        const std::to_chars_result written = std::to_chars(text, text + sizeof text, whole);
        out.append(text, written.ptr);
        out += ".0";
        return;
    }
    std::snprintf(text, sizeof text, "%.1f", value);
    out += text;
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

double PageCanvas::Left(const Interval& interval) const {
    return interval.begin ? axis_.X(*interval.begin) : axis_.Start();
}

double PageCanvas::Right(const Interval& interval) const {
    if (interval.end) return axis_.X(*interval.end);
    return interval.drawnTo ? axis_.X(*interval.drawnTo) : axis_.End();
}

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
        if (key == "a.event.name") continue;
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
