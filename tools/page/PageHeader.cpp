#include <algorithm>
#include <vector>

#include "HtmlText.h"
#include "PageParts.h"

namespace page {

namespace {

constexpr std::size_t kProblemsShown = 20;

}  // namespace

std::string DrawHeader(const PageCanvas& canvas, const PageSource& source) {
    const RunTimeline& timeline = canvas.Timeline();
    std::string html = "<h1>Set-up run</h1>\n<p class=\"summary\">" + HtmlEscaped(source.description) +
                       " &middot; " + std::to_string(timeline.events.size()) + " events";
    std::vector<std::string> sessions;
    for (const TimedEvent& timed : timeline.events) {
        if (std::find(sessions.begin(), sessions.end(), timed.event.sessionId) == sessions.end())
            sessions.push_back(timed.event.sessionId);
    }
    for (const std::string& session : sessions) {
        html += " &middot; session " + (session.empty() ? std::string("(none)") : HtmlEscaped(session));
    }
    const TimeAxis& axis = canvas.Axis();
    if (!axis.StartText().empty()) {
        html += " &middot; from " + HtmlEscaped(axis.StartText()) + " for " + DurationText(axis.DurationMs());
    }
    html += "</p>\n";
    if (source.problems.empty()) return html;
    html += "<ul class=\"problems\">\n";
    for (std::size_t i = 0; i < source.problems.size() && i < kProblemsShown; ++i) {
        html += "<li>left out: " + HtmlEscaped(source.problems[i]) + "</li>\n";
    }
    if (source.problems.size() > kProblemsShown) {
        html += "<li>and " + std::to_string(source.problems.size() - kProblemsShown) +
                " more lines left out</li>\n";
    }
    return html + "</ul>\n";
}

}  // namespace page
