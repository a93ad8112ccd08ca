// Product records: one waypoint per folded product name, filled by the
// attribute functions and sent by Destroy; AddCustom as its own event.
// Observed through the SDK stand-in's journal and the log bytes.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DiagnosticLog.h"
#include "EventScopes.h"
#include "LogReader.h"
// events/ is not on the library's include path; the header sits beside its source.
#include "ProductRecords.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "TelemetryState.h"
#include "VKTUtil.h"

namespace {

using Attributes = std::map<std::string, std::string>;
std::vector<std::wstring> TableKeys() {
    std::vector<std::wstring> keys;
    for (const auto& entry : TelemetryState.products) keys.push_back(entry.first);
    return keys;
}

// Keeps the events in the order in which they were sent, which the tests on Destroy's order rely
// on. Events of other names, such as the setup waypoint, are left out.
std::vector<TrackedEvent> EventsNamed(const std::string& name) {
    std::vector<TrackedEvent> result;
    for (auto& event : TrackedEvents()) {
        if (event.name() == name) result.push_back(event);
    }
    return result;
}

// How a product waypoint would leave the library: sent as Destroy sends it.
TrackedEvent SentForm(const std::wstring& key) {
    // at() throws for a key that is not there, where operator[] would insert an entry with a null
    // waypoint and so change the table under test.
    Facet::Component* waypoint = TelemetryState.products.at(key);
    EXPECT_NE(waypoint, nullptr);
    // This adds a real TrackEvent to the journal and leaves the waypoint in the table. A test that
    // counts events must do so before calling SentForm, or clear the journal afterwards.
    VKTUtil::SendComponentEvent(TelemetryState.sessionId, *waypoint, EventScopes::kWaypointType,
                                EventScopes::kCommit);
    return TrackedEvents().back();
}

// Logging on as Initialize turns it on, without opening a session.
class ProductEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TelemetryState.DropWaypoints();
        sdktest::Reset();
        TelemetryState.loggingEnabled = true;
        // Starting from an invalid handle makes the assertion below meaningful: a valid handle can
        // then only come from this opening, not from an earlier test.
        TelemetryState.logFile = INVALID_HANDLE_VALUE;
        OpenSetupLog();
        ASSERT_NE(TelemetryState.logFile, INVALID_HANDLE_VALUE);
    }
    // Runs after tests that have already closed the log through Log() as well as after those that
    // have not, so the log may be closed a second time here.
    void TearDown() override {
        CloseSetupLog();
        TelemetryState.loggingEnabled = false;
        TelemetryState.DropWaypoints();
        sdktest::Reset();
    }

    // The log is held without sharing while open: close it, then read.
    std::vector<std::wstring> Log() {
        // Logging to this file ends here for the rest of the test, so Log() belongs after the last
        // call whose line is to be checked.
        CloseSetupLog();
        return LogLines(scratch.TempFolder());
    }

    ScratchEnvironment scratch;
};

}  // namespace

TEST_F(ProductEventsTest, NamesDifferingOnlyInAToZCaseShareOneWaypointCreatedOnce) {
    // The name is a variable because FindOrCreateProduct writes the folded form back into it, and
    // the caller goes on with that form as the key.
    std::wstring first = L"Studio";
    Facet::Component* waypoint = FindOrCreateProduct(first);
    ASSERT_NE(waypoint, nullptr);
    EXPECT_EQ(first, L"studio");  // folded in place
    EXPECT_EQ(CallSequence({"Component::SetComponentName", "Component::SetComponentType",
                            "Component::SetComponentAttribute"}),
              (std::vector<std::string>{"Component::SetComponentName", "Component::SetComponentType",
                                        "Component::SetComponentAttribute"}));
    EXPECT_EQ(CallsOf("Component::SetComponentName").at(0).args.at(0), "wp.product");
    EXPECT_EQ(CallsOf("Component::SetComponentType").at(0).args.at(0), "waypoint");
    EXPECT_EQ(AttributesSet(), (AttributePairs{{"a.product.name", "studio"}}));

    // With the creation calls out of the journal, an empty journal after the second lookup shows
    // that finding a product makes no SDK call, not even to set its name again.
    sdktest::ClearJournal();
    std::wstring second = L"STUDIO";
    EXPECT_EQ(FindOrCreateProduct(second), waypoint);
    EXPECT_EQ(second, L"studio");
    EXPECT_TRUE(sdktest::Journal().empty()) << "an existing product is found, not made again";
    EXPECT_EQ(TableKeys(), (std::vector<std::wstring>{L"studio"}));

    const TrackedEvent sent = SentForm(L"studio");
    EXPECT_EQ(sent.name(), "wp.product");
    EXPECT_EQ(sent.component().at("type"), "waypoint");
    EXPECT_EQ(sent.attributes(), (Attributes{{"a.product.name", "studio"}}));
}

