#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "VktSDKTesting.h"

namespace sdk = Kestrova::VKTDesktopSDK;
using sdk::JsonValue;
using sdk::VKTString;

namespace {

// A built event, made the way callers make one.
JsonValue BuildEvent(const char* name, const wchar_t* attributeValue) {
    sdk::Facet::Core core;
    core.SetType(static_cast<sdk::Facet::Core::Type>(9));
    core.SetScope(static_cast<sdk::Facet::Core::Scope>(35));
    auto* component = static_cast<sdk::Facet::Component*>(
        core.GetFacetByName(sdk::Facet::Component::FacetName(), sdk::Facet::Core::FindOrCreate));
    component->SetComponentName(SdkText(name));
    VKTString value;
    value.SetStringW(attributeValue);
    component->SetComponentAttribute(SdkText("a.value"), value);
    return core.Build(JsonValue());
}

class SessionFilesTest : public ::testing::Test {
protected:
    void SetUp() override { sdktest::Reset(); }
    void TearDown() override { sdktest::Reset(); }
    ScratchEnvironment scratch;
};

}  // namespace

TEST_F(SessionFilesTest, EachTrackedEventIsOneJsonLineOfItsSession) {
    VKTString id;
    sdk::Initialize(SdkText("P1"), SdkText("P2"), SdkText("P3"), SdkText("P4"), SdkText("P5"), id);
    ASSERT_EQ(id.size(), 36u);  // a GUID in text form
    const wchar_t lone[] = {L'x', static_cast<wchar_t>(0xDBFF), L'"', L'\\', L'\n', 0};
    sdk::TrackEvent(id, BuildEvent("wp.one", L"first"), nullptr);
    sdk::TrackEvent(id, BuildEvent("wp.two", lone), nullptr);

    const auto lines = ReadJsonLines(sdktest::EventFilePath(id.c_str()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["session_id"], id.c_str());
    EXPECT_EQ(lines[0]["sequence"], 1);
    EXPECT_EQ(lines[1]["sequence"], 2);
    EXPECT_EQ(lines[0]["event"]["facets"]["component"]["name"], "wp.one");
    EXPECT_EQ(lines[1]["event"]["facets"]["component"]["attributes"]["a.value"], "x\xef\xbf\xbd\"\\\n");
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(), 24u);

    sdk::UnInitialize(id);
    const auto sessions = ReadJsonLines(sdktest::DataFolder() + L"\\sessions.jsonl");
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0]["record"], "start");
    EXPECT_EQ(sessions[0]["config"], nlohmann::json::parse(R"(["P1","P2","P3","P4","P5"])"));
    EXPECT_EQ(sessions[1]["record"], "end");
}

TEST_F(SessionFilesTest, EventsUnderTheEmptyIdAreKeptInAFileOfTheirOwn) {
    sdk::TrackEvent(SdkText(""), BuildEvent("wp.early", L"v"), nullptr);
    const auto lines = ReadJsonLines(sdktest::EventFilePath(""));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["session_id"], "");
}

TEST_F(SessionFilesTest, EachInitializeGivesANewSessionId) {
    VKTString first, second;
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), first);
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), second);
    EXPECT_STRNE(first.c_str(), second.c_str());
    sdktest::SetInitializeLeavesSessionEmpty(true);
    VKTString failed;
    failed.SetString("stale");
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), failed);
    EXPECT_EQ(failed.size(), 0u);
}

TEST_F(SessionFilesTest, DeviceIdIsStablePerUser) {
    VKTString first, second;
    sdk::GetDeviceID(first);
    sdk::GetDeviceID(second);
    EXPECT_EQ(first.size(), 36u);
    EXPECT_STREQ(first.c_str(), second.c_str());
    EXPECT_TRUE(FileExists(scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\device.id"));
}

TEST_F(SessionFilesTest, CrashIsRecordedWithItsArguments) {
    sdk::OnCrash(SdkText("s1"), 0, 0, 0, SdkText(""));
    const auto calls = CallsOf("OnCrash");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"s1", "0", "0", "0", ""}));
    const auto sessions = ReadJsonLines(sdktest::DataFolder() + L"\\sessions.jsonl");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]["record"], "crash");
}

TEST_F(SessionFilesTest, FaultInFreeFunctionThrowsToTheCaller) {
    sdktest::FailNext("TrackEvent");
    EXPECT_THROW(sdk::TrackEvent(SdkText(""), JsonValue(), nullptr), std::runtime_error);
    EXPECT_FALSE(FileExists(sdktest::EventFilePath("")));
}
