#include "HtmlText.h"
#include "PageParts.h"

namespace page {

std::string DrawWaypoints(const PageCanvas& canvas) {
    const RunTimeline& timeline = canvas.Timeline();
    std::string html = "<h2>Waypoints sent at Destroy</h2>\n";
    if (timeline.waypoints.empty())
        return html + "<p class=\"summary\">None: the run did not reach Destroy.</p>\n";
    for (std::size_t index : timeline.waypoints) {
        const TrackedEvent& event = timeline.events[index].event;
        html += "<table class=\"waypoint\" data-event=\"" + Position(index) + "\" data-kind=\"" +
                HtmlEscaped(event.component) + "\">\n<caption>" + HtmlEscaped(event.component) +
                " &middot; event " + Position(index) + "</caption>\n";
        if (event.attributes.empty()) html += "<tr><td colspan=\"2\">no attributes</td></tr>\n";
        for (const auto& [key, value] : event.attributes) {
            html += "<tr><th>" + HtmlEscaped(key) + "</th><td>" + HtmlEscaped(value) + "</td></tr>\n";
        }
        html += "</table>\n";
    }
    return html;
}

}  // namespace page