TEST_F(ProductEventsTest, OnlyAToZAreFoldedEverythingElseKeepsItsOwnKey) {
    // The fourth row guards the ends of the folded range. '@' is 0x40 and '[' is 0x5B, just
    // outside 'A' (0x41) to 'Z' (0x5A); a range one too wide at either end would add 0x20 and turn
    // them into '`' (0x60) or '{' (0x7B).
    const struct {
        const wchar_t* name;
        const wchar_t* key;
    } cases[] = {
        {L"\u00C4", L"\u00C4"},  // 'Ä' stays apart from 'ä'
        {L"\u00E4", L"\u00E4"},
        {L"MiXeD Case 42", L"mixed case 42"},
        {L"@[`{", L"@[`{"},  // the neighbours of "A"-"Z" and "a"-"z"
        {L"\u00C0\u00C9\u0130", L"\u00C0\u00C9\u0130"},
        {L"\uFF21\uFF22", L"\uFF21\uFF22"},  // full-width letters
        {L"", L""},                          // the empty name is a product too
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(Utf8(item.name));
        std::wstring name = item.name;
        ASSERT_NE(FindOrCreateProduct(name), nullptr);
        EXPECT_EQ(name, item.key);
        EXPECT_EQ(SentForm(item.key).attributes(), (Attributes{{"a.product.name", Utf8(item.key)}}));
    }
    // The table is not cleared between rows, so seven entries for seven names prove that no two of
    // them ended up under one key, the two forms of the umlaut included.
    EXPECT_EQ(TelemetryState.products.size(), std::size(cases));
}

