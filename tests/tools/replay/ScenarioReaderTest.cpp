// How a scenario is read: which export each call resolves to, in particular
// which overload of an int/text pair, and the values handed to it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunFolder.h"
#include "Scenario.h"
#include "ScenarioCorpus.h"
#include "ScratchEnvironment.h"

namespace {

// An argument as the cases below name it.
std::string Shown(const ArgValue& arg) {
    // The checks run from the most special kind to the plainest and the first that holds decides
    // the text, so an argument is shown as one kind only. The expected values in the table below
    // depend on this wording and on this order.
    if (arg.stagedWhitelist) return "staged whitelist";
    if (arg.null) return "null";
    // A component counts as present when its name is not empty. Its type is always shown, so a
    // case without a "type" member also proves the default: {"name": "wp.x", "attributes": {"a.k":
    // "v"}} must come out as "component waypoint wp.x a.k=v".
    if (!arg.component.name.empty()) {
        std::string text = "component " + arg.component.type + " " + Utf8(arg.component.name);
        for (const auto& [key, value] : arg.component.attributes) text += " " + Utf8(key) + "=" + Utf8(value);
        return text;
    }
    // An empty text is not told apart here: it falls through to the number below. A case that
    // expects a text must therefore use one that is not empty.
    if (!arg.text.empty()) return "text " + Utf8(arg.text);
    if (!arg.narrow.empty()) return "narrow " + arg.narrow;
    // A flag shows only when it is true, after the number. For "state": true the number stays 0,
    // which gives "number 0 flag"; a false flag would read like a plain 0.
    return "number " + std::to_string(arg.number) + (arg.flag ? " flag" : "");
}

std::optional<Scenario> Read(const std::string& text, std::vector<std::string>& problems) {
    return ReadScenario(text, problems);
}

// Each row is read as a scenario of its own, then checked twice: the signature tells which export
// or overload was picked, and one argument tells how its JSON value was converted. The limits of
// int and unsigned long are given as accepted values here; the values one past them are in the
// test of refused arguments further down.
TEST(ScenarioReader, ResolvesEachCallToItsExportAndValues) {
    // "argument" counts from 0 in the order of the export's parameters. In the wpButtonClicked
    // rows 1 is therefore the button type and 2 the state.
    const struct {
        const char* call;
        const char* signature;
        std::size_t argument;
        const char* value;
    } cases[] = {
        // The JSON type of "value" picks the overload.
        {R"({"call": "AddNRData", "product": "p", "key": "k", "value": 42})",
         "VKTUtil::AddNRData(wchar_t const*, wchar_t const*, int)", 2, "number 42"},
        {R"({"call": "AddNRData", "product": "p", "key": "k", "value": "42"})",
         "VKTUtil::AddNRData(wchar_t const*, wchar_t const*, wchar_t const*)", 2, "text 42"},
        {R"({"call": "AddNRData", "product": "p", "key": "k", "value": null})",
         "VKTUtil::AddNRData(wchar_t const*, wchar_t const*, wchar_t const*)", 2, "null"},
        {R"({"call": "AddAttributeToSetup", "name": "n", "value": -2147483648})",
         "VKTUtil::AddAttributeToSetup(wchar_t const*, int)", 1, "number -2147483648"},
        {R"({"call": "AddSolutionOverErrorAttribute", "name": "n", "value": "x"})",
         "VKTUtil::AddSolutionOverErrorAttribute(wchar_t const*, wchar_t const*)", 1, "text x"},
        {R"({"call": "AddConfiguredProperty", "product": "p", "name": "n", "value": 2147483647})",
         "VKTUtil::AddConfiguredProperty(wchar_t const*, wchar_t const*, int)", 2, "number 2147483647"},
        // Enumerations by name or by any int.
        {R"({"call": "wpButtonClicked", "caption": "c", "buttonType": "Radio", "state": true})",
         "VKTUtil::wpButtonClicked(wchar_t const*, VKTUtil::buttonType, bool)", 1, "number 2"},
        {R"({"call": "wpButtonClicked", "caption": "c", "buttonType": 7, "state": true})",
         "VKTUtil::wpButtonClicked(wchar_t const*, VKTUtil::buttonType, bool)", 1, "number 7"},
        {R"({"call": "wpButtonClicked", "caption": "c", "buttonType": "Push", "state": true})",
         "VKTUtil::wpButtonClicked(wchar_t const*, VKTUtil::buttonType, bool)", 2, "number 0 flag"},
        {R"({"call": "wpSetupPhase", "phase": "Installation", "begin": false})",
         "VKTUtil::wpSetupPhase(VKTUtil::eSetupPhase, bool)", 0, "number 2"},
        {R"({"call": "wpSetupPhase", "phase": -1, "begin": false})",
         "VKTUtil::wpSetupPhase(VKTUtil::eSetupPhase, bool)", 0, "number -1"},
        // unsigned long is 32 bits on Windows.
        {R"({"call": "DownloadError", "url": "u", "message": "m", "code": 4294967295, "viaCdn": false})",
         "VKTUtil::DownloadError(wchar_t const*, wchar_t const*, unsigned long, bool)", 2,
         "number 4294967295"},
        {R"({"call": "DownloadError", "url": "u", "message": "m", "code": 0, "viaCdn": false})",
         "VKTUtil::DownloadError(wchar_t const*, wchar_t const*, unsigned long, bool)", 2, "number 0"},
        {R"({"call": "wpButtonClicked", "caption": "c", "buttonType": 2147483647, "state": true})",
         "VKTUtil::wpButtonClicked(wchar_t const*, VKTUtil::buttonType, bool)", 1, "number 2147483647"},
        {R"({"call": "wpSetupPhase", "phase": -2147483648, "begin": false})",
         "VKTUtil::wpSetupPhase(VKTUtil::eSetupPhase, bool)", 0, "number -2147483648"},
        {R"({"call": "wpPageInit", "pageName": "Gr\u00fc\u00dfe \ud83d\ude00"})",
         "VKTUtil::wpPageInit(wchar_t const*)", 0, "text Grüße \xF0\x9F\x98\x80"},
        {R"({"call": "Initialize", "whitelistPath": "$whitelist", "enableLog": true})",
         "VKTUtil::Initialize(wchar_t const*, bool)", 0, "staged whitelist"},
        {R"({"call": "Initialize", "whitelistPath": "C:\\lists\\w.xml", "enableLog": true})",
         "VKTUtil::Initialize(wchar_t const*, bool)", 0, "text C:\\lists\\w.xml"},
        {R"({"call": "SendComponentEvent", "sessionId": "s-1", "component": {"name": "wp.x", "attributes": {"a.k": "v"}},
             "type": 9, "scope": 36})",
         "VKTUtil::SendComponentEvent(Kestrova::VKTDesktopSDK::VKTString const&, "
         "Kestrova::VKTDesktopSDK::Facet::"
         "Component&, Kestrova::VKTDesktopSDK::Facet::Core::Type, "
         "Kestrova::VKTDesktopSDK::Facet::Core::Scope)",
         1, "component waypoint wp.x a.k=v"},
        {R"({"call": "SendComponentEvent", "sessionId": null, "component": {"name": "wp.x", "type": "t"},
             "type": 9, "scope": 36})",
         "VKTUtil::SendComponentEvent(Kestrova::VKTDesktopSDK::VKTString const&, "
         "Kestrova::VKTDesktopSDK::Facet::"
         "Component&, Kestrova::VKTDesktopSDK::Facet::Core::Type, "
         "Kestrova::VKTDesktopSDK::Facet::Core::Scope)",
         0, "null"},
    };
    // The ASSERT checks in this loop leave the whole test, so after one of them fails the
    // remaining rows are not tried. The EXPECT checks let the loop go on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        std::vector<std::string> problems;
        // One wrapper serves every row. It is the object form of a scenario, with a whitelist
        // beside the calls for the row whose path is "$whitelist".
        const auto scenario =
            Read(std::string(R"({"whitelist": "<w/>", "calls": [)") + c.call + "]}", problems);
        // This must stop the test, since the lines below dereference the scenario. The message
        // looks at problems only when there are some, because front() on an empty vector is
        // undefined.
        ASSERT_TRUE(scenario.has_value()) << (problems.empty() ? "" : problems.front());
        ASSERT_EQ(scenario->calls.size(), 1u);
        const PlannedCall& call = scenario->calls.front();
        EXPECT_EQ(call.function->signature, c.signature);
        // A planned call holds one value for each parameter of its export. The sizes are compared
        // before the index is used, so a missing value shows as a failed check and not as an
        // exception from at().
        ASSERT_EQ(call.args.size(), call.function->parameters.size());
        EXPECT_EQ(Shown(call.args.at(c.argument)), c.value);
    }
}

