#include "ScenarioCorpus.h"

#include <iterator>

#include "Dice.h"

namespace {

// Deep enough for every bound the tool could sensibly set, short of it for
// the shallow cases.
constexpr std::size_t kShallow = 50;
constexpr std::size_t kDeep = 200;

std::string Nested(std::size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

}  // namespace

const std::string& ValidScenario() {
    static const std::string scenario = R"({
  "description": "fuzz base: every kind of argument",
  "config": {"value1": "FuzzSetup", "value2": "1.0", "value3": "Stable", "value4": "en-US",
             "value5": "caf\u00e9 \u65e5\u672c \ud83d\ude00"},
  "whitelist": "<?xml version=\"1.0\"?>\n<whitelist>\n  <event component=\"wp.*\"/>\n</whitelist>\n",
  "calls": [
    {"call": "Initialize", "whitelistPath": "$whitelist", "enableLog": true},
    {"call": "AddAttributeToSetup", "name": "a.setup.mode", "value": "silent"},
    {"call": "AddNRData", "product": "Studio Pro", "key": "a.product.size.mb", "value": 412},
    {"call": "AddConfiguredProperty", "product": "Studio Pro", "name": "p", "value": null},
    {"call": "wpSetupPhase", "phase": "Installation", "begin": true},
    {"call": "wpButtonClicked", "caption": "Next", "buttonType": "Push", "state": false},
    {"call": "DownloadError", "url": "https://example.com/a.kpx", "message": "timeout", "code": 4294967295, "viaCdn": true},
    {"call": "wpLeveledAlertRead", "productName": "Studio Pro", "alertType": -2147483648},
    {"call": "SendComponentEvent", "sessionId": null, "component": {"name": "wp.custom", "type": "waypoint", "attributes": {"a.k": "v"}}, "type": 9, "scope": 35},
    {"call": "GetSessionId", "comment": "a text result"},
    {"call": "Destroy"}
  ]
}
)";
    return scenario;
}

std::vector<ScenarioCase> ScenarioCorpus(std::uint32_t seed, std::size_t count) {
    static const char* const kTokens[] = {
        "" /* a NUL */,
        "\xFF",
        "\xC3",
        "\xED\xA0\x80",
        "{",
        "[",
        "]",
        "}",
        "\"",
        "\\",
        ",",
        ":",
        "1e999",
        "-1e999",
        "\"\\ud800\"",
        "\\ud800",
        "\\u0000",
        "NaN",
        "nul",
        "99999999999999999999999",
        "\xEF\xBB\xBF",
        "/*c*/",
        "\t",
        "\n",
        "0.5",
        "-0",
        "1e-999",
        "\"\\x\"",
    };
    static const char* const kNumbers[] = {"1e999",
                                           "-1e999",
                                           "1.7976931348623159e308",
                                           "1e-999",
                                           "18446744073709551616",
                                           "-9223372036854775809",
                                           "0.5",
                                           "-0",
                                           "2147483648"};
    static const char* const kOverflowing[] = {"1e999", "-1e999", "1.7976931348623159e308"};
    const std::string& base = ValidScenario();
    const std::size_t lastBrace = base.rfind('}');
    Dice dice(seed);
    std::vector<ScenarioCase> cases;
    while (cases.size() < count) {
        const std::string label = "#" + std::to_string(cases.size()) + " ";
        std::string bytes = base;
        switch (dice.Below(10)) {
            case 0:
                cases.push_back({label + "unchanged", bytes, ScenarioVerdict::Accepted});
                break;
            case 1: {
                const std::size_t cut = dice.Below(lastBrace);
                cases.push_back({label + "cut at " + std::to_string(cut), bytes.substr(0, cut),
                                 ScenarioVerdict::BadJson});
                break;
            }
            case 2: {
                const std::size_t at = dice.Below(bytes.size());
                bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 + dice.Below(255)));
                cases.push_back(
                    {label + "byte " + std::to_string(at) + " flipped", bytes, ScenarioVerdict::Either});
                break;
            }
            case 3: {
                const std::size_t at = dice.Below(bytes.size() + 1);
                const std::size_t token = dice.Below(std::size(kTokens));
                // The NUL token is one byte that a C string cannot hold.
                bytes.insert(at, token == 0 ? std::string(1, '\0') : std::string(kTokens[token]));
                cases.push_back({label + "token " + std::to_string(token) + " at " + std::to_string(at),
                                 bytes, ScenarioVerdict::Either});
                break;
            }
            case 4: {
                const std::size_t at = dice.Below(bytes.size());
                bytes.erase(at, 1);
                cases.push_back(
                    {label + "byte " + std::to_string(at) + " removed", bytes, ScenarioVerdict::Either});
                break;
            }
            case 5: {
                // Deep arrays as an argument, or around the whole file.
                const bool deep = dice.Chance(50);
                const std::size_t depth = deep ? kDeep + dice.Below(30000) : 1 + dice.Below(kShallow);
                const std::string where = "\"value\": 412";
                if (dice.Chance(50)) {
                    bytes.replace(bytes.find(where), where.size(), "\"value\": " + Nested(depth, "412"));
                } else {
                    bytes = Nested(depth, bytes);
                }
                cases.push_back({label + "nesting of " + std::to_string(depth), bytes,
                                 deep ? ScenarioVerdict::TooDeep : ScenarioVerdict::Either});
                break;
            }
            case 6: {
                const std::string where = "4294967295";
                const bool overflowing = dice.Chance(50);
                const std::string number = overflowing ? dice.Pick(kOverflowing) : dice.Pick(kNumbers);
                bytes.replace(bytes.find(where), where.size(), number);
                const bool overflows =
                    number == "1e999" || number == "-1e999" || number == "1.7976931348623159e308";
                cases.push_back({label + "number " + number, bytes,
                                 overflows ? ScenarioVerdict::Overflow : ScenarioVerdict::Either});
                break;
            }
            case 7: {
                const std::size_t length = dice.Below(1 << 20);
                const std::string where = "\"timeout\"";
                bytes.replace(bytes.find(where), where.size(), "\"" + std::string(length, 't') + "\"");
                cases.push_back(
                    {label + "text of " + std::to_string(length), bytes, ScenarioVerdict::Accepted});
                break;
            }
            case 8:
                cases.push_back(
                    {label + "byte-order mark", "\xEF\xBB\xBF" + bytes, ScenarioVerdict::Accepted});
                break;
            default: {
                // White space between tokens changes nothing.
                std::size_t at = bytes.find(',', dice.Below(bytes.size()));
                if (at == std::string::npos) at = bytes.find(',');
                bytes.insert(at + 1, dice.Chance(50) ? " \t\r\n " : "\n");
                // The base has commas only between tokens.
                cases.push_back(
                    {label + "white space at " + std::to_string(at + 1), bytes, ScenarioVerdict::Accepted});
                break;
            }
        }
    }
    return cases;
}

