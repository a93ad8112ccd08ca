/*
 * Decodes element content in one pass from left to right, appending to a UTF-16 value that is
 * converted to UTF-8 at the end. Each step handles a CDATA section, a reference or one plain
 * character, and the first thing not allowed ends the pass with no value. Decoded text is not
 * scanned again, so "&amp;lt;" gives "&lt;".
 */
#include "XmlContentValue.h"

#include <cwchar>
#include <utility>

#include "ScratchEnvironment.h"

namespace {

// Each half of a surrogate pair is checked against its neighbour, so a lone half is refused from
// either side.
bool IsXmlChar(const std::wstring& text, std::size_t at) {
    const wchar_t c = text[at];
    if (c >= 0xD800 && c <= 0xDBFF)
        return at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
    if (c >= 0xDC00 && c <= 0xDFFF) return at > 0 && text[at - 1] >= 0xD800 && text[at - 1] <= 0xDBFF;
    return c == L'\t' || c == L'\n' || c == L'\r' || (c >= 0x20 && c <= 0xFFFD);
}

}  // namespace

std::optional<std::string> XmlContentValue(const std::wstring& content) {
    static const std::pair<const wchar_t*, wchar_t> kEntities[] = {
        {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
    std::wstring value;
    auto takeChar = [&](std::size_t& at) {
        if (!IsXmlChar(content, at)) return false;
        if (content[at] == L'\r') {
            // CR LF and a lone CR both become one line feed: "a", CR, LF, "b" gives three
            // characters.
            value += L'\n';
            if (at + 1 < content.size() && content[at + 1] == L'\n') ++at;
        } else {
            value += content[at];
        }
        ++at;
        return true;
    };
    std::size_t at = 0;
    while (at < content.size()) {
        // Must be tested before the plain '<' below, which refuses all other markup.
        if (content.compare(at, 9, L"<![CDATA[") == 0) {
            const std::size_t end = content.find(L"]]>", at + 9);
            if (end == std::wstring::npos) return std::nullopt;
            at += 9;
            // Inside the section '&' and '<' stand for themselves, but line ends and forbidden
            // characters are treated as outside.
            while (at < end) {
                if (!takeChar(at)) return std::nullopt;
            }
            at = end + 3;
        } else if (content[at] == L'<') {
            return std::nullopt;
        } else if (content[at] == L'&') {
            const std::size_t end = content.find(L';', at);
            if (end == std::wstring::npos) return std::nullopt;
            const std::wstring reference = content.substr(at, end + 1 - at);
            bool known = false;
            for (const auto& [name, character] : kEntities) {
                if (reference == name) {
                    value += character;
                    known = true;
                }
            }
            if (!known) {
                const bool hex = reference.compare(0, 3, L"&#x") == 0;
                if (reference.compare(0, 2, L"&#") != 0) return std::nullopt;
                // Cuts off the prefix and the semicolon: "&#x41;" has 6 characters, so 6 - 4 = 2
                // digits, "41", remain, which is 'A'.
                const std::wstring digits = reference.substr(hex ? 3 : 2, reference.size() - (hex ? 4 : 3));
                // Seven digits, even in hexadecimal, fit an unsigned long, so wcstoul cannot
                // overflow.
                if (digits.empty() || digits.size() > 7) return std::nullopt;
                if (digits.find_first_not_of(hex ? L"0123456789abcdefABCDEF" : L"0123456789") !=
                    std::wstring::npos)
                    return std::nullopt;
                const unsigned long code = std::wcstoul(digits.c_str(), nullptr, hex ? 16 : 10);
                // Tab, line feed and carriage return are allowed as plain characters but refused
                // as references.
                if (code < 0x20 || code > 0xFFFD || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
                value += static_cast<wchar_t>(code);
            }
            at = end + 1;
        } else if (!takeChar(at)) {
            return std::nullopt;
        }
    }
    return Utf8(value);
}