// Two views of the attributes are needed. The list of set calls shows their order, for example
// that AddLang sets the language last although it is passed second, while the sent form shows what
// the waypoint holds in the end.
TEST_F(ProductEventsTest, EachFunctionSetsItsAttributesInOrderAndLogsItsTexts) {
    struct Row {
        const char* label;
        std::function<bool()> call;
        AttributePairs sets;             // SetComponentAttribute calls, in order
        std::vector<std::wstring> log;  // pieces of its one line; empty: no line
    };
    // The smallest int, -2147483648, is used because its positive counterpart does not fit in an
    // int: a conversion that negates the value before writing the digits would go wrong on this
    // row.
    const Row rows[] = {
        {"configured property, text",
         [] { return VKTUtil::AddConfiguredProperty(L"Studio", L"Edition", L"Pro"); },
         {{"a.product.configured.name", "Edition"}, {"a.product.configured.value", "Pro"}},
         {}},
        {"configured property, int",
         [] { return VKTUtil::AddConfiguredProperty(L"Studio", L"Seats", INT_MIN); },
         {{"a.product.configured.name", "Seats"}, {"a.product.configured.value", "-2147483648"}},
         {}},
        {"content, non-ASCII texts kept",
         [] { return VKTUtil::AddContent(L"Studio", L"\u00DCbung", L"C:\\Daten\\\u00DCbung"); },
         {{"a.product.contentname",
           "\xC3\x9C"
           "bung"},
          {"a.product.contentpath",
           "C:\\Daten\\\xC3\x9C"
           "bung"}},
         {L"AddContent", L"Studio", L"\u00DCbung", L"C:\\Daten\\\u00DCbung"}},
        {"feature, negative action; the log shows the product as written",
         [] { return VKTUtil::AddFeature(L"STUDIO", L"Bold", -7); },
         {{"a.product.featurename", "Bold"}, {"a.product.featureaction", "-7"}},
         {L"AddFeature", L"STUDIO", L"Bold", L"-7"}},
        {"feature, zero",
         [] { return VKTUtil::AddFeature(L"Studio", L"Docs", 0); },
         {{"a.product.featurename", "Docs"}, {"a.product.featureaction", "0"}},
         {L"AddFeature", L"Studio", L"Docs", L"0"}},
        {"language downloaded",
         [] { return VKTUtil::AddLang(L"Studio", L"Fran\u00E7ais", 1, L"French pack", L"fr.kpx"); },
         {{"a.product.islanguagedownloaded", "1"},
          {"a.product.package.name", "French pack"},
          {"a.product.package.kpx", "fr.kpx"},
          {"a.product.language",
           "Fran\xC3\xA7"
           "ais"}},
         {L"AddLang", L"Studio", L"Fran\u00E7ais", L"1", L"French pack", L"fr.kpx"}},
        {"free-form data, text",
         [] { return VKTUtil::AddNRData(L"Studio", L"a.product.channel", L"beta"); },
         {{"a.product.channel", "beta"}},
         {L"PRODUCTNRDATA", L"Studio", L"a.product.channel", L"beta"}},
        {"free-form data, int",
         [] { return VKTUtil::AddNRData(L"Studio", L"a.product.size", -2147483647 - 1); },
         {{"a.product.size", "-2147483648"}},
         {L"PRODUCTNRDATA", L"Studio", L"a.product.size", L"-2147483648"}},
        // A null text other than the product becomes an empty text on the
        // SDK string, and ends the log line where it stands.
        {"content with null name",
         [] { return VKTUtil::AddContent(L"Studio", nullptr, L"C:\\x"); },
         {{"a.product.contentname", ""}, {"a.product.contentpath", "C:\\x"}},
         {L"AddContent", L"Studio"}},
        {"language with null package name",
         [] { return VKTUtil::AddLang(L"Studio", L"de", 0, nullptr, L"de.kpx"); },
         {{"a.product.islanguagedownloaded", "0"},
          {"a.product.package.name", ""},
          {"a.product.package.kpx", "de.kpx"},
          {"a.product.language", "de"}},
         {L"AddLang", L"Studio", L"de", L"0"}},
        {"free-form data with null value",
         [] { return VKTUtil::AddNRData(L"Studio", L"a.product.note", nullptr); },
         {{"a.product.note", ""}},
         {L"PRODUCTNRDATA", L"Studio", L"a.product.note"}},
        {"configured property with null value",
         [] {
             return VKTUtil::AddConfiguredProperty(L"Studio", L"Edition",
                                                   static_cast<const wchar_t*>(nullptr));
         },
         {{"a.product.configured.name", "Edition"}, {"a.product.configured.value", ""}},
         {}},
    };

    // One log stays open across all the rows, so the expected lines are collected here and
    // compared once at the end. That comparison also covers the rows that must write no line,
    // since an extra line would shift or lengthen the list.
    std::vector<std::wstring> expectedLog;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row starts with a single product that holds only its name. It is created before the
        // journal is cleared, so the recorded set calls are those of the row's function alone.
        TelemetryState.DropWaypoints();
        std::wstring existing = L"Studio";
        FindOrCreateProduct(existing);
        sdktest::ClearJournal();

        EXPECT_TRUE(row.call());
        EXPECT_EQ(AttributesSet(), row.sets);
        // This has to stand before SentForm, which sends an event of its own.
        EXPECT_TRUE(CallsOf("TrackEvent").empty()) << "attribute functions send nothing";
        EXPECT_EQ(TableKeys(), (std::vector<std::wstring>{L"studio"}));

        // Starts from the name set at creation and lays the row's pairs over it in call order, so
        // a key set twice would keep the later value, as it does on the waypoint.
        Attributes expected{{"a.product.name", "studio"}};
        for (const auto& set : row.sets) expected[set.first] = set.second;
        EXPECT_EQ(SentForm(L"studio").attributes(), expected);
        if (!row.log.empty()) expectedLog.push_back(LogLine(row.log));
    }
    EXPECT_EQ(Log(), expectedLog);
}

