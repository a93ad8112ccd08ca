/*
 * Turns each run into one HTML row in a spool file, which CopyTo later copies into the page. Add
 * does not report a failed write; the stream keeps the failure until Ok or CopyTo tests it. Every
 * row has to be added before the copy.
 */
#include "SummaryRunList.h"

#include <system_error>
#include <vector>

#include "HtmlText.h"
#include "PageParts.h"

std::string ResultText(const RunFacts& facts) {
    switch (facts.resultKind) {
        case RunFacts::Result::Given:
            return facts.result;
        case RunFacts::Result::NotGiven:
            return "(no result given)";
        case RunFacts::Result::NoDestroy:
            break;
    }
    return "(ended before Destroy)";
}

// A file already at the path is emptied. path_ is declared before spool_, so it is set when the
// stream opens it.
RunList::RunList(std::filesystem::path spoolPath)
    : path_(std::move(spoolPath)),
      spool_(path_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc) {}

RunList::~RunList() {
    // Closed first, because Windows may refuse to remove an open file.
    spool_.close();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

namespace {

void AppendCount(std::string& out, std::size_t count) { out += std::to_string(count); }

}  // namespace

// Appended into one text kept from row to row: a row costs no allocation.
void RunList::Add(const RunListRow& row) {
    const RunFacts& facts = row.facts;
    const std::string result = ResultText(facts);
    std::string& html = row_;
    html.clear();
    html += "<tr class=\"run\" data-run=\"";
    AppendCount(html, row.number);
    html += "\" data-events=\"";
    AppendCount(html, facts.events);
    html += "\" data-result=\"";
    AppendHtmlEscaped(html, result);
    html += "\"><td class=\"n\">";
    AppendCount(html, row.number);
    html += "</td><td class=\"file\">";
    if (!row.pageHref.empty()) {
        html += "<a href=\"";
        AppendHtmlEscaped(html, row.pageHref);
        html += "\">";
    }
    AppendHtmlEscaped(html, row.file);
    if (!row.pageHref.empty()) html += "</a>";
    html += "</td><td>";
    AppendHtmlEscaped(html, row.kind);
    html += "</td><td class=\"n\">";
    AppendCount(html, facts.events);
    html += "</td><td>";
    AppendHtmlEscaped(html, result);
    html += "</td><td class=\"n\">";
    html += facts.durationMs ? page::DurationText(*facts.durationMs) : std::string("-");
    html += "</td><td>";
    // Shortened before it is escaped, so that the cut cannot fall inside an HTML entity.
    AppendHtmlEscaped(html, Shortened(ValidUtf8(facts.lastPage), page::kLabelCharacters));
    for (const std::size_t count :
         {facts.pagesReached, facts.downloadsNotDone, facts.installsFailed, row.linesLeftOut}) {
        html += "</td><td class=\"n\">";
        AppendCount(html, count);
    }
    html += "</td></tr>\n";
    spool_.write(html.data(), static_cast<std::streamsize>(html.size()));
    ++count_;
}

bool RunList::CopyTo(std::ostream& out) {
    spool_.flush();
    if (!spool_) return false;
    // After the writes the position is at the end, where a read would find nothing.
    spool_.seekg(0);
    std::vector<char> block(64 * 1024);
    while (spool_) {
        spool_.read(block.data(), static_cast<std::streamsize>(block.size()));
        // gcount lets the last, partly filled block through: 100000 bytes go out as 65536 and
        // 34464.
        out.write(block.data(), spool_.gcount());
    }
    // Reaching the end leaves the stream failed, so only bad() tells of a read error, and a second
    // CopyTo would return false.
    return !spool_.bad();
}
