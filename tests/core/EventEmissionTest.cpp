/*
 * Drives VKTUtil::SendComponentEvent directly and checks what reaches the SDK's journal and events
 * file. The fixture writes a session id straight into the global TelemetryState instead of calling
 * Initialize. Each test builds a component with MakeWaypoint, sends it and reads the outcome back
 * through TrackedEvents, CallSequence or ReadJsonLines. TelemetryState outlives a test, so the id
 * is set before and emptied after each one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AttributeMap.h"
#include "EventScopes.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "TelemetryState.h"
#include "VKTUtil.h"

namespace {

class EventEmissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdktest::Reset();
        TelemetryState.sessionId.SetString("state-session");
    }
    void TearDown() override {
        // An empty id stands for no session; left set, it would make a later test in the same
        // process start with a session apparently open.
        TelemetryState.sessionId.SetString("");
        sdktest::Reset();
    }

    static void Send(Facet::Component& component, int scope = 35) {
        VKTUtil::SendComponentEvent(TelemetryState.sessionId, component, EventScopes::kWaypointType,
                                    static_cast<EventScopes::Core::Scope>(scope));
    }

    ScratchEnvironment scratch;
};

Facet::Component MakeWaypoint(const wchar_t* name, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> pairs) {
    Facet::Component component;
    component.SetComponentType(NarrowText("waypoint"));
    component.SetComponentName(WideText(name));
    for (const auto& pair : pairs) component.SetComponentAttribute(WideText(pair.first), WideText(pair.second));
    return component;
}

}  // namespace

TEST_F(EventEmissionTest, EventCarriesTypeScopeAndComponentUnderTheStateSessionId) {
    Facet::Component component = MakeWaypoint(L"wp.page", {{L"a.page.name", L"Welcome"}});
    // Building the component goes through the SDK too; clearing here leaves only the calls of the
    // send itself to compare.
    sdktest::ClearJournal();
    // The id passed in differs from the state's on purpose: the event is expected under
    // "state-session", so the argument does not decide the session.
    VKTUtil::SendComponentEvent(NarrowText("some-other-id"), component, EventScopes::kWaypointType,
                                EventScopes::kProduct);

    EXPECT_EQ(CallSequence({"Core::SetType", "Core::SetScope", "Core::GetFacetByName", "Base::operator=",
                            "Core::Build", "TrackEvent", "Core::Clear"}),
              (std::vector<std::string>{"Core::SetType", "Core::SetScope", "Core::GetFacetByName",
                                        "Base::operator=", "Core::Build", "TrackEvent", "Core::Clear"}));
    const auto events = TrackedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sessionId, "state-session");
    EXPECT_EQ(events[0].type(), 9);
    EXPECT_EQ(events[0].scope(), 36);
    EXPECT_EQ(events[0].name(), "wp.page");
    EXPECT_EQ(events[0].component().at("type"), "waypoint");
    EXPECT_EQ(events[0].attributes(), (std::map<std::string, std::string>{{"a.page.name", "Welcome"}}));
    EXPECT_EQ(CallsOf("TrackEvent")[0].args.at(2), "null");
}

TEST_F(EventEmissionTest, SendingTwiceGivesTwoEventsAndLeavesTheComponentAsItWas) {
    Facet::Component component = MakeWaypoint(L"wp.setup", {{L"a.setup", L"0"}});
    // Copied into a std::string at once, because the VKTString that owns the characters is a
    // temporary and dies at the end of this statement.
    const std::string before = static_cast<VKTString>(component.GetComponentJson(Facet::Component::Whole)).c_str();
    Send(component);
    Send(component);
    EXPECT_EQ(TrackedEvents().size(), 2u);
    EXPECT_EQ(std::string(static_cast<VKTString>(component.GetComponentJson(Facet::Component::Whole)).c_str()), before);
}

TEST_F(EventEmissionTest, EventBeforeAnySessionGoesUnderTheEmptyId) {
    TelemetryState.sessionId.SetString("");
    Facet::Component component = MakeWaypoint(L"wp.early", {});
    Send(component);
    const auto events = TrackedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sessionId, "");
    EXPECT_EQ(ReadJsonLines(sdktest::EventFilePath("")).size(), 1u);
}

TEST_F(EventEmissionTest, EventFileHoldsOneValidJsonLinePerTrackedEvent) {
    // Quote, backslash, newline and tab must be escaped in JSON, and a raw newline would also
    // split one record over two lines. 0xD800 is a high surrogate without its partner, which has
    // no valid UTF-8 form. The final 0 ends the string.
    const wchar_t awkward[] = {L'"', L'\\', L'\n', L'\t', static_cast<wchar_t>(0xD800), L'\u00e4', 0};
    Facet::Component component = MakeWaypoint(L"wp.x", {{L"a.text", awkward}, {L"a.plain", L"p"}});
    for (int i = 0; i < 3; ++i) Send(component);
    const auto lines = ReadJsonLines(sdktest::EventFilePath("state-session"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["sequence"], 3);
    EXPECT_EQ(lines[0]["event"]["facets"]["component"]["attributes"]["a.plain"], "p");
}

TEST_F(EventEmissionTest, InjectedSdkFaultReachesTheCallerAndLocalsAreReleased) {
    Facet::Component component = MakeWaypoint(L"wp.x", {{L"a", L"1"}});
    // One pass for each SDK call a send makes up to TrackEvent, so the exception leaves from a
    // different depth each time.
    for (const char* operation : {"Core::SetType", "Core::SetScope", "Core::GetFacetByName", "Base::operator=",
                                  "Core::Build", "TrackEvent"}) {
        SCOPED_TRACE(operation);
        // Taken inside the loop, with the component alive in both counts, so a difference belongs
        // to this one failed send.
        const auto before = sdktest::Live();
        sdktest::FailNext(operation);
        EXPECT_THROW(Send(component), std::runtime_error);
        const auto after = sdktest::Live();
        EXPECT_EQ(after.strings, before.strings);
        EXPECT_EQ(after.jsonValues, before.jsonValues);
        EXPECT_EQ(after.facets, before.facets);
    }
    // Drops what the failed sends recorded, so the count below covers the last send alone.
    sdktest::ClearJournal();
    Send(component);  // the next call works
    EXPECT_EQ(TrackedEvents().size(), 1u);
}
