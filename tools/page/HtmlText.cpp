#include "HtmlText.h"

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

// One pass over the text: a multi-byte sequence holds no byte below 0x80, so
// validating and escaping together gives what escaping ValidUtf8's result
// would, without the copy; runs of plain characters are appended whole.
void AppendHtmlEscaped(std::string& escaped, std::string_view text) {
    std::size_t run = 0;  // start of the bytes copied as they are
    const auto replace = [&](std::size_t at, const char* with) {
        escaped.append(text, run, at - run);
        escaped += with;
        run = at + 1;
    };
    for (std::size_t at = 0; at < text.size();) {
        const auto unit = static_cast<unsigned char>(text[at]);
        if (unit >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text.data() + at, text.size() - at);
            if (length == 0) {
                replace(at, kReplacement);
                ++at;
            } else {
                at += length;
            }
            continue;
        }
        switch (text[at]) {
            case '&':
                replace(at, "&amp;");
                break;
            case '<':
                replace(at, "&lt;");
                break;
            case '>':
                replace(at, "&gt;");
                break;
            case '"':
                replace(at, "&quot;");
                break;
            case '\'':
                replace(at, "&#39;");
                break;
            default:
                if ((unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') || unit == 0x7F) {
                    replace(at, kReplacement);
                }
        }
        ++at;
    }
    escaped.append(text, run, text.size() - run);
}

std::string HtmlEscaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 8);
    AppendHtmlEscaped(escaped, text);
    return escaped;
}