TEST_F(ProductEventsTest, NullProductIsRefusedWithoutATrace) {
    const struct {
        const char* label;
        std::function<bool()> call;
    } calls[] = {
        {"AddConfiguredProperty text", [] { return VKTUtil::AddConfiguredProperty(nullptr, L"n", L"v"); }},
        {"AddConfiguredProperty int", [] { return VKTUtil::AddConfiguredProperty(nullptr, L"n", 1); }},
        {"AddContent", [] { return VKTUtil::AddContent(nullptr, L"n", L"p"); }},
        {"AddFeature", [] { return VKTUtil::AddFeature(nullptr, L"f", 1); }},
        {"AddLang", [] { return VKTUtil::AddLang(nullptr, L"de", 1, L"n", L"k"); }},
        {"AddNRData text", [] { return VKTUtil::AddNRData(nullptr, L"k", L"v"); }},
        {"AddNRData int", [] { return VKTUtil::AddNRData(nullptr, L"k", 1); }},
    };
    // Neither the journal nor the table is cleared between calls: both must stay empty throughout.
    // The log is on, so its being empty at the end shows that the refusal comes before any line is
    // written.
    for (const auto& item : calls) {
        SCOPED_TRACE(item.label);
        EXPECT_FALSE(item.call());
        EXPECT_TRUE(sdktest::Journal().empty());
        EXPECT_TRUE(TelemetryState.products.empty());
    }
    EXPECT_TRUE(Log().empty());
}

// A product has room for one configured property. After "Edition" = "Trial", the call with "Seats"
// = 5 overwrites both the name and the value, leaving nothing of the first. "Other" is set in
// between to show that the replacement stays within one product.
TEST_F(ProductEventsTest, RepeatedConfiguredPropertyReplacesBothAttributesAndWritesNoLogLine) {
    EXPECT_TRUE(VKTUtil::AddConfiguredProperty(L"Studio", L"Edition", L"Trial"));
    EXPECT_TRUE(VKTUtil::AddConfiguredProperty(L"Other", L"Edition", L"Home"));
    EXPECT_TRUE(VKTUtil::AddConfiguredProperty(L"studio", L"Seats", 5));

    EXPECT_EQ(SentForm(L"studio").attributes(), (Attributes{{"a.product.name", "studio"},
                                                            {"a.product.configured.name", "Seats"},
                                                            {"a.product.configured.value", "5"}}));
    EXPECT_EQ(SentForm(L"other").attributes(), (Attributes{{"a.product.name", "other"},
                                                           {"a.product.configured.name", "Edition"},
                                                           {"a.product.configured.value", "Home"}}));
    EXPECT_TRUE(Log().empty());
}

// The key comes from the product argument, not from the waypoint's name attribute. After that
// attribute becomes "X", the later call with "P" folds to "p", finds the same waypoint and does
// not put the old name back.
TEST_F(ProductEventsTest, FreeFormDataCanReplaceTheNameAttributeButNotTheTableKey) {
    EXPECT_TRUE(VKTUtil::AddNRData(L"p", L"a.product.name", L"X"));
    EXPECT_EQ(TableKeys(), (std::vector<std::wstring>{L"p"}));
    EXPECT_EQ(SentForm(L"p").attributes(), (Attributes{{"a.product.name", "X"}}));

    // The product is still found under its key and keeps the replaced name.
    EXPECT_TRUE(VKTUtil::AddFeature(L"P", L"Bold", 1));
    EXPECT_EQ(TableKeys(), (std::vector<std::wstring>{L"p"}));
    EXPECT_EQ(SentForm(L"p").attributes(), (Attributes{{"a.product.name", "X"},
                                                       {"a.product.featurename", "Bold"},
                                                       {"a.product.featureaction", "1"}}));
}

