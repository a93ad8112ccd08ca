/*
 * Writes the top of the page: a summary line with the source, event count, sessions and time span,
 * then an optional caveat and the lists of lines left out or guessed at. The summary is built from
 * the canvas's timeline and axis, the rest from PageSource. A piece with nothing to say is omitted
 * whole, so no empty list or paragraph appears.
 */
#include <algorithm>
#include <vector>

#include "HtmlText.h"
#include "PageParts.h"

namespace page {

namespace {

constexpr std::size_t kProblemsShown = 20;

// The first notes of one kind, and how many more there are.
std::string NoteList(const std::string& cssClass, const std::string& prefix,
                     const std::vector<std::string>& notes, std::size_t total, const std::string& moreText) {
    if (notes.empty()) return {};
    std::string html = "<ul class=\"" + cssClass + "\">\n";
    for (std::size_t i = 0; i < notes.size() && i < kProblemsShown; ++i) {
        html += "<li>" + prefix + HtmlEscaped(notes[i]) + "</li>\n";
    }
    // With 25 notes and a total of 25, the loop lists 20 and this line adds "and 5" before
    // moreText.
    if (total > kProblemsShown)
        html += "<li>and " + std::to_string(total - kProblemsShown) + moreText + "</li>\n";
    return html + "</ul>\n";
}

}  // namespace

void DrawHeader(std::string& html, const PageCanvas& canvas, const PageSource& source) {
    const RunTimeline& timeline = canvas.Timeline();
    html += "<h1>Set-up run</h1>\n<p class=\"summary\">";
    AppendHtmlEscaped(html, source.description);
    html += " &middot; " + std::to_string(timeline.events.size()) + " events";
    // Distinct session ids in order of first appearance; the linear search keeps that order.
    std::vector<std::string> sessions;
    for (const TimedEvent& timed : timeline.events) {
        if (std::find(sessions.begin(), sessions.end(), timed.event.sessionId) == sessions.end())
            sessions.push_back(timed.event.sessionId);
    }
    // Without this, events from a source that names no session would show up as "session (none)".
    if (!source.sessionsKnown) sessions.clear();
    for (const std::string& session : sessions) {
        html += " &middot; session " + (session.empty() ? std::string("(none)") : HtmlEscaped(session));
    }
    const TimeAxis& axis = canvas.Axis();
    if (!axis.StartText().empty()) {
        html += " &middot; from " + HtmlEscaped(axis.StartText()) + " for " + DurationText(axis.DurationMs());
    }
    html += "</p>\n";
    if (!source.caveat.empty()) html += "<p class=\"hint\">" + HtmlEscaped(source.caveat) + "</p>\n";
    // The count may be left at 0 when the list is complete, so the larger of the two is the true
    // total.
    html += NoteList("problems", "left out: ", source.problems,
                     std::max(source.problemCount, source.problems.size()), " more lines left out");
    html += NoteList("guesses", "read with a guess: ", source.guesses,
                     std::max(source.guessCount, source.guesses.size()), " more lines read with a guess");
}

}  // namespace page
