/*
 * Builds random configuration files, each with the outcome a reader must give for it. ConfigCorpus
 * has RandomDocument write a well-formed file and record its five values and where they lie in the
 * bytes, then has Mutate apply one of twelve changes and work out the verdict: exact values,
 * refusal, or either. Small edits go through Spliced, which computes the touched value again with
 * XmlContentValue; larger ones state their verdict directly. The choices all come from one Dice
 * made from the seed, so adding, removing or reordering a draw alters the cases that follow.
 */
#include "ConfigCorpus.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "Dice.h"
#include "ScratchEnvironment.h"
#include "XmlContentValue.h"

namespace {

// The bridge's documented bound on the file's size.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

// EncodeText and DecodeStrictly treat the two UTF-8 kinds alike; they differ only in the mark that
// RandomDocument puts at the start.
enum class Encoding { Utf8, Utf8WithMark, Utf16 };

// UTF-16 is written low byte first, so U+20AC becomes AC 20. No mark is added here, because a
// document is put together from many separately encoded texts.
std::string EncodeText(const std::wstring& text, Encoding encoding) {
    if (encoding != Encoding::Utf16) return Utf8(text);
    std::string bytes;
    for (wchar_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    }
    return bytes;
}

// Gives nothing when the bytes are not valid in the encoding: an odd count for UTF-16, or any
// malformed sequence in UTF-8. UTF-16 units are taken as they come, without a check that
// surrogates are paired.
std::optional<std::wstring> DecodeStrictly(const std::string& bytes, Encoding encoding) {
    // An empty value is valid, but MultiByteToWideChar fails on a length of 0, so it is answered
    // here.
    if (bytes.empty()) return std::wstring();
    if (encoding == Encoding::Utf16) {
        if (bytes.size() % 2 != 0) return std::nullopt;
        std::wstring text;
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        return text;
    }
    const int size = static_cast<int>(bytes.size());
    // The first call only measures. The flag turns a malformed sequence into a failure with length
    // 0, where the default would put in replacement characters and hide the damage.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, &text[0], length);
    return text;
}

// A piece of a value: as written in the file, and what it stands for.
struct Piece {
    std::wstring written;
    std::wstring meant;
};

// Only the fixed pieces can mean something other than what is written: references are resolved, a
// CR LF pair becomes one LF, and CDATA text is literal, so a reference inside it stays as typed.
// The random words and long runs stand for themselves.
Piece RandomPiece(Dice& dice) {
    static const Piece kFixed[] = {
        {L"&amp;", L"&"},
        {L"&lt;", L"<"},
        {L"&gt;", L">"},
        {L"&quot;", L"\""},
        {L"&apos;", L"'"},
        {L"&#xE9;", L"\u00E9"},
        {L"&#233;", L"\u00E9"},
        {L"&#x65E5;", L"\u65E5"},
        {L"&#x20;", L" "},
        {L"\u00E9", L"\u00E9"},
        {L"\u65E5\u672C", L"\u65E5\u672C"},
        {L"\U0001F600", L"\U0001F600"},
        {L"\t", L"\t"},
        {L"\n", L"\n"},
        {L"\r\n", L"\n"},
        {L"<![CDATA[<b>&amp;&#xA;]]>", L"<b>&amp;&#xA;"},
        {L"<![CDATA[]]>", L""},
        {L"  ", L"  "},
        {L"\uFEFF", L"\uFEFF"},
    };
    if (dice.Chance(45)) {
        // There is no <, > or & among these, so a word can neither open markup or a reference nor
        // complete the forbidden ]]>.
        static const wchar_t kLetters[] = L"abcXYZ019 .-_/:;=+()[]{}!?#%*'\"";
        std::wstring word;
        const std::size_t length = 1 + dice.Below(12);
        // The array size includes the terminating null, which must not be drawn.
        for (std::size_t i = 0; i < length; ++i) word += kLetters[dice.Below(std::size(kLetters) - 1)];
        return {word, word};
    }
    if (dice.Chance(3)) {
        // Long, mixed: many reads of the platform reader end inside it.
        std::wstring run;
        const std::size_t length = 500 + dice.Below(2500);
        // In UTF-8 each group of three is 2 + 2 + 1 = 5 bytes, so read boundaries at even offsets
        // can fall inside a character.
        for (std::size_t i = 0; i < length; ++i) run += i % 3 == 2 ? L'x' : L'\u00E9';
        return {run, run};
    }
    return dice.Pick(kFixed);
}

// A document of known values, kept as segments so that each value's content
// can be found in the bytes.
struct Document {
    // Offsets in this struct count bytes in this encoding, with any leading mark included.
    Encoding encoding = Encoding::Utf8;
    std::string bytes;
    ConfigValueSet values;
    std::array<std::pair<std::size_t, std::size_t>, 5> contents{};  // [begin, end) in bytes
    std::array<bool, 5> selfClosed{};                               // <valueN/>: no content
    std::array<std::pair<std::size_t, std::size_t>, 5> elements{};  // [begin, end) in bytes, tags included
    std::size_t rootEnd = 0;                                        // just after "</kpxconfig>"
    std::size_t childrenBegin = 0;                                  // just after "<kpxconfig>"
    std::size_t childrenEnd = 0;                                    // just before "</kpxconfig>"
};

// Here() taken between two Add calls is the byte offset where the next text begins, which is how
// RandomDocument records its ranges. Result() hands out the document itself, so the mark and the
// offsets are stored through it.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Encoding encoding) { document_.encoding = encoding; }
    void Add(const std::wstring& text) { document_.bytes += EncodeText(text, document_.encoding); }
    std::size_t Here() const { return document_.bytes.size(); }
    Document& Result() { return document_; }

private:
    Document document_;
};

