// The fixed cases of the configuration fuzz tests: tiny files and the files
// that once broke the reader.
#include <string>
#include <vector>

#include "ConfigCorpus.h"
#include "ScratchEnvironment.h"

namespace {

ConfigValueSet NoValues() { return {}; }

std::string FiveValues(const std::string& value5) {
    return "<kpxconfig><value1>a</value1><value2>b</value2><value3>c</value3><value4>d</value4><value5>" +
           value5 + "</value5></kpxconfig>";
}

std::string Utf16LittleEndianWithMark(const std::string& utf8) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : Wide(utf8)) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

}  // namespace

std::vector<ConfigCase> TinyConfigFiles() {
    static const char kAlphabet[] = {'<', '>', 'a', '/', '!', '?', '-', ' ', '\0', '&'};
    std::vector<std::string> bodies = {""};
    for (std::size_t length = 1, from = 0; length <= 3; ++length) {
        const std::size_t to = bodies.size();
        for (std::size_t i = from; i < to; ++i) {
            for (char c : kAlphabet) bodies.push_back(bodies[i] + c);
        }
        from = to;
    }
    std::vector<ConfigCase> cases;
    for (const std::string& body : bodies) {
        for (const char* mark : {"", "\xEF\xBB\xBF"}) {
            cases.push_back({"tiny file", mark + body, ConfigVerdict::Refused, NoValues()});
        }
    }
    return cases;
}

std::vector<ConfigCase> HostileConfigFiles() {
    const ConfigValueSet abcd = {"a", "b", "c", "d", ""};
    auto withValue5 = [&](const std::string& value5) {
        ConfigValueSet values = abcd;
        values[4] = value5;
        return values;
    };
    std::string straddling;
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 1000; ++k) straddling += "\xC3\xA9";
        straddling += ' ';
    }
    std::string eAcute5000;
    for (int i = 0; i < 5000; ++i) eAcute5000 += "\xC3\xA9";
    const std::string longValue(10000, 'w');
    const std::string utf16 = Utf16LittleEndianWithMark(FiveValues(longValue));
    // Wine's reader asks for 8,188 bytes at a time: these put the end of a
    // comment and of a CDATA section across the first boundary.
    const std::size_t boundary = 8188;
    const std::string commentAcross =
        "<kpxconfig><!--" + std::string(boundary - 2 - 15, 'c') + "-->" + FiveValues("e").substr(11);
    const std::size_t value5Start = FiveValues("").find("</value5>");
    const std::string cdataText(boundary - 2 - value5Start - 9, 'd');
    const std::string cdataAcross = FiveValues("<![CDATA[" + cdataText + "]]>");
    std::string deep = "<kpxconfig>";
    for (int i = 0; i < 21700; ++i) deep += "<n>";
    for (int i = 0; i < 21700; ++i) deep += "</n>";
    deep += FiveValues("e").substr(11);

    return {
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
    };
}
