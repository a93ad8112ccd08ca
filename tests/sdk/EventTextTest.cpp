// A built event is written as JSON text without an nlohmann/json value behind
// it; these tests hold that text to what nlohmann/json writes for the same
// content, byte for byte, and hold the built value to answering as such a
// value would, including text that is not valid UTF-8.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "VktSDKTesting.h"

namespace sdk = Kestrova::VKTDesktopSDK;
using nlohmann::json;
using sdk::JsonValue;
using sdk::VKTString;
using sdk::Facet::Component;
using sdk::Facet::Core;

namespace {

// Compact JSON as the expected side of the comparisons: no indent, non-ASCII characters left as
// they are. The replace handler puts U+FFFD where the bytes are not valid UTF-8; with the default
// handler dump would throw on cases such as "bad \xff end".
std::string Dumped(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Copies the text into a std::string before the temporary VKTString goes away. A value holding a
// string gives its bare text without quotes, any other kind its JSON text.
std::string TextOf(const JsonValue& value) { return static_cast<VKTString>(value).c_str(); }

// The scratch environment is a member, so it is there before SetUp resets the SDK and is still
// there when TearDown resets it again. Tests that count journal calls rely on starting from that
// reset.
class EventTextTest : public ::testing::Test {
protected:
    void SetUp() override { sdktest::Reset(); }
    void TearDown() override { sdktest::Reset(); }
    ScratchEnvironment scratch;
};

}  // namespace

// Builds the same content twice, through the facets and as an nlohmann value, and compares the
// bytes rather than the parsed JSON, so key order, escapes and replaced bytes must agree too.
TEST_F(EventTextTest, BuiltEventIsWhatNlohmannJsonWritesForTheSameContent) {
    // Each text serves as attribute value, attribute key, facet name and tail of the component
    // name, so both keys and values go through the escaping. A new case must not be "z", "gone" or
    // "component", which the test uses as keys itself and which would collide.
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"plain", "Welcome"},
        {"empty", ""},
        {"quote", "say \"hi\""},
        {"backslash", "a\\b"},
        {"delete", "del \x7f"},
        {"escapes", "q\"b\\s/ \b\f\n\r\t \x01\x1f \x7f"},
        {"multi-byte", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"invalid byte", "bad \xff end"},
        {"cut sequence", "cut \xe2\x82"},
        {"surrogate", "sur \xed\xa0\x80"},
        {"overlong", "over \xc0\xaf"},
        {"above U+10FFFF", "big \xf4\x90\x80\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Core core;
        // The casts give plain numbers to be written as such; the negative scope checks that the
        // sign is kept.
        core.SetType(static_cast<Core::Type>(9));
        core.SetScope(static_cast<Core::Scope>(-35));
        auto* component =
            static_cast<Component*>(core.GetFacetByName(Component::FacetName(), Core::FindOrCreate));
        component->SetComponentType(SdkText("waypoint"));
        component->SetComponentName(SdkText(("wp." + c.text).c_str()));
        component->SetComponentAttribute(SdkText("z"), SdkText(c.text.c_str()));
        component->SetComponentAttribute(SdkText(c.text.c_str()), SdkText("v"));
        // An attribute set and then removed must leave no trace in the text, so the expected value
        // has no "gone".
        component->SetComponentAttribute(SdkText("gone"), SdkText("v"));
        component->RemoveComponentAttribute(SdkText("gone"));
        core.GetFacetByName(c.text.c_str(), Core::FindOrCreate);  // a plain facet, named by the text

        json expected = {{"type", 9}, {"scope", -35}};
        expected["facets"][c.text] = json::object();
        expected["facets"]["component"] = {
            {"type", "waypoint"}, {"name", "wp." + c.text}, {"attributes", {{"z", c.text}, {c.text, "v"}}}};
        const JsonValue built = core.Build(JsonValue());
        // In the event's text an invalid byte is replaced: "bad \xff end" is written with U+FFFD
        // in place of \xff, while the member read below still gives \xff.
        EXPECT_EQ(TextOf(built), Dumped(expected));
        // Members are the content as it was set, bytes not replaced.
        const JsonValue attributes = built[SdkText("facets")][SdkText("component")][SdkText("attributes")];
        EXPECT_EQ(TextOf(attributes[SdkText("z")]), c.text);
        // The three keys are type, scope and facets; without a context there is no fourth.
        EXPECT_EQ(built.GetKeyList().GetCount(), 3);

        // With a context the event carries it too.
        expected["context"] = expected;
        // The expected context is a copy of the event taken before the member was added, so it
        // holds no context of its own. Passing the built value back in as the context must give
        // the same nesting.
        EXPECT_EQ(TextOf(core.Build(built)), Dumped(expected));
    }
}

