/*
 * Turns the bytes of the log into lines of text without their stamps. LogLines reads the file
 * whole, decodes it with FromUtf16Le, splits it at CR LF and measures each line's stamp with
 * StampLength, which steps through it by SkipNumberThen. LogLine builds expected text in the same
 * form, so both can be compared directly.
 */
#include "LogReader.h"

#include <cwctype>

#include "ScratchEnvironment.h"

namespace {

constexpr const wchar_t* kLogName = L"Setup_VKT.log";


// Skips one or more digits then the literal `after`; false when they are not there.
bool SkipNumberThen(const std::wstring& line, std::size_t& position, const wchar_t* after) {
    const std::size_t start = position;
    while (position < line.size() && std::iswdigit(line[position])) ++position;
    if (position == start) return false;
    const std::wstring literal(after);
    // A line that ends early compares unequal here; position never exceeds the size, so compare
    // does not throw.
    if (line.compare(position, literal.size(), literal) != 0) return false;
    position += literal.size();
    return true;
}

// Length of the stamp "%d/%d/%d; %d:%d:%d; " at the start of the line, or 0.
std::size_t StampLength(const std::wstring& line) {
    // For "3/4/5; 6:7:8; A;" the six steps end at 14, which leaves "A;".
    std::size_t position = 0;
    const wchar_t* separators[] = {L"/", L"/", L"; ", L":", L":", L"; "};
    for (const wchar_t* separator : separators) {
        if (!SkipNumberThen(line, position, separator)) return 0;
    }
    return position;
}

}  // namespace

std::wstring FromUtf16Le(const std::string& bytes) {
    std::wstring text;
    for (std::size_t index = 0; index + 1 < bytes.size(); index += 2) {
        // Without the unsigned cast a byte such as 0xE9 could turn negative and overwrite the high
        // half.
        const auto low = static_cast<unsigned char>(bytes[index]);
        const auto high = static_cast<unsigned char>(bytes[index + 1]);
        text += static_cast<wchar_t>(low | (high << 8));
    }
    return text;
}

std::vector<std::wstring> LogLines(const std::wstring& tempFolder) {
    std::wstring path = tempFolder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    const std::wstring text = FromUtf16Le(ReadFileBytes(path + kLogName));

    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        const std::size_t stamp = StampLength(line);
        lines.push_back(stamp != 0 ? line.substr(stamp) : L"<no stamp>" + line);
        // After a last line without CR LF this passes the size and ends the loop; a final CR LF
        // adds no empty line.
        start = end + 2;
    }
    return lines;
}

std::wstring LogLine(const std::vector<std::wstring>& pieces) {
    std::wstring line;
    for (const std::wstring& piece : pieces) line += piece + L";";
    return line;
}
