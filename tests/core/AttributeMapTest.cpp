/*
 * Checks the attribute map and the functions that carry it to and from a component, both by the
 * pairs that result and by the set and remove calls in the SDK's journal. Small helpers turn maps
 * into plain string pairs and back, so that expectations can be written as literals. The journal
 * and pending faults outlast a single test, so the fixture resets them before and after each one.
 */
#include <gtest/gtest.h>

#include "AttributeMap.h"
#include "SdkJournal.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs PairsOf(const AttributeMap& map) {
    Pairs pairs;
    for (const auto& entry : map) pairs.emplace_back(entry.first.c_str(), entry.second.c_str());
    return pairs;
}

AttributeMap MapOf(const Pairs& pairs) {
    AttributeMap map;
    for (const auto& pair : pairs) StoreAttribute(map, NarrowText(pair.first.c_str()), NarrowText(pair.second.c_str()));
    return map;
}

// The attribute calls the SDK saw, as "-key" for a removal and "key=value" for a set.
std::vector<std::string> AttributeCalls() {
    std::vector<std::string> calls;
    for (const auto& call : sdktest::Journal()) {
        // Other calls are skipped, and at() throws if a record has fewer arguments than expected.
        if (call.function == "Component::RemoveComponentAttribute") calls.push_back("-" + call.args.at(0));
        if (call.function == "Component::SetComponentAttribute") calls.push_back(call.args.at(0) + "=" + call.args.at(1));
    }
    return calls;
}

class AttributeMapTest : public ::testing::Test {
protected:
    void SetUp() override { sdktest::Reset(); }
    void TearDown() override { sdktest::Reset(); }
};

}  // namespace

TEST_F(AttributeMapTest, RepeatedKeyKeepsTheLaterValueAndIterationIsAscending) {
    AttributeMap map;
    StoreAttribute(map, WideText(L"b"), WideText(L"x"));
    StoreAttribute(map, WideText(L"a"), WideText(L"1"));
    StoreAttribute(map, WideText(L"a"), WideText(L"2"));
    EXPECT_EQ(PairsOf(map), (Pairs{{"a", "2"}, {"b", "x"}}));
}

// A key that stays is removed and set again too: in "overlap", y is in both sets and gives "-y"
// and then "y=4". The applied pairs are listed out of order to show that the calls follow key
// order.
TEST_F(AttributeMapTest, ApplyRemovesEveryCurrentAttributeThenSetsThePairsInKeyOrder) {
    struct Case {
        const char* label;
        Pairs current;
        Pairs applied;
        std::vector<std::string> calls;
    } cases[] = {
        {"overlap", {{"x", "1"}, {"y", "2"}}, {{"z", "3"}, {"y", "4"}}, {"-x", "-y", "y=4", "z=3"}},
        {"empty map clears", {{"b", "1"}, {"a", "2"}}, {}, {"-a", "-b"}},
        {"fresh component", {}, {{"b", "1"}, {"a", "2"}}, {"a=2", "b=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Facet::Component component;
        for (const auto& pair : c.current) component.SetComponentAttribute(NarrowText(pair.first.c_str()), NarrowText(pair.second.c_str()));
        // Forget the calls that prepared the component, so that only those of
        // ApplyComponentAttributes are compared.
        sdktest::ClearJournal();
        ApplyComponentAttributes(component, MapOf(c.applied));
        EXPECT_EQ(AttributeCalls(), c.calls);
        const AttributeMap readBack = ReadComponentAttributes(component.GetComponentJson(Facet::Component::Attributes));
        EXPECT_EQ(PairsOf(readBack), PairsOf(MapOf(c.applied)));
    }
}

TEST_F(AttributeMapTest, ReadConvertsNonStringMembersToText) {
    // The SDK's own JSON of a whole component has an object member.
    Facet::Component component;
    component.SetComponentType(NarrowText("waypoint"));
    const AttributeMap whole = ReadComponentAttributes(component.GetComponentJson(Facet::Component::Whole));
    // An object member becomes its JSON text, here "{}" as no attribute was set, and the name that
    // was never set reads as empty text.
    EXPECT_EQ(PairsOf(whole), (Pairs{{"attributes", "{}"}, {"name", ""}, {"type", "waypoint"}}));
}

// The second call finds b=1 and adds a=2 to it, then removes b and sets both again in key order.
TEST_F(AttributeMapTest, SettingOneWaypointAttributeRewritesTheWholeSet) {
    Facet::Component waypoint;
    SetWaypointAttribute(waypoint, L"b", L"1");
    sdktest::ClearJournal();
    SetWaypointAttribute(waypoint, L"a", L"2");
    EXPECT_EQ(AttributeCalls(), (std::vector<std::string>{"-b", "a=2", "b=1"}));
}

TEST_F(AttributeMapTest, LocalsAreReleasedWhenTheSdkThrows) {
    Facet::Component waypoint;
    // The component needs an attribute to start with, or there would be nothing to remove and the
    // removal fault would not fire.
    SetWaypointAttribute(waypoint, L"k", L"v");
    // The setting fault comes last because it strikes after k has been removed. The two before it
    // leave k in place for the next round.
    for (const char* operation : {"Component::GetComponentJson", "Component::RemoveComponentAttribute",
                                  "Component::SetComponentAttribute"}) {
        SCOPED_TRACE(operation);
        // Compare with the counts before the call rather than with zero, since the component
        // itself stays alive throughout.
        const auto before = sdktest::Live();
        sdktest::FailNext(operation);
        EXPECT_THROW(SetWaypointAttribute(waypoint, L"k", L"w"), std::runtime_error);
        EXPECT_EQ(sdktest::Live().strings, before.strings);
        EXPECT_EQ(sdktest::Live().jsonValues, before.jsonValues);
    }
}