// Assigning one facet to another carries over entries the target's own setters would not make,
// such as a numeric type in a component.
TEST_F(EventTextTest, ContentCopiedBetweenKindsOfFacetBuildsAsItWasSet) {
    Core source;
    source.SetType(static_cast<Core::Type>(7));
    source.SetScope(static_cast<Core::Scope>(36));
    Core core;
    auto* component =
        static_cast<Component*>(core.GetFacetByName(Component::FacetName(), Core::FindOrCreate));
    // The cast to Base picks the assignment between facets of different kinds. The component then
    // holds type 7 and scope 36 as numbers, next to which the attribute is added.
    static_cast<sdk::Facet::Base&>(*component) = source;  // a component now holding a core's members
    component->SetComponentAttribute(SdkText("a"), SdkText("1"));
    auto* plain = core.GetFacetByName("plain", Core::FindOrCreate);
    *plain = *component;
    // Only the copy is emptied. The component keeps its entries in the text below, which shows
    // that the assignment copied them and did not share them.
    plain->RemoveFacetEntries();
    EXPECT_EQ(TextOf(core.Build(JsonValue())),
              R"({"facets":{"component":{"attributes":{"a":"1"},"scope":36,"type":7},"plain":{}}})");
    component->SetComponentType(SdkText("t"));
    // Takes away the type just set and the attribute "a" as well, so the next call starts from a
    // component with no entries.
    component->RemoveFacetEntries();
    component->RemoveComponentAttribute(SdkText("x"));  // makes the attributes object, empty
    EXPECT_EQ(TextOf(component->GetComponentJson(Component::Whole)), R"({"attributes":{}})");
    EXPECT_EQ(TextOf(core.Build(JsonValue())), R"({"facets":{"component":{"attributes":{}},"plain":{}}})");
    // Drops both facets, yet Build still writes the facets object, now empty.
    core.Clear();
    EXPECT_EQ(TextOf(core.Build(JsonValue())), R"({"facets":{}})");
}

// Follows one built event to the two places TrackEvent records it, the event file and the journal,
// and expects the same text in both.
TEST_F(EventTextTest, TrackedLineHoldsTheBuiltTextAndTheJournalTheSame) {
    Core core;
    core.SetType(static_cast<Core::Type>(9));
    auto* component =
        static_cast<Component*>(core.GetFacetByName(Component::FacetName(), Core::FindOrCreate));
    component->SetComponentName(SdkText("wp.\"quoted\" \xc3\xa9"));
    const JsonValue built = core.Build(JsonValue());
    VKTString id;
    // Fills in id, which both calls below track under and which names the event file read
    // afterwards.
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), id);
    ASSERT_EQ(sdk::TrackEvent(id, built, nullptr), 0);
    // The same value is event and context here, so the second line must carry its text twice.
    ASSERT_EQ(sdk::TrackEvent(id, built, &built), 0);

    const auto lines = ReadJsonLines(sdktest::EventFilePath(id.c_str()));
    ASSERT_EQ(lines.size(), 2u);
    const std::string bytes = ReadFileBytes(sdktest::EventFilePath(id.c_str()));
    // Parsing each line and dumping it again gives the file's exact bytes, so lines are compact,
    // have their keys in sorted order and end in a single newline, the last one included.
    EXPECT_EQ(bytes, Dumped(lines[0]) + "\n" + Dumped(lines[1]) + "\n");
    EXPECT_EQ(Dumped(lines[0]["event"]), TextOf(built));
    EXPECT_EQ(Dumped(lines[1]["context"]), TextOf(built));
    const auto calls = CallsOf("TrackEvent");
    ASSERT_EQ(calls.size(), 2u);
    // The journal's arguments are the id, the event's text and the context's text, in that order.
    EXPECT_EQ(calls[0].args.at(1), TextOf(built));
    EXPECT_EQ(calls[0].args.at(2), "null");
    EXPECT_EQ(calls[1].args.at(2), TextOf(built));
}

