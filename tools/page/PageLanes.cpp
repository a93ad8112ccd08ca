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

// The two kinds without a label have a complete name from LaneKindText, while the others end in a
// space that the label follows.
bool HasLabel(LaneKind kind) { return kind != LaneKind::OutsidePages && kind != LaneKind::Other; }

// These words become class names and data-lane-kind values. The style sheet selects on "download"
// and "install", so renaming one here changes the colours; a space would split the name into two
// classes.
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

// The shape is drawn around 0,0 and the translate moves it to the event's x and the row's middle.
// style.shape goes in unescaped because it is SVG from the fixed style table.
void AppendMark(std::string& svg, const PageCanvas& canvas, std::size_t index, double middle) {
    const TrackedEvent& event = canvas.Timeline().events[index].event;
    const MarkStyle& style = StyleOf(event);
    svg += "<g class=\"mark ";
    svg += style.cssClass;
    svg += "\" data-event=\"";
    AppendPosition(svg, index);
    svg += "\" data-kind=\"";
    AppendHtmlEscaped(svg, event.component);
    svg += "\" transform=\"translate(";
    AppendNumber(svg, canvas.Axis().X(index));
    svg += ' ';
    AppendNumber(svg, middle);
    svg += ")\"><title>";
    canvas.AppendDescription(svg, index);
    svg += "</title>";
    svg += style.shape;
    svg += "</g>";
}

}  // namespace

void DrawLaneRow(std::string& svg, const PageCanvas& canvas, const Lane& lane, double top) {
    const double middle = top + kLaneHeight / 2;
    const std::string kindText = LaneKindText(lane.kind);
    const std::string name = kindText + (HasLabel(lane.kind) ? lane.label : "");
    const std::string shortName =
        kindText + (HasLabel(lane.kind) ? Shortened(lane.label, kLabelCharacters - kindText.size()) : "");
    svg += "<g class=\"lane\" data-lane-kind=\"";
    svg += KindName(lane.kind);
    svg += "\"><line class=\"lane-rule\" x1=\"0\" x2=\"";
    AppendNumber(svg, canvas.Width());
    svg += "\" y1=\"";
    AppendNumber(svg, top + kLaneHeight);
    svg += "\" y2=\"";
    AppendNumber(svg, top + kLaneHeight);
    svg += "\"/><text class=\"lane-label\" x=\"8\" y=\"";
    AppendNumber(svg, middle + 4);
    svg += "\">";
    AppendSvgTitle(svg, name);
    AppendHtmlEscaped(svg, shortName);
    svg += "</text>";
    const bool isPage = lane.kind == LaneKind::Page;
    const double barHeight = isPage ? 18 : 12;
    const std::string classes = isPage ? "span" : "bar " + KindName(lane.kind);
    for (const Interval& bar : lane.bars) {
        svg += "<g";
        canvas.AppendIntervalAttributes(svg, classes, bar);
        if (isPage) {
            svg += " data-page=\"";
            AppendHtmlEscaped(svg, lane.label);
            svg += '"';
        }
        svg += '>';
        canvas.AppendIntervalTitle(svg, name, bar);
        canvas.AppendRect(svg, canvas.Left(bar), canvas.Right(bar), middle - barHeight / 2, barHeight);
        svg += "</g>";
    }
    for (std::size_t index : lane.marks) AppendMark(svg, canvas, index, middle);
    svg += "</g>\n";
}

}  // namespace page
