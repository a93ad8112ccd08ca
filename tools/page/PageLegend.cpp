#include "HtmlText.h"
#include "MarkStyle.h"
#include "PageParts.h"

namespace page {

namespace {

std::string Legend() {
    std::string html = "<div class=\"legend\">";
    for (const MarkStyle& style : AllMarkStyles()) {
        html += "<span><svg width=\"16\" height=\"16\" viewBox=\"-8 -8 16 16\"><g class=\"key " +
                style.cssClass + "\">" + style.shape + "</g></svg>" + HtmlEscaped(style.legend) + "</span>";
    }
    const char* const kBars[][2] = {{"download done", "#4c8bd6"}, {"install done", "#3f9c5a"},
                                    {"failed", "#d62828"},        {"cancelled", "#9aa5b1"},
                                    {"unfinished", "#f0b429"},    {"page open", "#bcccdc"}};
    for (const auto& bar : kBars) {
        html +=
            std::string(
                "<span><svg width=\"22\" height=\"12\"><rect width=\"22\" height=\"12\" rx=\"3\" fill=\"") +
            bar[1] + "\"/></svg>" + bar[0] + "</span>";
    }
    return html + "</div>\n";
}

}  // namespace

// The same for every page: drawn once.
void DrawLegend(std::string& out) {
    static const std::string kLegend = Legend();
    out += kLegend;
}

}  // namespace page
