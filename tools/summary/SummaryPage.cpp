/*
 * Puts the summary page together as HTML text and writes it to a stream. Everything up to the
 * header row of the run table is built in one string from the finished tally and the source's
 * counts; the run rows are then copied straight from the run list, and the closing tags follow.
 * The folder name and the listed problems are escaped here, while titles and class names are fixed
 * text put in as they stand.
 */
#include "SummaryPage.h"

#include "HtmlText.h"
#include "SummaryPageParts.h"

namespace {

// The class names must match those the section drawers write. The track rule stands twice on
// purpose of order: it weighs the same as the "done", "failed" and "unknown" rules, so only coming
// after them keeps the track grey under a coloured bar.
const char kStyleSheet[] = R"(
body{font:14px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif;margin:24px;color:#1f2933;background:#fff}
h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:28px 0 8px}
.summary{color:#52606d;margin:0 0 12px}.problems{color:#b91c1c}.hint{color:#52606d;margin:4px 0}
table.summary{border-collapse:collapse;margin:0 0 16px}
table.summary th,table.summary td{border:1px solid #d9e2ec;padding:3px 8px;text-align:left;vertical-align:middle}
table.summary th{background:#f5f7fa;font-weight:600}
td.n{text-align:right;font-variant-numeric:tabular-nums}td.file{word-break:break-all}
svg.meter rect{fill:#4c8bd6}svg.meter rect.track{fill:#eef1f4}
svg.meter.done rect{fill:#3f9c5a}svg.meter.failed rect{fill:#d62828}svg.meter.unknown rect{fill:#9aa5b1}
svg.meter rect.track{fill:#eef1f4}
svg.bands{display:block;font:12px system-ui,-apple-system,"Segoe UI",sans-serif}
svg.bands rect{fill:#4c8bd6}svg.bands text{fill:#243b53;text-anchor:middle}svg.bands text.label{fill:#7b8794}
)";

std::string Header(const SummaryTally& tally, const SummarySource& source) {
    std::string html = "<h1>Set-up runs</h1>\n<p class=\"summary\">" + HtmlEscaped(source.folder) +
                       " &middot; <span class=\"runs\" data-runs=\"" + std::to_string(tally.Runs()) + "\">" +
                       std::to_string(tally.Runs()) + (tally.Runs() == 1 ? " run" : " runs") +
                       "</span> from " + std::to_string(source.counts.files) +
                       (source.counts.files == 1 ? " file" : " files");
    // These files are also part of the file count before them, so the two numbers are not to be
    // added.
    if (source.counts.skipped > 0)
        html += " &middot; " + std::to_string(source.counts.skipped) + " files with no run";
    if (source.counts.linesLeftOut > 0)
        html += " &middot; " + std::to_string(source.counts.linesLeftOut) + " lines left out";
    return html + "</p>\n";
}

// count covers all problems, named only the first of them: 130 with 100 named ends in "and 30
// more". The comparison before the subtraction keeps the unsigned difference from wrapping.
std::string NamedList(const char* title, const char* kind, const std::vector<std::string>& named,
                      std::size_t count) {
    if (count == 0) return {};
    std::string html = std::string("<h2>") + title + "</h2>\n<ul class=\"problems " + kind + "\">\n";
    for (const std::string& item : named) html += "<li>" + HtmlEscaped(item) + "</li>\n";
    if (count > named.size()) html += "<li>and " + std::to_string(count - named.size()) + " more</li>\n";
    return html + "</ul>\n";
}

}  // namespace

bool WriteSummaryPage(std::ostream& out, const SummaryTally& tally, const SummarySource& source,
                      RunList& runs) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // As on the page of one run: even a text that escaped its escaping could
    // run nothing and fetch nothing.
    html +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'\">\n";
    html += "<title>Set-up runs: " + HtmlEscaped(source.folder) + "</title>\n";
    html += "<style>" + std::string(kStyleSheet) + "</style>\n</head>\n<body>\n";
    html += Header(tally, source);
    html += summary::DrawResults(tally);
    html += summary::DrawPages(tally);
    html += summary::DrawHosts(tally);
    html += summary::DrawProducts(tally);
    html += summary::DrawDurations(tally);
    html += NamedList("Files with no run", "skipped", source.skipped, source.counts.skipped);
    html += NamedList("Lines left out", "left-out", source.linesLeftOut, source.counts.linesLeftOut);
    html +=
        "<h2>Runs</h2>\n<p class=\"hint\">Each run's own page is linked from its file</p>\n"
        "<table class=\"summary runs\">\n<tr><th>#</th><th>file</th><th>read "
        "from</th><th>events</th><th>result</th>"
        "<th>duration</th><th>last page</th><th>pages reached</th><th>downloads not done</th>"
        "<th>installs failed</th><th>lines left out</th></tr>\n";
    // The table is still open here, and its rows must come next in the stream.
    out << html;
    // The outcome is kept, not returned at once, so that the page gets its closing tags even when
    // the copy fails.
    const bool copied = runs.CopyTo(out);
    out << "</table>\n</body>\n</html>\n";
    // A stream keeps its failed state, so this one test also covers the earlier writes.
    return copied && static_cast<bool>(out);
}