// Content a reader has to pass over between the values. Several of these hold look-alikes of the
// value elements, but nested deeper or inside CDATA, so only direct children of the root may
// count.
std::wstring RandomExtra(Dice& dice) {
    static const wchar_t* const kExtras[] = {
        L"<!-- build notes: a & b < c -->",
        L"<?note value1?>",
        L"<other kind=\"x\"><value1>decoy</value1>text</other>",
        L"<group><value5/><deeper><value2>no</value2></deeper></group>",
        L"\n  ",
        L"plain text inside the root",
        L"<![CDATA[<value3>not this</value3>]]>",
    };
    return dice.Pick(kExtras);
}

Document RandomDocument(Dice& dice) {
    const Encoding encoding = dice.Chance(70)   ? Encoding::Utf8
                              : dice.Chance(50) ? Encoding::Utf8WithMark
                                                : Encoding::Utf16;
    DocumentBuilder builder(encoding);
    // The mark goes in before the first Add, so later offsets already include it.
    if (encoding == Encoding::Utf8WithMark) builder.Result().bytes = "\xEF\xBB\xBF";
    if (encoding == Encoding::Utf16) builder.Result().bytes = "\xFF\xFE";
    if (dice.Chance(60)) {
        builder.Add(std::wstring(L"<?xml version=\"1.0\" encoding=\"") +
                    (encoding == Encoding::Utf16 ? L"UTF-16" : L"UTF-8") + L"\"?>\n");
    }
    if (dice.Chance(30)) builder.Add(L"<!-- identifying values -->\n");
    builder.Add(L"<kpxconfig>");
    builder.Result().childrenBegin = builder.Here();

    std::array<int, 5> order = {0, 1, 2, 3, 4};
    // Shuffles the order in which the values appear in the file. The index still picks both name
    // and slot: index 2 is value3 wherever it lands.
    for (std::size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[dice.Below(i + 1)]);
    for (int index : order) {
        if (dice.Chance(40)) builder.Add(RandomExtra(dice));
        const std::wstring name = L"value" + std::to_wstring(index + 1);
        std::wstring meant;
        std::wstring written;
        // UTF-16 files stay small: the platform reader takes them in one read.
        const std::size_t pieces = encoding == Encoding::Utf16 ? dice.Below(4) : dice.Below(8);
        for (std::size_t i = 0; i < pieces; ++i) {
            Piece piece = RandomPiece(dice);
            // Only the runs of 500 units or more exceed 40; words and fixed pieces are shorter.
            // Both halves of the piece are replaced, so text and meaning still agree.
            if (encoding == Encoding::Utf16 && piece.written.size() > 40) piece = {L"w", L"w"};
            written += piece.written;
            meant += piece.meant;
        }
        // These references stay valid while bytes grows, as they point into arrays of the document
        // and not into its text.
        auto& content = builder.Result().contents[static_cast<std::size_t>(index)];
        auto& element = builder.Result().elements[static_cast<std::size_t>(index)];
        element.first = builder.Here();
        // Nothing is written only when no piece was drawn; an empty value then appears either as
        // one self-closed tag or as an opening and a closing tag.
        if (written.empty() && dice.Chance(50)) {
            builder.Add(L"<" + name + L"/>");
            // This empty range lies after the tag, so text inserted there would fall outside the
            // element. That is why selfClosed is recorded and checked before the range is used as
            // content.
            content = {builder.Here(), builder.Here()};
            builder.Result().selfClosed[static_cast<std::size_t>(index)] = true;
        } else {
            builder.Add(L"<" + name + (dice.Chance(20) ? L" kind=\"x\">" : L">"));
            content.first = builder.Here();
            builder.Add(written);
            content.second = builder.Here();
            builder.Add(L"</" + name + L">");
        }
        element.second = builder.Here();
        builder.Result().values[static_cast<std::size_t>(index)] = Utf8(meant);
        if (dice.Chance(50)) builder.Add(L"\n  ");
    }
    builder.Result().childrenEnd = builder.Here();
    builder.Add(L"</kpxconfig>");
    builder.Result().rootEnd = builder.Here();
    builder.Add(L"\n");
    return builder.Result();
}

