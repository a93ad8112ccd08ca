/*
 * Assembles the whole page in one string: the head with its policy and style sheet, then the
 * header, the timeline with its legend, and the waypoint tables. One PageCanvas is built per page
 * and passed to the parts that place or describe events, so they agree on positions. The two
 * RenderRunPage overloads give the same text; one fills the caller's string, the other returns a
 * new one.
 */
#include "RunPage.h"

#include "HtmlText.h"
#include "PageParts.h"

namespace {

// The selectors are tied to class names written elsewhere: outcomes from OutcomeText, lane kinds
// from KindName, b0 to b2 from the bands and the m- names from the mark styles. A name changed on
// one side only leaves its element in the default black fill.
const char kStyleSheet[] = R"(
body{font:14px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif;margin:24px;color:#1f2933;background:#fff}
h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:28px 0 8px}
.summary{color:#52606d;margin:0 0 12px}.hint{color:#7b8794;font-size:13px;margin:6px 0}
.problems{color:#b91c1c}.guesses{color:#92400e}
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

}  // namespace

// html must not be a string inside source or timeline, because it is emptied before they are read.
void RenderRunPage(const RunTimeline& timeline, const PageSource& source, std::string& html) {
    // The canvas keeps a reference to timeline, so it must not outlive it; here both last for the
    // whole call.
    const page::PageCanvas canvas(timeline);
    html.clear();
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // Defence in depth: even a text that escaped its escaping could run
    // nothing and fetch nothing.
    html +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'\">\n";
    html += "<title>Set-up run: ";
    AppendHtmlEscaped(html, source.description);
    html += "</title>\n<style>";
    // Appended unescaped, as browsers do not decode entities inside a style element. The text must
    // therefore not contain that element's closing tag.
    html += kStyleSheet;
    html += "</style>\n</head>\n<body>\n";
    page::DrawHeader(html, canvas, source);
    // Without events there is nothing to place on an axis, so the picture and its legend are left
    // out. The header and the waypoint section are still written.
    if (timeline.events.empty()) {
        html += "<p class=\"summary\">No event was tracked.</p>\n";
    } else {
        page::DrawTimeline(html, canvas);
        page::DrawLegend(html);
    }
    page::DrawWaypoints(html, canvas);
    html += "</body>\n</html>\n";
}

std::string RenderRunPage(const RunTimeline& timeline, const PageSource& source) {
    std::string html;
    RenderRunPage(timeline, source, html);
    return html;
}