TEST_F(ProductEventsTest, CustomIsSentAtOnceWithTheNameAsPassedAndLeavesTheTableAlone) {
    EXPECT_TRUE(VKTUtil::AddFeature(L"Studio", L"Bold", 1));
    Facet::Component* studio = TelemetryState.products.at(L"studio");
    const Attributes studioBefore = SentForm(L"studio").attributes();
    // A recognisable id shows that AddCustom sends under the current session. The journal is
    // cleared next because taking studioBefore has just sent an event that would spoil the count
    // below.
    TelemetryState.sessionId.SetString("custom-session");
    sdktest::ClearJournal();
    // Taken after the setup, so the comparison further down covers only what AddCustom creates.
    // Equal counts mean that its temporary component and strings are gone once it returns.
    const auto liveBefore = sdktest::Live();

    EXPECT_TRUE(VKTUtil::AddCustom(L"Pro", L"k", L"v"));

    const auto events = TrackedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sessionId, "custom-session");
    EXPECT_EQ(events[0].type(), 9);
    // A custom event carries scope 36, while the product waypoints sent by Destroy carry 37; the
    // type is 9 for both.
    EXPECT_EQ(events[0].scope(), 36);
    EXPECT_EQ(events[0].name(), "wp.custom");
    EXPECT_EQ(events[0].component().at("type"), "waypoint");
    EXPECT_EQ(events[0].attributes(), (Attributes{{"a.product.name", "Pro"},
                                                  {"a.product.custom.property.name", "k"},
                                                  {"a.product.custom.property.value", "v"}}));
    // Name before type, then the attributes one by one, not as a map.
    EXPECT_EQ(
        CallSequence({"Component::SetComponentName", "Component::SetComponentType",
                      "Component::SetComponentAttribute", "Component::RemoveComponentAttribute",
                      "Component::GetComponentJson", "TrackEvent"}),
        (std::vector<std::string>{"Component::SetComponentName", "Component::SetComponentType",
                                  "Component::SetComponentAttribute", "Component::SetComponentAttribute",
                                  "Component::SetComponentAttribute", "TrackEvent"}));
    EXPECT_EQ(AttributesSet(), (AttributePairs{{"a.product.name", "Pro"},
                                               {"a.product.custom.property.name", "k"},
                                               {"a.product.custom.property.value", "v"}}));
    const auto liveAfter = sdktest::Live();
    EXPECT_EQ(liveAfter.facets, liveBefore.facets);
    EXPECT_EQ(liveAfter.strings, liveBefore.strings);

    // "Pro" must not appear as a key, and "studio" must still lead to the same component with the
    // same content. Sending the waypoint again for this check is harmless, as the custom event has
    // already been counted.
    EXPECT_EQ(TableKeys(), (std::vector<std::wstring>{L"studio"}));
    EXPECT_EQ(TelemetryState.products.at(L"studio"), studio);
    EXPECT_EQ(SentForm(L"studio").attributes(), studioBefore);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{LogLine({L"AddFeature", L"Studio", L"Bold", L"1"}),
                                                LogLine({L"AddCustom", L"Pro", L"k", L"v"})}));
    // The session id is global and this fixture's TearDown does not reset it. Left set, it would
    // make the lifecycle fixture's TearDown take it for a session still open and call Destroy.
    TelemetryState.sessionId.SetString("");
}