std::string Encoded(const Document& document, const std::wstring& text) {
    return EncodeText(text, document.encoding);
}

// The verdict for a document changed by replacing bytes [at, at + removed)
// with inserted: a change inside one value's content changes that value (or
// makes the file unusable); a change in a value's tags may change it in ways
// the corpus does not work out ("<value1 >" ends the tag early, making text
// of its attributes); a change anywhere else leaves the values as they were
// or makes the file unusable.
ConfigCase Spliced(const Document& document, std::string name, std::size_t at, std::size_t removed,
                   const std::string& inserted) {
    // Starts with the verdict that accepts unchanged values or a refusal. The loop below then
    // replaces a value, marks one as unchecked, or settles on refusal.
    ConfigCase result{std::move(name), document.bytes, ConfigVerdict::ValuesOrRefused, document.values};
    result.bytes.replace(at, removed, inserted);
    for (std::size_t index = 0; index < 5; ++index) {
        const auto [begin, end] = document.contents[index];
        // An insertion counts as inside at both ends of the content, while replaced or removed
        // bytes must lie wholly within it. With content at 100 to 110, an insertion at 110 extends
        // the value, but replacing the byte at 110 hits the closing tag.
        const bool inside = removed == 0 ? at >= begin && at <= end : at >= begin && at + removed <= end;
        if (!inside || document.selfClosed[index]) {
            const auto [elementBegin, elementEnd] = document.elements[index];
            // An insertion exactly at the start or end of the element touches neither tag, so the
            // strict comparisons leave the value checked.
            if (at + removed > elementBegin && at < elementEnd) result.unchecked[index] = true;
            continue;
        }
        // The edit lies at or after begin, so begin still holds, and only the length changes: 10
        // bytes with 1 replaced by 3 are now 12.
        const std::string content = result.bytes.substr(begin, end - begin - removed + inserted.size());
        const std::optional<std::wstring> wide = DecodeStrictly(content, document.encoding);
        // Content that does not decode, or that XmlContentValue cannot turn into a value, makes
        // the whole file unusable and not just this value.
        const std::optional<std::string> value = wide ? XmlContentValue(*wide) : std::nullopt;
        if (!value) {
            result.verdict = ConfigVerdict::Refused;
        } else {
            result.values[index] = *value;
        }
    }
    // Bytes that shift a UTF-16 file out of step, or break one outside the
    // values, are caught by the general verdict: the values may not change.
    if (document.encoding == Encoding::Utf16 && result.bytes.size() % 2 != 0)
        result.verdict = ConfigVerdict::Refused;
    return result;
}