std::string EveryQuotedName(const std::string& name) {
    std::string scenario = R"({"@": 1, "config": {"@": "x"}, "calls": [
        {"call": "@"},
        {"call": "Destroy", "@": 1},
        {"call": "wpButtonClicked", "caption": "c", "buttonType": "Push", "state": "@"},
        {"call": "SendComponentEvent", "sessionId": null, "component": {"name": "c", "@": 1}, "type": 9, "scope": 35},
        {"call": "SendComponentEvent", "sessionId": null, "component": {"name": "c", "attributes": {"@": 1}},
         "type": 9, "scope": 35}]})";
    for (std::size_t at = scenario.find('@'); at != std::string::npos;
         at = scenario.find('@', at + name.size()))
        scenario.replace(at, 1, name);
    return scenario;
}

std::vector<ScenarioCase> HostileScenarios() {
    const std::string& base = ValidScenario();
    std::string overflowInCall = base;
    overflowInCall.replace(overflowInCall.find("412"), 3, "1e999");
    // The object is the first level; a description may be any JSON.
    auto describedAs = [](const std::string& description) {
        return "{\"description\": " + description + ", \"calls\": []}";
    };
    return {
        {"a lone number out of range", "1e999", ScenarioVerdict::Overflow},
        {"a number out of range in a call", overflowInCall, ScenarioVerdict::Overflow},
        {"nesting of 21,700 levels", Nested(21700, ""), ScenarioVerdict::TooDeep},
        {"nesting one level too deep", Nested(101, ""), ScenarioVerdict::TooDeep},
        {"nesting at the bound", describedAs(Nested(99, "")), ScenarioVerdict::Accepted},
        {"nesting one past the bound in a description", describedAs(Nested(100, "")),
         ScenarioVerdict::TooDeep},
        {"brackets inside a text do not nest",
         "[{\"call\": \"wpWarning\", \"message\": \"" + std::string(500, '[') + "\"}]",
         ScenarioVerdict::Accepted},
        {"an escaped quote does not end a text",
         "[{\"call\": \"wpWarning\", \"message\": \"\\\"" + std::string(500, '[') + "\"}]",
         ScenarioVerdict::Accepted},
        {"an escaped backslash before the quote that ends a text",
         "[{\"call\": \"wpWarning\", \"message\": \"\\\\\", \"comment\": " + Nested(101, "") + "}]",
         ScenarioVerdict::TooDeep},
        {"names holding line feeds",
         R"([{"call": "wp\nPageInit"}, {"call": "wpPageInit", "page\nName": "x"}])", ScenarioVerdict::Either},
        {"names holding control characters", EveryQuotedName("k\\n\\u001b[31m"), ScenarioVerdict::Either},
        {"empty file", "", ScenarioVerdict::BadJson},
        {"NUL", std::string("[\0]", 3), ScenarioVerdict::BadJson},
        {"only a byte-order mark", "\xEF\xBB\xBF", ScenarioVerdict::BadJson},
        {"lone surrogate escape", "[{\"call\": \"wpWarning\", \"message\": \"\\ud800\"}]",
         ScenarioVerdict::BadJson},
        {"ill-formed UTF-8", "[{\"call\": \"wpWarning\", \"message\": \"\xC3\"}]", ScenarioVerdict::BadJson},
    };
}