// The product name is the first text in the line, so its being null cuts off the key "k" as well:
// the line is just "AddCustom;", although "k" is sent. Unlike the attribute functions, AddCustom
// accepts a null product and returns true.
TEST_F(ProductEventsTest, CustomWithNullTextsSendsEmptyValuesAndEndsTheLogLineThere) {
    EXPECT_TRUE(VKTUtil::AddCustom(nullptr, L"k", nullptr));
    const auto events = TrackedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes(), (Attributes{{"a.product.name", ""},
                                                  {"a.product.custom.property.name", "k"},
                                                  {"a.product.custom.property.value", ""}}));
    EXPECT_TRUE(TelemetryState.products.empty());
    EXPECT_EQ(Log(), (std::vector<std::wstring>{LogLine({L"AddCustom"})}));
}

// Creation takes three SDK steps, and each of them is made to fail once. Whichever one fails, the
// exception must reach the caller with the key taken out again and the half-made component
// released.
TEST_F(ProductEventsTest, FailedCreationLeavesNoKeyBehindAndReleasesTheComponent) {
    // A key left without a waypoint would be sent as a null component by Destroy.
    for (const char* operation :
         {"Component::SetComponentName", "Component::SetComponentType", "Component::SetComponentAttribute"}) {
        SCOPED_TRACE(operation);
        // Counted anew in each round, before the failure is armed, so a leak is reported under the
        // operation that caused it.
        const auto before = sdktest::Live();
        sdktest::FailNext(operation);
        EXPECT_THROW(VKTUtil::AddFeature(L"Studio", L"Bold", 1), std::runtime_error);
        EXPECT_TRUE(TelemetryState.products.empty());
        const auto after = sdktest::Live();
        EXPECT_EQ(after.facets, before.facets);
        EXPECT_EQ(after.strings, before.strings);
    }
    // The log is closed by this check, so the successful call below cannot add a line to what has
    // been read.
    EXPECT_TRUE(Log().empty()) << "nothing is logged before the product has its waypoint";

    // The next call makes the product as usual.
    EXPECT_TRUE(VKTUtil::AddFeature(L"Studio", L"Bold", 1));
    EXPECT_EQ(SentForm(L"studio").attributes(), (Attributes{{"a.product.name", "studio"},
                                                            {"a.product.featurename", "Bold"},
                                                            {"a.product.featureaction", "1"}}));
}

namespace {

// Whole runs through Initialize and Destroy, with a whitelist to stage.
class ProductLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        TelemetryState.DropWaypoints();
        sdktest::Reset();
        // Initialize takes the path of a whitelist, so a small file is written into the scratch
        // environment for each test.
        whitelist = scratch.WriteFile(L"source\\whitelist.xml", "<whitelist/>");
    }
    void TearDown() override {
        // A session id that is still set means the test stopped between Initialize and Destroy.
        // The session is then ended here so that it does not run on into the next test; after a
        // normal Destroy the id is empty and this is skipped.
        if (TelemetryState.sessionId.size() != 0) VKTUtil::Destroy();
        CloseSetupLog();
        TelemetryState.loggingEnabled = false;
        TelemetryState.DropWaypoints();
        sdktest::Reset();
    }

    // The names come in sending order and with repeats kept, so a comparison with a list checks
    // order and count at once.
    static std::vector<std::string> ProductNamesSent() {
        std::vector<std::string> names;
        for (const auto& event : EventsNamed("wp.product"))
            names.push_back(event.attributes().at("a.product.name"));
        return names;
    }

    ScratchEnvironment scratch;
    std::wstring whitelist;
};

}  // namespace