// A context holding null reads "null" as no context does, yet puts "context"
// in the line; the journal tells them apart, and the suite's reading of
// tracked events fails on any context.
TEST_F(EventTextTest, AContextHoldingNullIsToldFromNoContext) {
    Core core;
    core.SetType(static_cast<Core::Type>(9));
    const JsonValue built = core.Build(JsonValue());
    const JsonValue none;
    VKTString id;
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), id);
    ASSERT_EQ(sdk::TrackEvent(id, built, nullptr), 0);
    // Has to run before the second TrackEvent: once a call with a context is in the journal,
    // TrackedEvents reports a failure, as the last line of this test expects.
    EXPECT_EQ(TrackedEvents().at(0).contextGiven, false);
    ASSERT_EQ(sdk::TrackEvent(id, built, &none), 0);

    const auto lines = ReadJsonLines(sdktest::EventFilePath(id.c_str()));
    ASSERT_EQ(lines.size(), 2u);
    // Asks for the member's presence, not its value, since a null context and an absent one would
    // both read as null.
    EXPECT_FALSE(lines[0].contains("context"));
    EXPECT_TRUE(lines[1].contains("context"));
    const auto calls = CallsOf("TrackEvent");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{id.c_str(), TextOf(built), "null", "no context"}));
    // The third argument is "null" in both calls; only the fourth tells them apart.
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{id.c_str(), TextOf(built), "null", "context"}));
    // Catches the failure that TrackedEvents raises and passes only if there is exactly one and it
    // holds this text; "(null)" is the context's own text.
    EXPECT_NONFATAL_FAILURE(TrackedEvents(), "TrackEvent was given a context (null)");
}

TEST_F(EventTextTest, AttributesValueAnswersAsAnObjectOfStrings) {
    Component component;
    component.SetComponentAttribute(SdkText("b"), SdkText("2"));
    component.SetComponentAttribute(SdkText("a"), SdkText("1"));
    // The bytes C3 A9 are é in UTF-8. They sort after the ASCII keys, which puts this attribute at
    // index 2, and the raw literals below match only if the compiler reads this source as UTF-8.
    component.SetComponentAttribute(SdkText("\xc3\xa9"), SdkText("3"));
    const JsonValue attributes = component.GetComponentJson(Component::Attributes);
    EXPECT_EQ(TextOf(attributes), R"({"a":"1","b":"2","é":"3"})");
    const JsonValue keys = attributes.GetKeyList();
    EXPECT_EQ(TextOf(keys), R"(["a","b","é"])");
    EXPECT_EQ(TextOf(keys[2]), "\xc3\xa9");
    // Three keys have the indexes 0 to 2, so 3 and -1 lie just outside either end and give an
    // empty text instead of an error.
    EXPECT_EQ(TextOf(keys[3]), "");
    EXPECT_EQ(TextOf(keys[-1]), "");
    EXPECT_EQ(TextOf(attributes[SdkText("b")]), "2");
    EXPECT_EQ(TextOf(attributes[SdkText("c")]), "");
    EXPECT_EQ(TextOf(attributes[0]), "") << "an object has no elements by index";
    EXPECT_EQ(keys.GetKeyList().GetCount(), 0) << "an array has no members";
    // A string value counts no elements, whatever its length.
    EXPECT_EQ(attributes[SdkText("a")].GetCount(), 0);
    // Goes through both assignment onto an existing value and copy construction; the content must
    // survive each.
    JsonValue copy;
    copy = attributes;
    EXPECT_EQ(TextOf(JsonValue(copy)), TextOf(attributes));
}
