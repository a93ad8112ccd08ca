// A write that fails part way, as on a disk that fills, leaves no fragment:
// the file still ends with a whole line, TrackEvent reports the failure, and
// the next event, once there is room, is a whole line of its own. The disk
// is made to fill through the testing hook ShortenNextWrite.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "VktSDKTesting.h"

namespace sdk = Kestrova::VKTDesktopSDK;

namespace {

sdk::JsonValue NamedEvent(const char* name) {
    sdk::Facet::Core core;
    core.SetType(static_cast<sdk::Facet::Core::Type>(9));
    core.SetScope(static_cast<sdk::Facet::Core::Scope>(35));
    auto* component = static_cast<sdk::Facet::Component*>(
        core.GetFacetByName(sdk::Facet::Component::FacetName(), sdk::Facet::Core::FindOrCreate));
    component->SetComponentName(SdkText(name));
    component->SetComponentAttribute(SdkText("a.padding"), SdkText(std::string(300, 'x').c_str()));
    return core.Build(sdk::JsonValue());
}

std::vector<std::string> EventNames(const std::wstring& path) {
    std::vector<std::string> names;
    for (const auto& line : ReadJsonLines(path))
        names.push_back(line["event"]["facets"]["component"]["name"]);
    return names;
}

class ShortWriteTest : public ::testing::Test {
protected:
    void SetUp() override { sdktest::Reset(); }
    void TearDown() override { sdktest::Reset(); }
    ScratchEnvironment scratch;
};

}  // namespace

TEST_F(ShortWriteTest, AnEventWrittenPartWayIsCutBackAndTheNextIsWhole) {
    sdk::VKTString issued;
    ASSERT_EQ(sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), issued), 0);
    // Nothing written, one byte, a fragment of the size seen on a full disk,
    // most of the line.
    const long cuts[] = {0, 1, 106, 400};
    for (const sdk::VKTString& id : {issued, SdkText("given-id"), SdkText("")}) {
        for (const long cut : cuts) {
            SCOPED_TRACE(std::string("session '") + id.c_str() + "', " + std::to_string(cut) +
                         " bytes written");
            const std::wstring path = sdktest::EventFilePath(id.c_str());
            DeleteFileW(path.c_str());
            ASSERT_EQ(sdk::TrackEvent(id, NamedEvent("wp.before"), nullptr), 0);
            const std::string before = ReadFileBytes(path);

            sdktest::ShortenNextWrite(cut);
            EXPECT_EQ(sdk::TrackEvent(id, NamedEvent("wp.cut"), nullptr), 3);
            EXPECT_EQ(ReadFileBytes(path), before) << "a fragment was left in the file";

            EXPECT_EQ(sdk::TrackEvent(id, NamedEvent("wp.after"), nullptr), 0);
            EXPECT_EQ(EventNames(path), (std::vector<std::string>{"wp.before", "wp.after"}));
            sdk::UnInitialize(id);  // closes the file, so the next round can start it afresh
        }
    }
}

TEST_F(ShortWriteTest, ASessionRecordWrittenPartWayIsCutBack) {
    sdk::VKTString id;
    ASSERT_EQ(sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), id), 0);
    const std::wstring path = sdktest::DataFolder() + L"\\sessions.jsonl";
    const std::string before = ReadFileBytes(path);
    ASSERT_FALSE(before.empty());

    sdktest::ShortenNextWrite(20);
    sdk::UnInitialize(id);
    EXPECT_EQ(ReadFileBytes(path), before) << "a fragment was left in the file";
    sdk::OnCrash(id, 5, 0, 0, SdkText(""));
    const auto records = ReadJsonLines(path);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["record"], "crash");
}

// device.id is written to a fresh name and renamed over the old one; when the
// write fails, the fresh file is deleted and nothing takes the old name.
TEST_F(ShortWriteTest, ADeviceIdWrittenPartWayLeavesNothingBehind) {
    const std::wstring sdkFolder = scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK";
    sdktest::ShortenNextWrite(10);
    sdk::VKTString first, second;
    EXPECT_EQ(sdk::GetDeviceID(first), 0);
    EXPECT_EQ(first.size(), 36u) << "the id is given all the same";
    EXPECT_FALSE(FileExists(sdkFolder + L"\\device.id"));
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((sdkFolder + L"\\device.id.*").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a fresh copy was left behind";
    if (search != INVALID_HANDLE_VALUE) FindClose(search);

    EXPECT_EQ(sdk::GetDeviceID(second), 0);
    EXPECT_EQ(ReadFileBytes(sdkFolder + L"\\device.id"), second.c_str());
}
