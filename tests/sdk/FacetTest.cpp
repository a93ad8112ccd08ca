/*
 * Exercises the facets and the JSON values read from them: attributes set on a component come back
 * as an object of strings, and a component assigned onto a core's facet appears in the event that
 * core builds. Besides the values, the tests look at what the SDK's testing side records, namely
 * the journal of calls and the counts of live objects. That record is shared by the whole process,
 * so a reset runs before and after each test, and live counts are compared with a count taken at
 * the test's start.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "SdkJournal.h"
#include "VktSDKTesting.h"

namespace sdk = Kestrova::VKTDesktopSDK;
using sdk::JsonValue;
using sdk::VKTString;
using sdk::Facet::Component;
using sdk::Facet::Core;

namespace {

// Needs no scratch folder, as none of these tests tracks an event or reads an event file.
class FacetTest : public ::testing::Test {
protected:
    void SetUp() override { sdktest::Reset(); }
    void TearDown() override { sdktest::Reset(); }
};

}  // namespace

TEST_F(FacetTest, ComponentAttributesAreAnObjectOfTexts) {
    Component component;
    // A component with nothing set already answers with an object that has no keys.
    EXPECT_EQ(component.GetComponentJson(Component::Attributes).GetKeyList().GetCount(), 0);
    component.SetComponentAttribute(SdkText("b"), SdkText("1"));
    component.SetComponentAttribute(SdkText("a"), SdkText("2"));
    component.SetComponentAttribute(SdkText("b"), SdkText("3"));  // replaces
    const JsonValue attributes = component.GetComponentJson(Component::Attributes);
    const JsonValue keys = attributes.GetKeyList();
    // Three sets leave two keys, as the second "b" took the place of the first.
    ASSERT_EQ(keys.GetCount(), 2);
    EXPECT_STREQ(static_cast<VKTString>(attributes[SdkText("b")]).c_str(), "3");
    component.RemoveComponentAttribute(SdkText("b"));
    // Removing a name that is not there changes nothing: "a" alone is left, and GetCount counts an
    // object's members.
    component.RemoveComponentAttribute(SdkText("missing"));
    EXPECT_EQ(component.GetComponentJson(Component::Attributes).GetCount(), 1);
}

TEST_F(FacetTest, JsonConversionOfNonStringsGivesJsonText) {
    Component component;
    component.SetComponentType(SdkText("waypoint"));
    const JsonValue whole = component.GetComponentJson(Component::Whole);
    EXPECT_STREQ(static_cast<VKTString>(whole[SdkText("type")]).c_str(), "waypoint");
    // An object converts to its JSON text, whereas the string above gives its bare text; a missing
    // member or an index past the end gives an empty text.
    EXPECT_STREQ(static_cast<VKTString>(whole[SdkText("attributes")]).c_str(), "{}");
    EXPECT_STREQ(static_cast<VKTString>(whole[SdkText("missing")]).c_str(), "");
    EXPECT_STREQ(static_cast<VKTString>(whole.GetKeyList()[99]).c_str(), "");
}

TEST_F(FacetTest, CoreBuildsTypeScopeAndComponentFacet) {
    Component component;
    component.SetComponentType(SdkText("waypoint"));
    component.SetComponentName(SdkText("wp.page"));
    component.SetComponentAttribute(SdkText("a.page.name"), SdkText("Welcome"));
    {
        // The inner block ends the core's life before the journal is read below.
        Core core;
        core.SetType(static_cast<Core::Type>(9));
        core.SetScope(static_cast<Core::Scope>(35));
        auto* facet = core.GetFacetByName(Component::FacetName(), Core::FindOrCreate);
        ASSERT_NE(facet, nullptr);
        // The second lookup must find the facet the first one created, or the assignment below
        // could go to a facet other than the one built.
        EXPECT_EQ(core.GetFacetByName(Component::FacetName(), Core::FindOrCreate), facet);
        *facet = component;
        const JsonValue built = core.Build(JsonValue());
        const auto event = nlohmann::json::parse(static_cast<VKTString>(built).c_str());
        // Compares parsed values, so key order and spacing do not matter here.
        EXPECT_EQ(event, nlohmann::json::parse(R"({"type":9,"scope":35,"facets":{"component":
            {"type":"waypoint","name":"wp.page","attributes":{"a.page.name":"Welcome"}}}})"));
    }
    // The test never calls Clear itself; the one recorded call comes from the core's own life in
    // the block above.
    EXPECT_EQ(CallsOf("Core::Clear").size(), 1u);
}

TEST_F(FacetTest, LiveCountsReturnAfterUse) {
    const auto before = sdktest::Live();
    {
        Core core;
        core.GetFacetByName(Component::FacetName(), Core::FindOrCreate);
        Component component;
        JsonValue value = component.GetComponentJson(Component::Attributes);
        // The three facets are the core, the component facet created inside it and the separate
        // component.
        EXPECT_EQ(sdktest::Live().facets, before.facets + 3);
        // Only a lower bound, since the facets may hold JSON values besides this one.
        EXPECT_GE(sdktest::Live().jsonValues, before.jsonValues + 1);
    }
    // Taken after the block, when its objects are destroyed; a count still above the first would
    // mean something was not released.
    const auto after = sdktest::Live();
    EXPECT_EQ(after.facets, before.facets);
    EXPECT_EQ(after.jsonValues, before.jsonValues);
    EXPECT_EQ(after.strings, before.strings);
}

// The fault is used up by the first call, so the second goes through; the journal holds both, the
// one that threw included.
TEST_F(FacetTest, InjectedFaultThrowsOnceAndIsJournalled) {
    Component component;
    sdktest::FailNext("Component::SetComponentName");
    EXPECT_THROW(component.SetComponentName(SdkText("x")), std::runtime_error);
    EXPECT_NO_THROW(component.SetComponentName(SdkText("y")));
    EXPECT_EQ(CallsOf("Component::SetComponentName").size(), 2u);
}
