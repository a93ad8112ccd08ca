#include "HtmlText.h"
#include "MarkStyle.h"
#include "PageParts.h"

namespace page {

// Drawn anew for each page (a few dozen appends): a function's static would
// be made on first use by whichever thread drew first, unguarded in the
// MSVC-ABI build.
void DrawLegend(std::string& html) {
    html += "<div class=\"legend\">";
    for (const MarkStyle& style : AllMarkStyles()) {
        html += "<span><svg width=\"16\" height=\"16\" viewBox=\"-8 -8 16 16\"><g class=\"key ";
        html += style.cssClass;
        html += "\">";
        html += style.shape;
        html += "</g></svg>";
        AppendHtmlEscaped(html, style.legend);
        html += "</span>";
    }
    const char* const kBars[][2] = {{"download done", "#4c8bd6"}, {"install done", "#3f9c5a"},
                                    {"failed", "#d62828"},        {"cancelled", "#9aa5b1"},
                                    {"unfinished", "#f0b429"},    {"page open", "#bcccdc"}};
    for (const auto& bar : kBars) {
        html += "<span><svg width=\"22\" height=\"12\"><rect width=\"22\" height=\"12\" rx=\"3\" fill=\"";
        html += bar[1];
        html += "\"/></svg>";
        html += bar[0];
        html += "</span>";
    }
    html += "</div>\n";
}

}  // namespace page
