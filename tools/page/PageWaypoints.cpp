/*
 * Writes one table per waypoint event, with its attributes as rows, or a single sentence when the
 * timeline has none. The waypoints are indexes into timeline.events, and the printed positions
 * count from 1 like those of the marks.
 */
#include "HtmlText.h"
#include "PageParts.h"

namespace page {

void DrawWaypoints(std::string& html, const PageCanvas& canvas) {
    const RunTimeline& timeline = canvas.Timeline();
    html += "<h2>Waypoints sent at Destroy</h2>\n";
    if (timeline.waypoints.empty()) {
        html += "<p class=\"summary\">None: the run did not reach Destroy.</p>\n";
        return;
    }
    for (std::size_t index : timeline.waypoints) {
        const TrackedEvent& event = timeline.events[index].event;
        html += "<table class=\"waypoint\" data-event=\"";
        AppendPosition(html, index);
        html += "\" data-kind=\"";
        AppendHtmlEscaped(html, event.component);
        html += "\">\n<caption>";
        AppendHtmlEscaped(html, event.component);
        html += " &middot; event ";
        AppendPosition(html, index);
        html += "</caption>\n";
        // One cell across both columns, so that the table has a body even without attributes.
        if (event.attributes.empty()) html += "<tr><td colspan=\"2\">no attributes</td></tr>\n";
        // Attributes are listed in full here, including a.event.name, which the hover text skips.
        for (const auto& [key, value] : event.attributes) {
            html += "<tr><th>";
            AppendHtmlEscaped(html, key);
            html += "</th><td>";
            AppendHtmlEscaped(html, value);
            html += "</td></tr>\n";
        }
        html += "</table>\n";
    }
}

}  // namespace page