// The two spellings "Studio" and "STUDIO" fold to one key, so the content and the feature must
// arrive together in a single event rather than in two.
TEST_F(ProductLifecycleTest, DestroySendsTheSharedWaypointOnceUnderTheEndingSession) {
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    // Copied before Destroy, because Destroy ends the session and clears the id that the events
    // are compared with.
    const std::string session = VKTUtil::GetSessionId().c_str();
    ASSERT_FALSE(session.empty());
    EXPECT_TRUE(VKTUtil::AddContent(L"Studio", L"Samples", L"C:\\Samples"));
    EXPECT_TRUE(VKTUtil::AddFeature(L"STUDIO", L"Bold", 2));
    EXPECT_TRUE(CallsOf("TrackEvent").empty());

    VKTUtil::Destroy();

    const auto products = EventsNamed("wp.product");
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].sessionId, session);
    EXPECT_EQ(products[0].type(), 9);
    EXPECT_EQ(products[0].scope(), 37);
    EXPECT_EQ(products[0].component().at("type"), "waypoint");
    EXPECT_EQ(products[0].attributes(), (Attributes{{"a.product.name", "studio"},
                                                    {"a.product.contentname", "Samples"},
                                                    {"a.product.contentpath", "C:\\Samples"},
                                                    {"a.product.featurename", "Bold"},
                                                    {"a.product.featureaction", "2"}}));
}

// Nine names give eight products, since "Beta" and "beta" share a key. "alp" comes before "alpha"
// as its prefix, and the two umlauts stay apart and sort by value, 00C4 before 00E4. The emoji
// follows them because its first unit, D83D, is above 00E4 and below FF21.
TEST_F(ProductLifecycleTest, DestroySendsProductsInCodeUnitOrderOfTheirKeys) {
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    // Named out of order. U+1F600 is the surrogate pair D83D DE00: by code
    // unit it sorts before U+FF21, by code point (or UTF-8 bytes) after it.
    for (const wchar_t* product :
         {L"gamma", L"\uFF21", L"Beta", L"\U0001F600", L"ALPHA", L"alp", L"\u00E4", L"\u00C4", L"beta"}) {
        EXPECT_TRUE(VKTUtil::AddNRData(product, L"a.product.order", 1));
    }
    sdktest::ClearJournal();

    VKTUtil::Destroy();

    EXPECT_EQ(ProductNamesSent(),
              (std::vector<std::string>{"alp", "alpha", "beta", "gamma", Utf8(L"\u00C4"), Utf8(L"\u00E4"),
                                        Utf8(L"\U0001F600"), Utf8(L"\uFF21")}));
    // Between the setup waypoint and the end of the session.
    const auto events = TrackedEvents();
    // The assertion guards front(), which must not be called on an empty vector. The total of nine
    // is the setup waypoint and the eight products, so an event of any other name would be noticed
    // too.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name(), "wp.setup");
    EXPECT_EQ(events.size(), 1u + 8u);
}

// "Shared" is named both before and after Initialize. Its event must carry only the language
// attributes: a configured name or value in it would mean that the old waypoint had survived.
// "Early" is not named again and must not be sent at all.
TEST_F(ProductLifecycleTest, ProductsNamedBeforeInitializeAreDroppedUnsent) {
    EXPECT_TRUE(VKTUtil::AddFeature(L"Early", L"Bold", 1));
    EXPECT_TRUE(VKTUtil::AddConfiguredProperty(L"Shared", L"Edition", L"Old"));
    ASSERT_EQ(TelemetryState.products.size(), 2u);

    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    EXPECT_TRUE(TelemetryState.products.empty());
    EXPECT_TRUE(VKTUtil::AddLang(L"Shared", L"de", 1, L"German", L"de.kpx"));
    VKTUtil::Destroy();

    EXPECT_EQ(ProductNamesSent(), (std::vector<std::string>{"shared"}));
    EXPECT_EQ(EventsNamed("wp.product").at(0).attributes(),
              (Attributes{{"a.product.name", "shared"},
                          {"a.product.islanguagedownloaded", "1"},
                          {"a.product.package.name", "German"},
                          {"a.product.package.kpx", "de.kpx"},
                          {"a.product.language", "de"}}));
}

