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

RunList::RunList(std::filesystem::path spoolPath)
    : path_(std::move(spoolPath)),
      spool_(path_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc) {}

RunList::~RunList() {
    spool_.close();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void RunList::Add(const RunListRow& row) {
    const RunFacts& facts = row.facts;
    const std::string number = std::to_string(row.number);
    std::string html = "<tr class=\"run\" data-run=\"" + number + "\" data-events=\"" +
                       std::to_string(facts.events) + "\" data-result=\"" + HtmlEscaped(ResultText(facts)) +
                       "\"><td class=\"n\">" + number + "</td><td class=\"file\">";
    const std::string file = HtmlEscaped(row.file);
    html += row.pageHref.empty() ? file : "<a href=\"" + HtmlEscaped(row.pageHref) + "\">" + file + "</a>";
    html += "</td><td>" + HtmlEscaped(row.kind) + "</td><td class=\"n\">" + std::to_string(facts.events) +
            "</td><td>" + HtmlEscaped(ResultText(facts)) + "</td><td class=\"n\">" +
            (facts.durationMs ? page::DurationText(*facts.durationMs) : std::string("-")) + "</td><td>" +
            HtmlEscaped(Shortened(ValidUtf8(facts.lastPage), page::kLabelCharacters)) +
            "</td><td class=\"n\">" + std::to_string(facts.pagesReached) + "</td><td class=\"n\">" +
            std::to_string(facts.downloadsNotDone) + "</td><td class=\"n\">" +
            std::to_string(facts.installsFailed) + "</td><td class=\"n\">" +
            std::to_string(row.linesLeftOut) + "</td></tr>\n";
    spool_.write(html.data(), static_cast<std::streamsize>(html.size()));
    ++count_;
}

bool RunList::CopyTo(std::ostream& out) {
    spool_.flush();
    if (!spool_) return false;
    spool_.seekg(0);
    std::vector<char> block(64 * 1024);
    while (spool_) {
        spool_.read(block.data(), static_cast<std::streamsize>(block.size()));
        out.write(block.data(), spool_.gcount());
    }
    return !spool_.bad();
}
