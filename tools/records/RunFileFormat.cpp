#include "RunFileFormat.h"

#include <algorithm>
#include <string>

#include "LogStamp.h"

namespace {

// The first lines of the head as UTF-16 units; characters other than ASCII
// stand as U+FFFD, which is all that telling the kinds apart needs.
std::u16string HeadUnits(std::string_view head, TextEncoding encoding) {
    std::u16string units;
    if (encoding == TextEncoding::Utf16Le) {
        for (std::size_t i = 0; i + 1 < head.size(); i += 2) {
            units += static_cast<char16_t>(static_cast<unsigned char>(head[i]) |
                                           (static_cast<unsigned char>(head[i + 1]) << 8));
        }
    } else {
        for (char c : head) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                units += static_cast<char16_t>(byte);
            } else if (byte >= 0xC0) {
                units += u'\xFFFD';
            }
        }
    }
    return units;
}

bool IsBlank(const std::u16string& line) { return line.find_first_not_of(u" \t\r") == std::u16string::npos; }

constexpr std::size_t kLinesLookedAt = 16;

}  // namespace

RunFileFormat ReadRunFileFormat(std::string_view head) {
    RunFileFormat format;
    format.encoding = DetectEncoding(head);
    head.remove_prefix(std::min(head.size(), format.encoding.markBytes));
    format.empty = head.empty();
    // The common case, an event file as the SDK writes it, without building
    // the head's lines: the summary looks at every file.
    if (format.encoding.encoding == TextEncoding::Utf8 && format.encoding.unreadable.empty()) {
        const std::size_t first = head.find_first_not_of(" \t\r\n");
        if (first != std::string_view::npos && head[first] == '{') return format;
    }
    const std::u16string units = HeadUnits(head, format.encoding.encoding);
    std::size_t start = 0;
    for (std::size_t count = 0; start < units.size() && count < kLinesLookedAt; ++count) {
        std::size_t end = units.find(u'\n', start);
        if (end == std::u16string::npos) end = units.size();
        const std::u16string line = units.substr(start, end - start);
        start = end + 1;
        if (IsBlank(line)) continue;
        if (ReadLogStamp(line)) {
            format.kind = RunFileKind::DiagnosticLog;
            return format;
        }
        if (line[line.find_first_not_of(u" \t")] == u'{') {
            format.kind = RunFileKind::EventFile;
            return format;
        }
        // A first line of neither kind: a later one may still tell.
    }
    format.kind = format.encoding.encoding == TextEncoding::Utf16Le ? RunFileKind::DiagnosticLog
                                                                    : RunFileKind::EventFile;
    return format;
}

RunFileText::RunFileText(std::istream& file, const RunFileFormat& format) : file_(file) {
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(format.encoding.markBytes));
    const TextEncoding wanted =
        format.kind == RunFileKind::DiagnosticLog ? TextEncoding::Utf16Le : TextEncoding::Utf8;
    if (format.encoding.encoding != wanted)
        recoded_ = std::make_unique<RecodedStream>(file_, format.encoding.encoding);
}
