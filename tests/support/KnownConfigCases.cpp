// The fixed cases of the configuration fuzz tests: tiny files and the files
// that once broke the reader.
#include <string>
#include <vector>

#include "ConfigCorpus.h"
#include "ScratchEnvironment.h"

namespace {

// Five empty strings. They fill the values of a refused case, where the reader gives nothing to
// compare.
ConfigValueSet NoValues() { return {}; }

// Offsets further down count on this exact layout: the root tag takes 11 bytes and each of value1
// to value4 takes 18, so value5's text starts at 11 + 72 + 8 = 91, and the closing root tag is the
// last 12 bytes. An empty value5 gives 112 bytes. The text goes in unescaped, so callers can pass
// markup, references or malformed bytes.
std::string FiveValues(const std::string& value5) {
    return "<kpxconfig><value1>a</value1><value2>b</value2><value3>c</value3><value4>d</value4><value5>" +
           value5 + "</value5></kpxconfig>";
}

// Writes each 16-bit unit low byte first, without checking surrogate pairs, so a lone surrogate
// reaches the file as it is. The letter A becomes 41 00.
std::string Utf16LittleEndianWithMark(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Wine's reader asks for 8,188 bytes at a time.
constexpr std::size_t kFirstRead = 8188;

// A construct in value5 placed so that the first read ends on each of its
// bytes in turn, after the first: every way a read could cut it. The value
// is known, so a construct mangled at the cut shows.
void AddCutsOfTheFirstRead(std::vector<ConfigCase>& cases, const std::string& name,
                           const std::string& written, const std::string& meant, const ConfigValueSet& abcd) {
    // With no text, the closing tag stands where value5's text would begin, at byte 91.
    const std::size_t value5Start = FiveValues("").find("</value5>");
    for (std::size_t cut = 1; cut < written.size(); ++cut) {
        // Starts the construct at byte kFirstRead - cut, so its first cut bytes end the first
        // read. For "&#65;" and cut 2 the filler is 8188 - 91 - 2 = 8095 bytes, and "&#" falls
        // before the boundary. The subtraction is unsigned, so cut must not exceed 8097.
        const std::string filler(kFirstRead - value5Start - cut, 'w');
        ConfigValueSet values = abcd;
        // The z behind the construct shows whether text after the cut survives and follows
        // directly.
        values[4] = filler + meant + "z";
        cases.push_back({name + " cut after its byte " + std::to_string(cut) + " by the first read",
                         FiveValues(filler + written + "z"), ConfigVerdict::Values, values});
    }
}

}  // namespace

std::vector<ConfigCase> TinyConfigFiles() {
    // A plain array of ten characters with no terminator: the NUL is a member like the others, and
    // the loop over the array uses it.
    static const char kAlphabet[] = {'<', '>', 'a', '/', '!', '?', '-', ' ', '\0', '&'};
    std::vector<std::string> bodies = {""};
    for (std::size_t length = 1, from = 0; length <= 3; ++length) {
        // Fixed before the inner loops because bodies grows inside them. Each round extends just
        // the strings of the previous length: 1, then 10, then 100 of them, which gives 1 + 10 +
        // 100 + 1000 = 1111 bodies.
        const std::size_t to = bodies.size();
        for (std::size_t i = from; i < to; ++i) {
            for (char c : kAlphabet) bodies.push_back(bodies[i] + c);
        }
        from = to;
    }
    std::vector<ConfigCase> cases;
    for (const std::string& body : bodies) {
        // Turns the 1111 bodies into 2222 cases. Since body is a std::string, a NUL in it survives
        // the joining.
        for (const char* mark : {"", "\xEF\xBB\xBF"}) {
            cases.push_back({"tiny file", mark + body, ConfigVerdict::Refused, NoValues()});
        }
    }
    return cases;
}

// The long inputs are built first because the table takes them by name. The cases that move a
// construct over the read boundary are appended after it, as their number depends on the
// construct's length.
std::vector<ConfigCase> HostileConfigFiles() {
    const ConfigValueSet abcd = {"a", "b", "c", "d", ""};
    // Gives the expected values of a FiveValues file. The argument is what the reader should make
    // of value5, which can differ from what was written, as "A" does from "&#65;".
    auto withValue5 = [&](const std::string& value5) {
        ConfigValueSet values = abcd;
        values[4] = value5;
        return values;
    };
    // Eight runs of 1000 two-byte characters, each closed by a space, so a run takes 2001 bytes
    // and the next one starts on the other parity. The fifth starts at 91 + 4 * 2001 = 8095, so
    // one of its characters begins at byte 8187 and the boundary at 8188 splits it. The last space
    // is part of the expected value.
    std::string straddling;
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 1000; ++k) straddling += "\xC3\xA9";
        straddling += ' ';
    }
    std::string eAcute5000;
    for (int i = 0; i < 5000; ++i) eAcute5000 += "\xC3\xA9";
    const std::string longValue(10000, 'w');
    // Comes to 2 + 2 * (112 + 10,000) = 20,226 bytes, well over one read, which is why the table
    // accepts a refusal as well as the right values.
    const std::string utf16 = Utf16LittleEndianWithMark(Wide(FiveValues(longValue)));
    // UTF-16 must come in one read: a file that fills Wine's first exactly.
    const std::size_t utf16Units = kFirstRead / 2 - 1 - FiveValues("").size();
    // 8188 / 2 - 1 - 112 = 3981 units, with one unit for the mark and 112 for the document around
    // the value. The file is then 2 + 2 * (112 + 3981) = 8188 bytes.
    const std::string utf16FirstRead(utf16Units, 'u');
    // Wine's reader asks for 8,188 bytes at a time: these put the end of a
    // comment and of a CDATA section across the first boundary.
    const std::size_t boundary = kFirstRead;
    // 15 is the length of "<kpxconfig><!--" and 2 that of the dashes still in the first read, so
    // "-->" starts at byte 8186 and its ">" opens the second read. substr(11) drops the root tag
    // of FiveValues, as the root is already open.
    const std::string commentAcross =
        "<kpxconfig><!--" + std::string(boundary - 2 - 15, 'c') + "-->" + FiveValues("e").substr(11);
    const std::size_t value5Start = FiveValues("").find("</value5>");
    // The same cut for "]]>": with 91 bytes before value5's text and 9 for "<![CDATA[", 8188 - 2 -
    // 91 - 9 = 8086 bytes are left for the text.
    const std::string cdataText(boundary - 2 - value5Start - 9, 'd');
    const std::string cdataAcross = FiveValues("<![CDATA[" + cdataText + "]]>");
    // Stays well formed, since the nested elements are closed again before value1. The levels
    // alone take 21,700 * 7 = 151,900 bytes, more than kBound.
    std::string deep = "<kpxconfig>";
    for (int i = 0; i < 21700; ++i) deep += "<n>";
    for (int i = 0; i < 21700; ++i) deep += "</n>";
    deep += FiveValues("e").substr(11);

    // The file's bound, with the padding the one thing past it: a read
    // that stopped at the bound would still find a whole document.
    const std::size_t kBound = 64 * 1024;
    // 113 bytes of document and 65,423 spaces make 65,536. XML allows white space after the root
    // element, so the padding leaves the document valid.
    const std::string atTheBound = FiveValues("e") + std::string(kBound - FiveValues("e").size(), ' ');

    // No entry sets unchecked, so Matches compares all five values. Literals holding a NUL are
    // given with their length, as in 11 + 3 + 12 = 26, because a std::string made from the bare
    // literal would end at the NUL. insert(11, ...) places a comment directly behind the root tag,
    // and substr(29) resumes at value2 after a value1 written by hand.
    std::vector<ConfigCase> cases = {
        {"text to the end of the file", "<kpxconfig>a", ConfigVerdict::Refused, NoValues()},
        {"start tag at the end of the file", "<kpxconfig>", ConfigVerdict::Refused, NoValues()},
        {"only an XML declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ConfigVerdict::Refused,
         NoValues()},
        {"a byte-order mark and an XML declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?>",
         ConfigVerdict::Refused, NoValues()},
        {"only a comment and a processing instruction", "<!-- c --><?pi x?>", ConfigVerdict::Refused,
         NoValues()},
        {"root left open at the end of the file", FiveValues("e").substr(0, FiveValues("e").size() - 12),
         ConfigVerdict::Refused, NoValues()},
        {"NUL inside text", std::string("<kpxconfig>x\0y</kpxconfig>", 26), ConfigVerdict::Refused,
         NoValues()},
        {"NUL inside a value", FiveValues(std::string("e\0f", 3)), ConfigVerdict::Refused, NoValues()},
        {"only a byte-order mark", "\xEF\xBB\xBF", ConfigVerdict::Refused, NoValues()},
        {"a byte-order mark and <", "\xEF\xBB\xBF<", ConfigVerdict::Refused, NoValues()},
        {"comment of 300,000 characters",
         FiveValues("e").insert(11, "<!--" + std::string(300000, 'c') + "-->"), ConfigVerdict::Refused,
         NoValues()},
        {"1 MB file", FiveValues("e").insert(11, "<!--" + std::string(1 << 20, 'c') + "-->"),
         ConfigVerdict::Refused, NoValues()},
        {"10 MB file", FiveValues("e") + std::string(10 << 20, ' '), ConfigVerdict::Refused, NoValues()},
        {"nesting of 21,700 levels", deep, ConfigVerdict::Refused, NoValues()},
        {"5,000 x e-acute", FiveValues(eAcute5000), ConfigVerdict::ValuesOrRefused, withValue5(eAcute5000)},
        {"end of a comment across a read boundary", commentAcross, ConfigVerdict::Values, withValue5("e")},
        {"end of a CDATA section across a read boundary", cdataAcross, ConfigVerdict::Values,
         withValue5(cdataText)},
        {"multi-byte characters across read boundaries", FiveValues(straddling), ConfigVerdict::Values,
         withValue5(straddling)},
        {"UTF-16 beyond one read", utf16, ConfigVerdict::ValuesOrRefused, withValue5(longValue)},
        {"reference above U+FFFF", FiveValues("&#x1F600;"), ConfigVerdict::ValuesOrRefused,
         withValue5("\xF0\x9F\x98\x80")},
        {"reference to a line feed", FiveValues("a&#xA;b"), ConfigVerdict::ValuesOrRefused,
         withValue5("a\nb")},
        {"reference to a tab", FiveValues("a&#x9;b"), ConfigVerdict::ValuesOrRefused, withValue5("a\tb")},
        {"reference to a carriage return", FiveValues("a&#xD;b"), ConfigVerdict::ValuesOrRefused,
         withValue5("a\rb")},
        {"reference too large", FiveValues("&#99999999999;"), ConfigVerdict::Refused, NoValues()},
        {"reference to NUL", FiveValues("&#0;"), ConfigVerdict::Refused, NoValues()},
        {"reference to a control character", FiveValues("&#x1F;"), ConfigVerdict::Refused, NoValues()},
        {"undefined entity", FiveValues("&bogus;"), ConfigVerdict::Refused, NoValues()},
        {"control character", FiveValues("\x01"), ConfigVerdict::Refused, NoValues()},
        {"overlong UTF-8", FiveValues("\xC0\xBC"), ConfigVerdict::Refused, NoValues()},
        {"encoded surrogate", FiveValues("\xED\xA0\x80"), ConfigVerdict::Refused, NoValues()},
        {"references kept in CDATA and comments", "<!-- &#xA; -->" + FiveValues("<![CDATA[&#xA;]]>"),
         ConfigVerdict::Values, withValue5("&#xA;")},
        {"references kept in processing instructions",
         "<?pi &bogus; &#99999999999;?>" + FiveValues("e<?p &x;?>"), ConfigVerdict::Values, withValue5("e")},

        // Character references at and past each bound: seven digits, 32 bits
        // (the reader wraps), U+FFFD, the surrogates, U+0020.
        {"reference of seven hex digits", FiveValues("&#x0000041;"), ConfigVerdict::Values, withValue5("A")},
        {"reference of seven decimal digits", FiveValues("&#0000065;"), ConfigVerdict::Values,
         withValue5("A")},
        {"reference of eight hex digits", FiveValues("&#x00000041;"), ConfigVerdict::Refused, NoValues()},
        {"reference of eight decimal digits", FiveValues("&#00000065;"), ConfigVerdict::Refused, NoValues()},
        {"reference to 2^32 + 0x41", FiveValues("&#x100000041;"), ConfigVerdict::Refused, NoValues()},
        {"reference to 2^32 + 0x22 between letters", FiveValues("x&#x100000022;y"), ConfigVerdict::Refused,
         NoValues()},
        {"decimal reference to 2^32 + 65", FiveValues("&#4294967361;"), ConfigVerdict::Refused, NoValues()},
        {"reference to 2^32 + 0x41 in an attribute",
         "<kpxconfig><value1 kind=\"&#x100000041;\">a</value1>" + FiveValues("e").substr(29),
         ConfigVerdict::Refused, NoValues()},
        {"reference to the largest code point", FiveValues("&#x10FFFF;"), ConfigVerdict::Refused, NoValues()},
        {"reference past the largest code point", FiveValues("&#x110000;"), ConfigVerdict::Refused,
         NoValues()},
        {"reference to U+FFFD", FiveValues("&#xFFFD;&#65533;"), ConfigVerdict::Values,
         withValue5("\xEF\xBF\xBD\xEF\xBF\xBD")},
        {"reference to U+FFFE", FiveValues("&#xFFFE;"), ConfigVerdict::Refused, NoValues()},
        {"decimal reference to U+FFFE", FiveValues("&#65534;"), ConfigVerdict::Refused, NoValues()},
        {"references beside the surrogates", FiveValues("&#xD7FF;&#xE000;"), ConfigVerdict::Values,
         withValue5("\xED\x9F\xBF\xEE\x80\x80")},
        {"reference to the first surrogate", FiveValues("&#xD800;"), ConfigVerdict::Refused, NoValues()},
        {"reference to the last surrogate", FiveValues("&#xDFFF;"), ConfigVerdict::Refused, NoValues()},
        {"reference to a space, lower-case hex", FiveValues("&#x20;&#x65e5;"), ConfigVerdict::Values,
         withValue5(" \xE6\x97\xA5")},

        // Characters at the edges of what XML allows, written literally.
        {"U+FFFE in a comment", "<!--\xEF\xBF\xBE-->" + FiveValues("e"), ConfigVerdict::Refused, NoValues()},
        {"U+FFFF in a value", FiveValues("\xEF\xBF\xBF"), ConfigVerdict::Refused, NoValues()},
        {"U+FFFD in a value", FiveValues("\xEF\xBF\xBD"), ConfigVerdict::Values, withValue5("\xEF\xBF\xBD")},
        {"U+001F in a comment", "<!--\x1F-->" + FiveValues("e"), ConfigVerdict::Refused, NoValues()},
        {"U+001F in a value", FiveValues("\x1F"), ConfigVerdict::Refused, NoValues()},
        {"UTF-16 lone high surrogate in a comment",
         Utf16LittleEndianWithMark(L"<!--\xD800-->" + Wide(FiveValues("e"))), ConfigVerdict::Refused,
         NoValues()},
        {"UTF-16 lone low surrogate in a comment",
         Utf16LittleEndianWithMark(L"<!--\xDC00-->" + Wide(FiveValues("e"))), ConfigVerdict::Refused,
         NoValues()},
        {"UTF-16 with a stray last byte", Utf16LittleEndianWithMark(Wide(FiveValues("e"))) + " ",
         ConfigVerdict::Refused, NoValues()},
        {"UTF-16 filling the first read", Utf16LittleEndianWithMark(Wide(FiveValues(utf16FirstRead))),
         ConfigVerdict::Values, withValue5(utf16FirstRead)},

        {"file at the size bound", atTheBound, ConfigVerdict::Values, withValue5("e")},
        {"file one byte past the size bound", atTheBound + " ", ConfigVerdict::Refused, NoValues()},
    };
    // Every terminator and multi-byte sequence a read might cut; a reference
    // or entity just before a section.
    AddCutsOfTheFirstRead(cases, "comment", "<!--c-->", "", abcd);
    // 13 bytes, so 12 cases: the cuts fall within "<![CDATA[", on either side of the x and within
    // "]]>".
    AddCutsOfTheFirstRead(cases, "CDATA section", "<![CDATA[x]]>", "x", abcd);
    // Contributes no text, so the filler and the z must join without a gap.
    AddCutsOfTheFirstRead(cases, "processing instruction", "<?pi x?>", "", abcd);
    AddCutsOfTheFirstRead(cases, "entity before a processing instruction", "&amp;<?pi x?>", "&", abcd);
    // Cut 6 falls exactly between the reference and the section. The section's text is a single
    // "]", so "]]]>" must be read as one bracket and the terminator wherever the cut falls.
    AddCutsOfTheFirstRead(cases, "reference before a CDATA section", "&#x41;<![CDATA[]]]>", "A]", abcd);
    AddCutsOfTheFirstRead(cases, "decimal reference", "&#65;", "A", abcd);
    // Gives one case: the carriage return ends the first read and the line feed begins the second.
    // XML turns the pair into a single line feed, so handling each half on its own would give two.
    AddCutsOfTheFirstRead(cases, "line end", "\r\n", "\n", abcd);
    AddCutsOfTheFirstRead(cases, "two-byte character", "\xC3\xA9", "\xC3\xA9", abcd);
    AddCutsOfTheFirstRead(cases, "three-byte character", "\xE6\x97\xA5", "\xE6\x97\xA5", abcd);
    // Written literally, this character must be read correctly, while the table also accepts a
    // refusal of the reference "&#x1F600;" to the same character.
    AddCutsOfTheFirstRead(cases, "four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", abcd);
    return cases;
}