// For files that only grow: exact values while within the bound, refused
// beyond. UTF-16 beyond a few kilobytes depends on how the platform reader
// reads, so there either outcome is right.
ConfigVerdict BySize(const Document& document, const std::string& bytes) {
    // The bound itself is allowed: 65,536 bytes pass and 65,537 are refused.
    if (bytes.size() > kMaxConfigBytes) return ConfigVerdict::Refused;
    return document.encoding == Encoding::Utf16 ? ConfigVerdict::ValuesOrRefused : ConfigVerdict::Values;
}

// Picks one change and returns the changed bytes with their verdict. The document's offsets
// describe the unchanged bytes, so a case that inserts twice must mind the order.
ConfigCase Mutate(const Document& document, Dice& dice, const std::string& label) {
    const std::size_t size = document.bytes.size();
    static const wchar_t* const kTokens[] = {
        L"\u0000",
        L"<",
        L"&",
        L">",
        L"]]>",
        L"<!--",
        L"-->",
        L"&#xA;",
        L"&#9;",
        L"&#xD;",
        L"&#x1F600;",
        L"&#99999999999;",
        L"&#0;",
        L"&#x1F;",
        L"&#xFFFE;",
        L"&#xE9;",
        L"&amp;",
        L"&bogus;",
        L"\uFEFF",
        L"\r",
        L"\u0001",
        L"</value1>",
        L"<value1>x</value1>",
        L"<![CDATA[",
        L"&#x",
        L"\U0001F600",
    };
    // These go in as they stand, without passing through Encoded, so unlike the tokens above they
    // can break the encoding itself.
    static const char* const kRawBytes[] = {
        "\xFF", "\xC3", "\xA9", "\xEF\xBB\xBF", "\xED\xA0\x80", "\xC0\xBC", "\xF4\x90\x80\x80", "\xFE\xFF"};
    switch (dice.Below(12)) {
        case 0:
            return {label + "unchanged", document.bytes, ConfigVerdict::Values, document.values};
        case 1: {
            // A cut before rootEnd loses part of the root element and must be refused. From
            // rootEnd on, only the final line end is damaged, so the values may still be read.
            const std::size_t cut = dice.Below(size);
            return {label + "cut at " + std::to_string(cut), document.bytes.substr(0, cut),
                    cut < document.rootEnd ? ConfigVerdict::Refused : ConfigVerdict::ValuesOrRefused,
                    document.values};
        }
        case 2: {
            const std::size_t at = dice.Below(size);
            // XOR with 1 to 255 changes at least one bit, so the byte is sure to differ.
            const char flipped =
                static_cast<char>(document.bytes[at] ^ static_cast<char>(1 + dice.Below(255)));
            return Spliced(document, label + "byte " + std::to_string(at) + " flipped", at, 1,
                           std::string(1, flipped));
        }
        case 3: {
            // One more than the size, so that the very end of the file is a possible place too.
            const std::size_t at = dice.Below(size + 1);
            const std::wstring token = dice.Pick(kTokens);
            // The first token is a lone null character, which reads as an empty string when taken
            // from a literal; here it is turned back into one null so that something is inserted.
            return Spliced(document, label + "token " + Utf8(token) + " at " + std::to_string(at), at, 0,
                           Encoded(document, token.empty() ? std::wstring(1, L'\0') : token));
        }
        case 4: {
            const std::size_t at = dice.Below(size + 1);
            const std::string raw = dice.Pick(kRawBytes);
            return Spliced(document, label + "raw bytes at " + std::to_string(at), at, 0, raw);
        }
        case 5: {
            const std::size_t at = dice.Below(size);
            // In UTF-16 this leaves an odd number of bytes, which Spliced always refuses.
            return Spliced(document, label + "byte " + std::to_string(at) + " removed", at, 1, "");
        }
        case 6: {
            // Deep nesting beside the values, in an element the reader skips.
            const std::size_t depth = 1 + (dice.Chance(50) ? dice.Below(400) : dice.Below(20000));
            std::wstring nest;
            for (std::size_t i = 0; i < depth; ++i) nest += L"<n>";
            for (std::size_t i = 0; i < depth; ++i) nest += L"</n>";
            ConfigCase result{label + "nesting of " + std::to_string(depth), document.bytes,
                              ConfigVerdict::Values, document.values};
            result.bytes.insert(document.childrenBegin, Encoded(document, nest));
            // XmlLite refuses elements nested 256 deep by default.
            result.verdict = depth >= 300   ? ConfigVerdict::Refused
                             : depth <= 200 ? BySize(document, result.bytes)
                                            : ConfigVerdict::ValuesOrRefused;
            return result;
        }
        case 7: {
            // Often far over the size bound. A UTF-8 document of 2,000 bytes with a comment of
            // 1,000 letters comes to 3,007 bytes and keeps exact values; with 70,000 letters it is
            // refused.
            const std::size_t length = dice.Below(300000);
            ConfigCase result{label + "comment of " + std::to_string(length), document.bytes,
                              ConfigVerdict::Values, document.values};
            result.bytes.insert(document.childrenEnd,
                                Encoded(document, L"<!--" + std::wstring(length, L'c') + L"-->"));
            result.verdict = BySize(document, result.bytes);
            return result;
        }
        case 8: {
            // Values no longer direct children of the root.
            ConfigCase result{label + "values wrapped", document.bytes, ConfigVerdict::Refused,
                              document.values};
            // The later place is filled first; inserting at childrenBegin first would shift
            // childrenEnd by the length of the opening tag.
            result.bytes.insert(document.childrenEnd, Encoded(document, L"</wrap>"));
            result.bytes.insert(document.childrenBegin, Encoded(document, L"<wrap>"));
            return result;
        }
        case 9: {
            // Markup inside a value.
            const std::size_t index = dice.Below(5);
            const std::size_t at = document.contents[index].first;
            ConfigCase result{label + "element in value" + std::to_string(index + 1), document.bytes,
                              ConfigVerdict::Refused, document.values};
            // A self-closed value has no content to put an element in, so the case falls back to
            // the unchanged document.
            if (document.selfClosed[index])
                return {label + "unchanged", document.bytes, ConfigVerdict::Values, document.values};
            result.bytes.insert(at, Encoded(document, L"<a><b></b></a>"));
            return result;
        }
        case 10: {
            // The second copy brings its own mark and declaration if there are any, but a second
            // root element alone already makes the file malformed.
            ConfigCase result{label + "two roots", document.bytes + document.bytes, ConfigVerdict::Refused,
                              document.values};
            return result;
        }
        default: {
            // A long value within the file's bound, read across many reads.
            const std::size_t index = dice.Below(5);
            const auto [begin, end] = document.contents[index];
            if (document.selfClosed[index])
                return {label + "unchanged", document.bytes, ConfigVerdict::Values, document.values};
            std::wstring longText;
            const std::size_t length = 1 + dice.Below(40000);
            // Three two-byte letters and a space make 7 bytes in UTF-8, so the longest text,
            // 40,000 units, takes 70,000 bytes and passes the bound by itself. BySize therefore
            // has to decide the verdict.
            for (std::size_t i = 0; i < length; ++i) longText += i % 4 == 3 ? L' ' : L'\u00E9';
            ConfigCase result{label + "value" + std::to_string(index + 1) + " of " + std::to_string(length),
                              document.bytes, ConfigVerdict::Values, document.values};
            // The text goes in at the end of the content, so the expected value is the old one
            // with the same text appended.
            result.bytes.insert(end, Encoded(document, longText));
            result.values[index] += Utf8(longText);
            result.verdict = BySize(document, result.bytes);
            return result;
        }
    }
}

}  // namespace

std::vector<ConfigCase> ConfigCorpus(std::uint32_t seed, std::size_t count) {
    Dice dice(seed);
    std::vector<ConfigCase> cases;
    cases.reserve(count);
    while (cases.size() < count) {
        const Document document = RandomDocument(dice);
        // The number is the case's index in the returned list, counted from 0, so the name in a
        // failure message leads back to the case.
        const std::string label = "#" + std::to_string(cases.size()) + " ";
        cases.push_back(Mutate(document, dice, label));
    }
    return cases;
}