// Destroy sends the waypoints but leaves them in the table, so later calls find and change them.
// The second Destroy sends "studio" with the action now "0" instead of "1", and "other", created
// after the first Destroy, goes ahead of it in key order.
TEST_F(ProductLifecycleTest, CallsAfterDestroyChangeTheWaypointsThatASecondDestroySendsAgain) {
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    EXPECT_TRUE(VKTUtil::AddFeature(L"Studio", L"Bold", 1));
    VKTUtil::Destroy();
    EXPECT_EQ(ProductNamesSent(), (std::vector<std::string>{"studio"}));
    // Removes the events of the first Destroy, so the two products counted below come from the
    // second one alone.
    sdktest::ClearJournal();

    EXPECT_TRUE(VKTUtil::AddFeature(L"Studio", L"Bold", 0));
    EXPECT_TRUE(VKTUtil::AddContent(L"Other", L"Samples", L"C:\\Samples"));
    EXPECT_TRUE(CallsOf("TrackEvent").empty());
    VKTUtil::Destroy();

    const auto products = EventsNamed("wp.product");
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].attributes().at("a.product.name"), "other");
    EXPECT_EQ(products[1].attributes(), (Attributes{{"a.product.name", "studio"},
                                                    {"a.product.featurename", "Bold"},
                                                    {"a.product.featureaction", "0"}}));
    for (const auto& event : products) {
        EXPECT_EQ(event.sessionId, "") << "the session has ended";
        EXPECT_EQ(event.scope(), 37);
    }
}

// The clean-up after a failed creation must not reach an entry that was there before. Comparing
// the pointer as well as the key shows that "studio" was neither removed nor made again.
TEST_F(ProductLifecycleTest, FaultsOnAProductAlreadyInTheTableKeepItsEntryForDestroy) {
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    EXPECT_TRUE(VKTUtil::AddContent(L"Studio", L"Samples", L"C:\\Samples"));
    Facet::Component* const studio = TelemetryState.products.at(L"studio");

    // Each operation a creation makes fails while the product is named again:
    // it is found, not made, and a fault in setting its attribute leaves it be.
    for (const char* operation :
         {"Component::SetComponentName", "Component::SetComponentType", "Component::SetComponentAttribute"}) {
        SCOPED_TRACE(operation);
        sdktest::FailNext(operation);
        // Whether this throws depends on the operation. Finding a product makes no name or type
        // call, so those two rounds pass without an exception, while the attribute round can throw
        // from setting the feature. Both outcomes are accepted, because only the table is being
        // checked.
        try {
            VKTUtil::AddFeature(L"STUDIO", L"Bold", 2);
        } catch (const std::runtime_error&) {
        }
        // A failure armed for a name or type call is not reached in its round. It must not stay
        // armed, or it would strike in a later step that is not meant to fail.
        sdktest::FailNext("");
        EXPECT_EQ(TableKeys(), (std::vector<std::wstring>{L"studio"}));
        EXPECT_EQ(TelemetryState.products.at(L"studio"), studio);
    }
    // A creation that fails takes out only the key it inserted.
    sdktest::FailNext("Component::SetComponentName");
    EXPECT_THROW(VKTUtil::AddFeature(L"Other", L"Bold", 1), std::runtime_error);
    EXPECT_EQ(TableKeys(), (std::vector<std::wstring>{L"studio"}));

    // Sets the feature once more without a fault, so the attributes expected below do not depend
    // on how far the failed call got. The content set at the start must still be there beside it.
    EXPECT_TRUE(VKTUtil::AddFeature(L"STUDIO", L"Bold", 2));
    sdktest::ClearJournal();
    VKTUtil::Destroy();
    const auto products = EventsNamed("wp.product");
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].attributes(), (Attributes{{"a.product.name", "studio"},
                                                    {"a.product.contentname", "Samples"},
                                                    {"a.product.contentpath", "C:\\Samples"},
                                                    {"a.product.featurename", "Bold"},
                                                    {"a.product.featureaction", "2"}}));
}
