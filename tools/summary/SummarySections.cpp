/*
 * Draws the sections of the summary page, each function turning one part of the tally into a
 * heading and a table returned as HTML text. Head opens a table and writes its column names; the
 * caller adds rows with as many cells as there are columns, then closes it. Cells show texts cut
 * to a readable length, while the data attributes of a row carry whole values. Share and Meter
 * give the same ratio as text and as a bar, and DrawDurations adds a chart of the runs by
 * duration.
 */
#include <algorithm>
#include <initializer_list>

#include "HtmlText.h"
#include "PageParts.h"
#include "SetupResult.h"
#include "SummaryPageParts.h"

namespace summary {

namespace {

// The length of a full bar, in SVG units.
constexpr double kMeterWidth = 160;

std::string Cell(std::size_t number) { return "<td class=\"n\">" + std::to_string(number) + "</td>"; }
// Escaping comes last: cutting a text already escaped could split an entity in two.
std::string TextCell(const std::string& text) {
    return "<td>" + HtmlEscaped(Shortened(ValidUtf8(text), page::kLabelCharacters)) + "</td>";
}
// Starts with a space, so that calls can be chained straight after a tag's name or another
// attribute. The value is escaped but not shortened; the name goes in as it is and must be fixed
// text.
std::string Data(const char* name, const std::string& value) {
    return std::string(" data-") + name + "=\"" + HtmlEscaped(value) + "\"";
}
std::string Data(const char* name, std::size_t value) { return Data(name, std::to_string(value)); }

// Neither the hint nor the column names are escaped, so callers may pass only their own text. An
// empty column name gives the blank heading above the bars. The table is left open for the rows.
std::string Head(const std::string& hint, std::initializer_list<const char*> columns) {
    std::string html = "<p class=\"hint\">" + hint + "</p>\n<table class=\"summary\">\n<tr>";
    for (const char* column : columns) html += std::string("<th>") + column + "</th>";
    return html + "</tr>\n";
}

// A band's bound: "30 s", "5 min", "2 h".
std::string BoundText(long long seconds) {
    // Whole division drops any remainder: 90 would read "1 min". The bounds in
    // kDurationBandSeconds all divide evenly, and a new one should too.
    if (seconds < 60) return std::to_string(seconds) + " s";
    if (seconds < 3600) return std::to_string(seconds / 60) + " min";
    return std::to_string(seconds / 3600) + " h";
}

std::string DurationCell(long long ms) { return "<td class=\"n\">" + page::DurationText(ms) + "</td>"; }

std::string ResultRow(const std::string& result, const char* kind, std::size_t count, std::size_t runs) {
    return "<tr class=\"result\"" + Data("result", result) + Data("runs", count) + ">" + TextCell(result) +
           Cell(count) + "<td class=\"n\">" + Share(count, runs) + "</td><td>" + Meter(count, runs, kind) +
           "</td></tr>\n";
}

}  // namespace

// In tenths of a percent, halves rounded up, in integers: the C runtimes of
// the two builds round a printf of an exact half (81.25) differently.
std::string Share(std::size_t part, std::size_t whole) {
    if (whole == 0) return "-";
    // Adding whole before dividing by twice whole is what rounds the half up: 13 of 16 gives
    // (26000 + 16) / 32 = 813, shown as "81.3%".
    const unsigned long long tenths = (2000ULL * part + whole) / (2ULL * whole);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

std::string Meter(std::size_t part, std::size_t whole, const std::string& kind) {
    // 13 of 16 gives 130 of the 160 units. A whole of zero gives an empty bar instead of a
    // division by zero. Nothing limits the width, so part must not exceed whole if the bar is to
    // stay on its track.
    const double width =
        whole == 0 ? 0 : kMeterWidth * static_cast<double>(part) / static_cast<double>(whole);
    // The track is drawn first, so that the bar lies on top of it. The label repeats the share for
    // readers who cannot see the bar.
    return "<svg class=\"meter" + (kind.empty() ? "" : " " + kind) + "\" width=\"" +
           page::Number(kMeterWidth) + "\" height=\"12\" role=\"img\" aria-label=\"" + Share(part, whole) +
           "\"><rect class=\"track\" width=\"" + page::Number(kMeterWidth) +
           "\" height=\"12\" rx=\"2\"/><rect width=\"" + page::Number(width) +
           "\" height=\"12\" rx=\"2\"/></svg>";
}

std::string DrawResults(const SummaryTally& tally) {
    const ResultCounts& results = tally.Results();
    std::string known;
    // Taken from the list that the grouping uses, so the hint follows when a value is added there.
    for (const char* value : kKnownSetupResults) known += std::string(known.empty() ? "" : ", ") + value;
    std::string html =
        "<h2>Set-up results</h2>\n" +
        Head("The value of " + std::string(kSetupResultKey) +
                 " on the setup waypoint sent at Destroy. The library's own integrations send " + known +
                 ": each is counted whatever its case; any other value is shown as written.",
             {"result", "runs", "share", ""});
    // Shares are of all runs, here and in the two rows below. The style sheet has no rule for
    // "given", so these bars keep the plain colour whatever the result says.
    for (const auto& [result, count] : results.given) html += ResultRow(result, "given", count, tally.Runs());
    if (results.notGiven > 0)
        html += ResultRow("(no result given)", "unknown", results.notGiven, tally.Runs());
    if (results.noDestroy > 0)
        html += ResultRow("(ended before Destroy)", "failed", results.noDestroy, tally.Runs());
    return html + "</table>\n";
}

std::string DrawPages(const SummaryTally& tally) {
    std::string html =
        "<h2>Pages</h2>\n" +
        Head("How many runs reached each page, in the order the runs met them",
             {"page", "runs reached", "share", "", "last page of", "visits", "mean time on it"});
    // The mean is taken over the timed visits, not all visits: three visits of which two are
    // timed, 9000 ms together, show 4500 ms. With no timed visit the cell is "-", which also
    // avoids dividing by zero. The cast keeps the division signed.
    for (const PageRow* row : tally.Pages().Rows()) {
        html +=
            "<tr class=\"page\"" + Data("page", row->name) + Data("reached", row->runsReached) +
            Data("last", row->lastPageOf) + ">" + TextCell(row->name) + Cell(row->runsReached) +
            "<td class=\"n\">" + Share(row->runsReached, tally.Runs()) + "</td><td>" +
            Meter(row->runsReached, tally.Runs()) + "</td>" + Cell(row->lastPageOf) + Cell(row->visits) +
            (row->timedVisits == 0 ? std::string("<td class=\"n\">-</td>")
                                   : DurationCell(row->totalMs / static_cast<long long>(row->timedVisits))) +
            "</tr>\n";
    }
    return html + "</table>\n";
}

std::string DrawHosts(const SummaryTally& tally) {
    std::string html = "<h2>Downloads by host</h2>\n" +
                       Head("Attempts and how they ended; fall-backs count for the host fallen back to",
                            {"host", "runs", "attempts", "errors", "retries", "pauses", "fall-backs",
                             "cancelled", "done", "share done", ""});
    // A host can have a row without any attempt, for instance when it was only fallen back to; its
    // share is then "-" and its bar empty.
    for (const HostRow* row : tally.Hosts().Rows()) {
        html += "<tr class=\"host\"" + Data("host", row->host) + Data("attempts", row->attempts) +
                Data("errors", row->errors) + Data("retries", row->retries) + Data("pauses", row->pauses) +
                Data("fallbacks", row->fallbacks) + Data("done", row->done) + ">" + TextCell(row->host) +
                Cell(row->runs) + Cell(row->attempts) + Cell(row->errors) + Cell(row->retries) +
                Cell(row->pauses) + Cell(row->fallbacks) + Cell(row->cancelled) + Cell(row->done) +
                "<td class=\"n\">" + Share(row->done, row->attempts) + "</td><td>" +
                Meter(row->done, row->attempts, "done") + "</td></tr>\n";
    }
    return html + "</table>\n";
}

namespace {

// shown is the text of the first cell, while the data attribute holds the product's own name, even
// an empty one. The row for no product has a different attribute, so it cannot be confused with a
// product whose name is empty.
std::string ProductRowHtml(const ProductRow& row, const std::string& shown, bool isProduct) {
    std::string codes;
    // Each code is cut and escaped by itself, before the count is added as markup. The joined text
    // is therefore finished HTML and goes into its cell without TextCell, which would escape it
    // again.
    for (const auto& [code, count] : row.errorCodes) {
        codes += (codes.empty() ? "" : ", ") +
                 HtmlEscaped(Shortened(ValidUtf8(code), page::kLabelCharacters)) +
                 (count > 1 ? " &times;" + std::to_string(count) : "");
    }
    return "<tr class=\"product\"" +
           (isProduct ? Data("product", row.product) : std::string(" data-no-product")) +
           Data("begun", row.begun) + Data("ended", row.ended) + Data("failed", row.failed) +
           Data("solutions", row.solutions) + Data("offered", row.offered) + Data("accepted", row.accepted) +
           ">" + TextCell(shown) + Cell(row.runs) + Cell(row.begun) + Cell(row.ended) + Cell(row.failed) +
           Cell(row.cancelled) + Cell(row.solutions) + "<td class=\"codes\">" + codes + "</td>" +
           Cell(row.offered) + Cell(row.accepted) + "</tr>\n";
}

}  // namespace

std::string DrawProducts(const SummaryTally& tally) {
    std::string html = "<h2>Installs by product</h2>\n" +
                       Head(
                           "Installs begun, ended and failed; the solution-over-error waypoint of a run "
                           "counts for the product "
                           "whose install failed last in it",
                           {"product", "runs", "begun", "ended", "failed", "cancelled", "solution waypoints",
                            "error codes", "solution offered", "accepted"});
    for (const ProductRow* row : tally.Products().Rows()) {
        html += ProductRowHtml(*row, row->product.empty() ? "(empty name)" : row->product, true);
    }
    const ProductRow& none = tally.Products().WithoutFailedInstall();
    // The row appears only when some run had a waypoint but no failed install.
    if (none.solutions > 0) html += ProductRowHtml(none, "(no install failed)", false);
    return html + "</table>\n";
}

std::string DrawDurations(const SummaryTally& tally) {
    const RunDurations& durations = tally.Durations();
    std::string html = "<h2>Durations</h2>\n" +
                       Head(
                           "From the event times: a run from its first event to its last, a phase from its "
                           "begin to its end",
                           {"", "runs", "shortest", "mean", "longest"});
    const auto row = [](const std::string& what, const DurationRow& d) {
        return "<tr class=\"duration\"" + Data("what", what) + Data("count", d.count) + ">" + TextCell(what) +
               Cell(d.count) + DurationCell(d.shortestMs) + DurationCell(d.MeanMs()) +
               DurationCell(d.longestMs) + "</tr>\n";
    };
    if (durations.Runs().count > 0) html += row("whole run", durations.Runs());
    for (const auto& [phase, d] : durations.Phases()) html += row(phase + " phase", d);
    html += "</table>\n";
    // Without a timed run there is nothing to chart, though the table above may still hold phases.
    if (durations.Runs().count == 0) return html;

    // The runs by duration, one bar per band.
    const auto& bands = durations.Bands();
    std::size_t most = 0;
    // The fullest band sets the scale: its bar takes the full height.
    for (std::size_t count : bands) most = std::max(most, count);
    // kTop leaves room for the number above the tallest bar, kLabels for the text under the base
    // line, which lies at 136.
    constexpr double kBarWidth = 64, kHeight = 120, kTop = 16, kLabels = 34;
    const double width = kBarWidth * static_cast<double>(bands.size());
    html += "<svg class=\"bands\" width=\"" + page::Number(width) + "\" height=\"" +
            page::Number(kTop + kHeight + kLabels) + "\" role=\"img\" aria-label=\"runs by duration\">\n";
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // Band i runs from bound i - 1 up to bound i: band 4 is from "2 min" to below "5 min".
        // There is one band more than there are bounds, so the last has no upper bound and is
        // labelled by its lower one, 2 h. Both texts go into the page unescaped, hence the
        // entities in the label.
        const std::string from = i == 0 ? "0 s" : BoundText(kDurationBandSeconds[i - 1]);
        const std::string label = i < kDurationBandSeconds.size()
                                      ? "&lt; " + BoundText(kDurationBandSeconds[i])
                                      : "&#8805; " + from;
        // With 12 runs in the fullest band, a band of 3 is 30 high.
        const double height =
            most == 0 ? 0 : kHeight * static_cast<double>(bands[i]) / static_cast<double>(most);
        const double x = kBarWidth * static_cast<double>(i);
        // SVG counts y downwards, so a bar starts at the base line less its height: one 30 high
        // starts at 106. Six units left free on either side keep neighbouring bars apart, and the
        // texts sit at the middle of the band because the style sheet anchors them there.
        html += "<g class=\"band-of-runs\" data-runs=\"" + std::to_string(bands[i]) + "\"><title>" +
                std::to_string(bands[i]) + " runs from " + from + " " + label + "</title><rect x=\"" +
                page::Number(x + 6) + "\" y=\"" + page::Number(kTop + kHeight - height) + "\" width=\"" +
                page::Number(kBarWidth - 12) + "\" height=\"" + page::Number(height) + "\"/><text x=\"" +
                page::Number(x + kBarWidth / 2) + "\" y=\"" + page::Number(kTop + kHeight - height - 3) +
                "\">" + std::to_string(bands[i]) + "</text><text class=\"label\" x=\"" +
                page::Number(x + kBarWidth / 2) + "\" y=\"" + page::Number(kTop + kHeight + 16) + "\">" +
                label + "</text></g>\n";
    }
    return html + "</svg>\n";
}

}  // namespace summary
