#include "HtmlText.h"
#include "MarkStyle.h"
#include "PageParts.h"

namespace page {

namespace {

// What the lane is called before its label, if it has one.
std::string LaneKindText(LaneKind kind) {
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

bool HasLabel(LaneKind kind) { return kind != LaneKind::OutsidePages && kind != LaneKind::Other; }

std::string KindName(LaneKind kind) {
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

std::string Mark(const PageCanvas& canvas, std::size_t index, double middle) {
    const TrackedEvent& event = canvas.Timeline().events[index].event;
    const MarkStyle& style = StyleOf(event);
    return "<g class=\"mark " + style.cssClass + "\" data-event=\"" + Position(index) + "\" data-kind=\"" +
           HtmlEscaped(event.component) + "\" transform=\"translate(" + Number(canvas.Axis().X(index)) + " " +
           Number(middle) + ")\">" + SvgTitle(canvas.Describe(index)) + style.shape + "</g>";
}

}  // namespace

std::string DrawLaneRow(const PageCanvas& canvas, const Lane& lane, double top) {
    const double middle = top + kLaneHeight / 2;
    const std::string kindText = LaneKindText(lane.kind);
    const std::string name = kindText + (HasLabel(lane.kind) ? lane.label : "");
    const std::string shortName =
        kindText + (HasLabel(lane.kind) ? Shortened(lane.label, kLabelCharacters - kindText.size()) : "");
    std::string svg = "<g class=\"lane\" data-lane-kind=\"" + KindName(lane.kind) + "\">";
    svg += "<line class=\"lane-rule\" x1=\"0\" x2=\"" + Number(canvas.Axis().End() + 24) + "\" y1=\"" +
           Number(top + kLaneHeight) + "\" y2=\"" + Number(top + kLaneHeight) + "\"/>";
    svg += "<text class=\"lane-label\" x=\"8\" y=\"" + Number(middle + 4) + "\">" + SvgTitle(name) +
           HtmlEscaped(shortName) + "</text>";
    const bool isPage = lane.kind == LaneKind::Page;
    const double barHeight = isPage ? 18 : 12;
    for (const Interval& bar : lane.bars) {
        const std::string classes = isPage ? "span" : "bar " + KindName(lane.kind);
        svg += "<g" + canvas.IntervalAttributes(classes, bar);
        if (isPage) svg += " data-page=\"" + HtmlEscaped(lane.label) + "\"";
        svg += ">" + SvgTitle(canvas.DescribeInterval(name, bar)) +
               canvas.Rect(canvas.Left(bar), canvas.Right(bar), middle - barHeight / 2, barHeight) + "</g>";
    }
    for (std::size_t index : lane.marks) svg += Mark(canvas, index, middle);
    return svg + "</g>\n";
}

}  // namespace page