// Reading goes on after a wrong call, so one pass names them all. Calls are numbered from 1 and
// the good ones count too: the wrong ones are the second and the fourth, and the messages say 2
// and 4. The good calls do not survive on their own; there is no scenario at all.
TEST(ScenarioReader, ReportsEveryProblemWithItsPositionAndPlansNothing) {
    std::vector<std::string> problems;
    // Here the scenario is a bare array of calls, the short form without config or whitelist.
    const auto scenario = Read(R"([
        {"call": "wpPageInit", "pageName": "fine"},
        {"call": "wpTabClicked"},
        {"call": "wpTabClicked", "tabName": "fine"},
        {"call": "AddFeature", "product": "p", "featureName": "f", "action": "1"}
    ])",
                               problems);
    EXPECT_FALSE(scenario.has_value());
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "call 2 (wpTabClicked): missing argument \"tabName\" (its arguments: tabName)",
                            "call 4 (AddFeature): argument \"action\" must be an integer from -2147483648 to "
                            "2147483647, not \"1\""}));
}

TEST(ScenarioReader, SaysWhatIsWrongWithAnArgumentPastItsBound) {
    // This character takes two bytes in UTF-8, so a cut at a fixed byte count can fall in its
    // middle.
    const std::string eAcute = "\xC3\xA9";
    // The quoted value of the last case is 63 bytes: two quotes, the "a" and 30 times two bytes.
    // The first 37 bytes hold the opening quote, the "a", 17 whole characters (34 bytes) and half
    // of the next. That half must go, which leaves the 17 characters of eAcutes17 before the dots.
    std::string eAcutes30;
    std::string eAcutes17;
    for (int i = 0; i < 30; ++i) eAcutes30 += eAcute;
    for (int i = 0; i < 17; ++i) eAcutes17 += eAcute;
    // The quotes count towards the length shown. With 38 x the value is exactly 40 bytes and stays
    // whole; with 39 it is 41 bytes, so the opening quote and 36 x remain, followed by the dots
    // and no closing quote.
    const struct {
        std::string call;
        std::string problem;
    } cases[] = {
        {R"({"call": "AddFeature", "product": "p", "featureName": "f", "action": -2147483649})",
         "call 1 (AddFeature): argument \"action\" must be an integer from -2147483648 to 2147483647, not "
         "-2147483649"},
        {R"({"call": "DownloadError", "url": "u", "message": "m", "code": 4294967296, "viaCdn": false})",
         "call 1 (DownloadError): argument \"code\" must be an integer from 0 to 4294967295, not 4294967296"},
        {R"({"call": "wpButtonClicked", "caption": "c", "buttonType": 2147483648, "state": true})",
         "call 1 (wpButtonClicked): argument \"buttonType\" must be \"Push\", \"Check\", \"Radio\" or "
         "an int, not 2147483648"},
        {R"({"call": "wpSetupPhase", "phase": -2147483649, "begin": false})",
         "call 1 (wpSetupPhase): argument \"phase\" must be \"Initialization\", \"Configuration\", "
         "\"Installation\" or an int, not -2147483649"},
        // A value is shown whole up to 40 bytes, then cut to 37 and "...",
        // never inside a character.
        {R"({"call": "wpButtonClicked", "caption": "c", "buttonType": "Push", "state": ")" +
             std::string(38, 'x') + "\"}",
         "call 1 (wpButtonClicked): argument \"state\" must be true or false, not \"" + std::string(38, 'x') +
             "\""},
        {R"({"call": "wpButtonClicked", "caption": "c", "buttonType": "Push", "state": ")" +
             std::string(39, 'x') + "\"}",
         "call 1 (wpButtonClicked): argument \"state\" must be true or false, not \"" + std::string(36, 'x') +
             "..."},
        {R"({"call": "wpButtonClicked", "caption": "c", "buttonType": "Push", "state": "a)" + eAcutes30 +
             "\"}",
         "call 1 (wpButtonClicked): argument \"state\" must be true or false, not \"a" + eAcutes17 + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        std::vector<std::string> problems;
        EXPECT_FALSE(Read("[" + c.call + "]", problems).has_value());
        // The whole list is compared, so a second message about the same argument would fail the
        // case as well.
        EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    }
}

