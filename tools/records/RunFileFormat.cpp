#include "RunFileFormat.h"

#include <algorithm>
#include <string>

#include "LogStamp.h"

namespace {

// The first lines of the head as UTF-16 units; characters other than ASCII
// stand as U+FFFD, which is all that telling the kinds apart needs.
std::u16string HeadUnits(std::string_view head, TextEncoding encoding) {
    std::u16string units;
    if (encoding != TextEncoding::Utf8) {
        const std::size_t high = encoding == TextEncoding::Utf16Be ? 0 : 1;
        for (std::size_t i = 0; i + 1 < head.size(); i += 2) {
            units += static_cast<char16_t>(static_cast<unsigned char>(head[i + 1 - high]) |
                                           (static_cast<unsigned char>(head[i + high]) << 8));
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

// Whether bytes, which start at offset `at` of the file, hold a CR LF in the
// encoding: in UTF-16 only at a unit's place.
bool HoldsCrLf(std::string_view bytes, TextEncoding encoding, unsigned long long at) {
    if (encoding == TextEncoding::Utf8) return bytes.find("\r\n") != std::string_view::npos;
    const std::string_view crLf =
        encoding == TextEncoding::Utf16Le ? std::string_view("\r\0\n\0", 4) : std::string_view("\0\r\0\n", 4);
    for (std::size_t found = bytes.find(crLf); found != std::string_view::npos;
         found = bytes.find(crLf, found + 1)) {
        if ((at + found) % 2 == 0) return true;
    }
    return false;
}

bool IsBlank(const std::u16string& line) { return line.find_first_not_of(u" \t\r") == std::u16string::npos; }

constexpr std::size_t kLinesLookedAt = 16;

}  // namespace

RunFileFormat ReadRunFileFormat(std::string_view head) {
    RunFileFormat format;
    format.encoding = DetectEncoding(head);
    head.remove_prefix(std::min(head.size(), format.encoding.markBytes));
    format.empty = head.empty();
    format.headHoldsCrLf = HoldsCrLf(head, format.encoding.encoding, format.encoding.markBytes);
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
    format.kind =
        format.encoding.encoding != TextEncoding::Utf8 ? RunFileKind::DiagnosticLog : RunFileKind::EventFile;
    return format;
}

LogLineEnds LogLineEndsOf(std::istream& file, const RunFileFormat& format) {
    if (format.headHoldsCrLf) return LogLineEnds::CrLf;
    file.clear();
    const std::streampos stood = file.tellg();
    file.seekg(0);
    // Three bytes are kept from block to block, for a CR LF cut by the end of one.
    constexpr std::size_t kBlock = 64 * 1024, kKept = 3;
    std::string bytes(kKept + kBlock, '\0');
    std::size_t kept = 0;
    unsigned long long at = 0;  // of bytes[0] in the file
    bool found = false;
    while (!found && file) {
        file.read(&bytes[kept], static_cast<std::streamsize>(kBlock));
        const std::size_t got = static_cast<std::size_t>(file.gcount());
        if (got == 0) break;
        const std::size_t size = kept + got;
        found = HoldsCrLf(std::string_view(bytes.data(), size), format.encoding.encoding, at);
        kept = std::min(kKept, size);
        std::char_traits<char>::move(&bytes[0], &bytes[size - kept], kept);
        at += size - kept;
    }
    file.clear();
    file.seekg(stood);
    return found ? LogLineEnds::CrLf : LogLineEnds::Lf;
}

RunFileText::RunFileText(std::istream& file, const RunFileFormat& format) : file_(file) {
    if (format.kind == RunFileKind::DiagnosticLog) lineEnds_ = LogLineEndsOf(file_, format);
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(format.encoding.markBytes));
    const TextEncoding wanted =
        format.kind == RunFileKind::DiagnosticLog ? TextEncoding::Utf16Le : TextEncoding::Utf8;
    if (format.encoding.encoding != wanted)
        recoded_ = std::make_unique<RecodedStream>(file_, format.encoding.encoding, wanted);
}
