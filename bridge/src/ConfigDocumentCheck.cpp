#include "ConfigDocumentCheck.h"

#include <windows.h>

#include <cstddef>
#include <cwchar>

namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text as UTF-16, or empty when it does not decode cleanly.
std::optional<std::wstring> Decode(const char* data, std::size_t size, DocumentEncoding encoding) {
    if (size == 0) return std::nullopt;
    if (encoding == DocumentEncoding::Utf8) {
        const int length = static_cast<int>(size);
        const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, length, nullptr, 0);
        if (wide <= 0) return std::nullopt;
        std::wstring text(static_cast<std::size_t>(wide), L'\0');
        if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, length, &text[0], wide) != wide)
            return std::nullopt;
        return text;
    }
    if (size % 2 != 0) return std::nullopt;
    const bool little = encoding == DocumentEncoding::Utf16LittleEndian;
    std::wstring text(size / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(data[2 * i]);
        const auto second = static_cast<unsigned char>(data[2 * i + 1]);
        text[i] = static_cast<wchar_t>(little ? first | second << 8 : first << 8 | second);
    }
    return text;
}

// XML 1.0 characters: tab, line feed, carriage return, U+0020 to U+D7FF,
// U+E000 to U+FFFD, and the supplementary planes as surrogate pairs.
bool OnlyXmlCharacters(const std::wstring& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsHighSurrogate(c)) {
            if (i + 1 == text.size() || !IsLowSurrogate(text[i + 1])) return false;
            ++i;
        } else if (IsLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF ||
                   (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r')) {
            return false;
        }
    }
    return true;
}

// Starts with '<' and ends with '>', white space aside: text that runs to the
// end of the file is where the reader stops advancing.
bool FramedByMarkup(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L" \t\r\n");
    const std::size_t last = text.find_last_not_of(L" \t\r\n");
    return first != std::wstring::npos && text[first] == L'<' && text[last] == L'>';
}

// The reader cuts references above U+FFFF to 16 bits, gives a space for tab,
// line feed and carriage return, passes other control characters on as the
// reference's own text, and wraps long numbers around.
bool ReferenceIsFaithful(const std::wstring& text, std::size_t& at) {
    // at: the '&'; left at the ';' of a faithful reference.
    at += 2;  // "&#"
    const bool hex = at < text.size() && text[at] == L'x';
    if (hex) ++at;
    unsigned long code = 0;
    int digits = 0;
    for (; at < text.size() && text[at] != L';'; ++at, ++digits) {
        const wchar_t c = text[at];
        unsigned value;
        if (c >= L'0' && c <= L'9') {
            value = static_cast<unsigned>(c - L'0');
        } else if (hex && c >= L'a' && c <= L'f') {
            value = static_cast<unsigned>(c - L'a' + 10);
        } else if (hex && c >= L'A' && c <= L'F') {
            value = static_cast<unsigned>(c - L'A' + 10);
        } else {
            return false;
        }
        if (digits == 7) return false;
        code = code * (hex ? 16 : 10) + value;
    }
    if (at == text.size() || digits == 0) return false;
    return code >= 0x20 && code <= 0xFFFD && !(code >= 0xD800 && code <= 0xDFFF);
}

// Comments, CDATA sections and processing instructions hold no references.
bool SkipLiteralSection(const std::wstring& text, std::size_t& at) {
    static const struct {
        const wchar_t* open;
        const wchar_t* close;
    } kSections[] = {{L"<!--", L"-->"}, {L"<![CDATA[", L"]]>"}, {L"<?", L"?>"}};
    for (const auto& section : kSections) {
        if (text.compare(at, std::wcslen(section.open), section.open) != 0) continue;
        const std::size_t end = text.find(section.close, at + std::wcslen(section.open));
        at = end == std::wstring::npos ? text.size() : end + std::wcslen(section.close);
        return true;
    }
    return false;
}

// The reader passes an undefined entity on as its own text ("&name;")
// instead of reporting the error. With no document type, only the five
// predefined entities exist.
bool IsPredefinedEntity(const std::wstring& text, std::size_t at) {
    for (const wchar_t* entity : {L"&amp;", L"&lt;", L"&gt;", L"&quot;", L"&apos;"}) {
        if (text.compare(at, std::wcslen(entity), entity) == 0) return true;
    }
    return false;
}

// Every reference in text and attribute values is faithful, and there is an
// element: the reader aborts on a file that ends right after its XML
// declaration. A '<' inside a quoted attribute value starts no tag or section.
bool MarkupIsReadable(const std::wstring& text) {
    bool sawElement = false;
    bool inTag = false;
    wchar_t quote = 0;  // of the attribute value being read inside a tag
    std::size_t at = 0;
    while (at < text.size()) {
        const wchar_t c = text[at];
        if (!inTag && c == L'<') {
            if (SkipLiteralSection(text, at)) continue;
            inTag = true;
            sawElement = sawElement || (at + 1 < text.size() && text[at + 1] != L'/' && text[at + 1] != L'!');
        } else if (inTag && quote == 0 && (c == L'"' || c == L'\'')) {
            quote = c;
        } else if (inTag && c == quote) {
            quote = 0;
        } else if (inTag && quote == 0 && c == L'>') {
            inTag = false;
        } else if (c == L'&') {
            if (text.compare(at, 2, L"&#") != 0) {
                if (!IsPredefinedEntity(text, at)) return false;
            } else if (!ReferenceIsFaithful(text, at)) {
                return false;
            }
        }
        ++at;
    }
    return sawElement;
}

}  // namespace

std::optional<DocumentEncoding> CheckConfigDocument(const std::string& bytes) {
    DocumentEncoding encoding = DocumentEncoding::Utf8;
    std::size_t mark = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        mark = 3;
    } else if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
        encoding = DocumentEncoding::Utf16LittleEndian;
        mark = 2;
    } else if (bytes.compare(0, 2, "\xFE\xFF") == 0) {
        encoding = DocumentEncoding::Utf16BigEndian;
        mark = 2;
    }
    const std::optional<std::wstring> text = Decode(bytes.data() + mark, bytes.size() - mark, encoding);
    if (!text || !OnlyXmlCharacters(*text) || !FramedByMarkup(*text) || !MarkupIsReadable(*text))
        return std::nullopt;
    return encoding;
}