// Each name is shown as JSON escapes it, so that a line feed or a terminal
// escape in the file cannot split a message or colour the console.
TEST(ScenarioReader, QuotesEveryNameFromTheFileEscaped) {
    std::vector<std::string> problems;
    // The raw string hands the backslashes on untouched, so the JSON text holds escapes. The
    // reader decodes them to a real line feed and escape character, and the messages must escape
    // them again.
    EXPECT_FALSE(Read(EveryQuotedName(R"(k\n\u001b[31m)"), problems).has_value());
    // The order is part of what is expected: the config key, the top-level key, then the calls by
    // number. In call 1 the name appears twice, as the label of the call and as the unknown
    // function, and both must be escaped.
    EXPECT_EQ(
        problems,
        (std::vector<std::string>{
            R"x(config: unexpected key "k\n\u001b[31m" (the keys are value1 ... value5))x",
            R"x(unexpected key "k\n\u001b[31m" (the keys are description, config, whitelist and calls))x",
            R"x(call 1 (k\n\u001b[31m): unknown function "k\n\u001b[31m" (vktreplay --list shows them all))x",
            R"x(call 2 (Destroy): unexpected argument "k\n\u001b[31m" (it takes no arguments))x",
            R"x(call 3 (wpButtonClicked): argument "state" must be true or false, not "k\n\u001b[31m")x",
            R"x(call 4 (SendComponentEvent): argument "component" has an unexpected member "k\n\u001b[31m")x",
            R"x(call 5 (SendComponentEvent): argument "component" attribute "k\n\u001b[31m" must be a text)x",
        }));
}

TEST(ScenarioReader, NestingPastTheBoundIsRefusedWithItsPlace) {
    // The object is the first level, so the hundredth bracket opens the 101st.
    std::vector<std::string> problems;
    EXPECT_FALSE(
        Read("{\"calls\": [],\n \"description\": " + std::string(100, '[') + std::string(100, ']') + "}",
             problems)
            .has_value());
    EXPECT_EQ(problems, std::vector<std::string>{"JSON nested deeper than 100 levels at line 2, column 116"});
}

TEST(ScenarioReader, AComponentNeedsTextsOnly) {
    // In turn: an attribute that is a number, attributes that are not an object, a member the
    // reader does not know, a name that is null, and a component that is a plain text.
    const char* components[] = {
        R"({"name": "wp.x", "attributes": {"a.k": 1}})",
        R"({"name": "wp.x", "attributes": ["a.k"]})",
        R"({"name": "wp.x", "colour": "red"})",
        R"({"name": null})",
        R"("wp.x")",
    };
    for (const char* component : components) {
        SCOPED_TRACE(component);
        std::vector<std::string> problems;
        // Everything around the component is valid, a null session id included, so the single
        // problem expected below can only come from the component.
        const auto scenario =
            Read(std::string(R"([{"call": "SendComponentEvent", "sessionId": null, "component": )") +
                     component + R"(, "type": 9, "scope": 35}])",
                 problems);
        EXPECT_FALSE(scenario.has_value());
        ASSERT_EQ(problems.size(), 1u);
        // Only the start is compared, since the wording after it differs from row to row. rfind
        // with position 0 finds a match at the very start or none.
        EXPECT_EQ(problems[0].rfind("call 1 (SendComponentEvent): argument \"component\" ", 0), 0u)
            << problems[0];
    }
}

TEST(ScenarioReader, ConfigValuesNotGivenAreEmptyAndTheFileKeepsEachValueExactly) {
    std::vector<std::string> problems;
    // The keys are out of order on purpose: a value's place follows from its key, not from where
    // it stands in the file. The escapes are JSON's own, because the raw string leaves them for
    // the reader to decode.
    const auto scenario = Read(
        R"({"config": {"value5": "a & b <c>", "value1": " padded\n\tline ", "value4": "\ufffd \ud83d\ude00"},
                 "calls": []})",
        problems);
    ASSERT_TRUE(scenario.has_value());
    ASSERT_TRUE(scenario->config.has_value());
    EXPECT_EQ(*scenario->config, (std::array<std::string, 5>{" padded\n\tline ", "", "",
                                                             "\xEF\xBF\xBD \xF0\x9F\x98\x80", "a & b <c>"}));
    const std::string xml = KpxConfigXml(*scenario->config);
    // The leading space, the line feed and the tab must reach the file as they are; trimming or
    // indenting the element's text would change the value.
    EXPECT_NE(xml.find("<value1> padded\n\tline </value1>"), std::string::npos) << xml;
    // A value not given still gets its element, an empty one.
    EXPECT_NE(xml.find("<value2></value2>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<value5>a &amp; b &lt;c&gt;</value5>"), std::string::npos) << xml;

    // XML cannot carry most control characters, and the bridge refuses the
    // reference that alone would keep a carriage return: refused, not written
    // broken.
    problems.clear();
    // Each value holds one character that is refused, so each must bring its own message. In
    // value4 that is the carriage return alone: the line feed after it is fine, as value1 above
    // shows.
    EXPECT_FALSE(Read(R"({"config": {"value1": "unit\u001f", "value2": "\ufffe", "value3": "bell\u0007",
                                     "value4": "a\r\nb", "value5": "\uffff"}, "calls": []})",
                      problems)
                     .has_value());
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "config: \"value1\" holds U+001F, which kpxconfig.xml cannot carry",
                            "config: \"value2\" holds U+FFFE, which kpxconfig.xml cannot carry",
                            "config: \"value3\" holds U+0007, which kpxconfig.xml cannot carry",
                            "config: \"value4\" holds U+000D, which kpxconfig.xml cannot carry",
                            "config: \"value5\" holds U+FFFF, which kpxconfig.xml cannot carry"}));
}

}  // namespace
