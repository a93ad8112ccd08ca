// A link planted among the SDK's files (a symbolic link to a file, a hard
// link, a link to a folder) never has the SDK write, truncate or create
// anything through it: the link's target stays byte for byte as it was, and
// a write that would have gone through it fails as any failed write does.
// Symbolic links are planted with the Unix ln under Wine (CreateSymbolicLinkW
// leaves no usable link there), and removed with the Unix rm: a Win32 delete
// of a Unix link to a file deletes its target.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlantedLink.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "VktSDKTesting.h"
#include "WriterProcess.h"

namespace sdk = Kestrova::VKTDesktopSDK;

namespace {

// Every file under folder with its bytes, and every folder, by relative path.
std::map<std::wstring, std::string> Snapshot(const std::wstring& folder) {
    std::map<std::wstring, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::wstring relative = std::filesystem::relative(entry.path(), folder).wstring();
        entries[relative] = entry.is_directory() ? "<folder>" : ReadFileBytes(entry.path().wstring());
    }
    return entries;
}

struct PlantedCase {
    const char* what;
    // Below the application-data folder; "<session>" stands for the id Initialize gave.
    std::wstring place;
    LinkKind link;
    // What TrackEvent returns under the session's id and under the empty id.
    int sessionResult;
    int noSessionResult;
};

const PlantedCase kCases[] = {
    {"device.id, symbolic link", L"Kestrova\\VKTSDK\\device.id", LinkKind::FileSymbolic, 0, 0},
    {"device.id, hard link", L"Kestrova\\VKTSDK\\device.id", LinkKind::FileHard, 0, 0},
    {"session events, symbolic link", L"Kestrova\\VKTSDK\\Events\\<session>.events.jsonl",
     LinkKind::FileSymbolic, 3, 0},
    {"session events, hard link", L"Kestrova\\VKTSDK\\Events\\<session>.events.jsonl", LinkKind::FileHard, 3,
     0},
    {"no-session events, symbolic link", L"Kestrova\\VKTSDK\\Events\\no-session.events.jsonl",
     LinkKind::FileSymbolic, 0, 3},
    {"no-session events, hard link", L"Kestrova\\VKTSDK\\Events\\no-session.events.jsonl", LinkKind::FileHard,
     0, 3},
    {"sessions.jsonl, symbolic link", L"Kestrova\\VKTSDK\\Events\\sessions.jsonl", LinkKind::FileSymbolic, 0,
     0},
    {"sessions.jsonl, hard link", L"Kestrova\\VKTSDK\\Events\\sessions.jsonl", LinkKind::FileHard, 0, 0},
    {"Kestrova, folder link", L"Kestrova", LinkKind::Folder, 3, 3},
    {"VKTSDK, folder link", L"Kestrova\\VKTSDK", LinkKind::Folder, 3, 3},
    {"Events, folder link", L"Kestrova\\VKTSDK\\Events", LinkKind::Folder, 3, 3},
    {"no-session lock, symbolic link", L"Kestrova\\VKTSDK\\Locks\\no-session.events.jsonl.lock",
     LinkKind::FileSymbolic, 0, 3},
    {"no-session lock, hard link", L"Kestrova\\VKTSDK\\Locks\\no-session.events.jsonl.lock",
     LinkKind::FileHard, 0, 3},
    {"Locks, folder link", L"Kestrova\\VKTSDK\\Locks", LinkKind::Folder, 0, 3},
};

sdk::JsonValue SomeEvent() {
    sdk::Facet::Core core;
    core.SetType(static_cast<sdk::Facet::Core::Type>(9));
    core.SetScope(static_cast<sdk::Facet::Core::Scope>(35));
    static_cast<sdk::Facet::Component*>(
        core.GetFacetByName(sdk::Facet::Component::FacetName(), sdk::Facet::Core::FindOrCreate))
        ->SetComponentName(SdkText("wp.planted"));
    return core.Build(sdk::JsonValue());
}

std::wstring Replace(std::wstring text, const std::wstring& from, const std::wstring& to) {
    const std::size_t at = text.find(from);
    if (at != std::wstring::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Each case in a plain application-data folder and in one its owner moved
// behind a link: the links inside it are refused alike.
TEST(SdkPlantedLink, NothingIsWrittenThroughALinkAndTheWriteFailsAsAnyFailedWrite) {
    if (!CanPlantUnixLinks()) GTEST_SKIP() << "needs Wine and the Unix ln and rm to plant links";
    for (const bool moved : {false, true})
        for (const PlantedCase& planted : kCases) {
            SCOPED_TRACE(std::string(planted.what) + (moved ? ", application data behind a link" : ""));
            sdktest::Reset();
            ScratchEnvironment scratch;
            std::unique_ptr<LinkedFolder> linked;
            if (moved) {
                linked =
                    std::make_unique<LinkedFolder>(scratch.Root() + L"\\linked", scratch.Root() + L"\\moved");
                ASSERT_TRUE(linked->planted());
                scratch.SetAppDataFolder(linked->Link());
            }
            const std::wstring outside = scratch.Root() + L"\\outside";
            const std::wstring victim = outside + L"\\victim.txt";
            const std::wstring victimFolder = outside + L"\\folder";
            scratch.WriteFile(victim, "bytes that are not the SDK's\n");
            std::filesystem::create_directories(victimFolder);
            const auto before = Snapshot(outside);

            sdk::VKTString deviceId, session;
            const auto plant = [&](const std::wstring& id) {
                const std::wstring link =
                    scratch.AppDataFolder() + L"\\" + Replace(planted.place, L"<session>", id);
                std::filesystem::create_directories(std::filesystem::path(link).parent_path());
                return PlantLink(planted.link, victim, victimFolder, link) ? link : std::wstring();
            };
            const bool ofTheSession = planted.place.find(L"<session>") != std::wstring::npos;
            std::wstring link;
            if (!ofTheSession) {
                link = plant(L"");
                ASSERT_FALSE(link.empty()) << "cannot plant the link";
            }
            EXPECT_EQ(sdk::GetDeviceID(deviceId), 0);
            ASSERT_EQ(
                sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), session), 0);
            if (ofTheSession) {
                link = plant(Wide(session.c_str()));
                ASSERT_FALSE(link.empty()) << "cannot plant the link";
            }
            EXPECT_EQ(sdk::TrackEvent(session, SomeEvent(), nullptr), planted.sessionResult);
            EXPECT_EQ(sdk::TrackEvent(SdkText(""), SomeEvent(), nullptr), planted.noSessionResult);
            sdk::UnInitialize(session);
            sdk::OnCrash(session, 5, 0, 0, SdkText(""));
            sdktest::CloseEventFiles();

            EXPECT_EQ(Snapshot(outside), before) << "written or created through the link";
            EXPECT_EQ(deviceId.size(), 36u);
            EXPECT_NE(std::string(deviceId.c_str()), ReadFileBytes(victim))
                << "the device id was read through a link";
            if (planted.place.find(L"device.id") != std::wstring::npos) {
                // Replaced by renaming a new file over the link's name.
                EXPECT_EQ(ReadFileBytes(link), deviceId.c_str())
                    << "device.id is not the SDK's own file again";
            }
            if (planted.link != LinkKind::FileHard) {
                EXPECT_TRUE(RemovePlantedLink(link));
            }
        }
}

// A profile moved behind a link: the device id and the events of a session
// and of no session are kept where the application-data folder leads.
TEST(SdkPlantedLink, AnApplicationDataFolderBehindItsOwnersLinkKeepsTheEvents) {
    if (!CanPlantUnixLinks()) GTEST_SKIP() << "needs Wine and the Unix ln and rm to plant links";
    sdktest::Reset();
    ScratchEnvironment scratch;
    const LinkedFolder linked(scratch.Root() + L"\\linked", scratch.Root() + L"\\moved");
    ASSERT_TRUE(linked.planted());
    scratch.SetAppDataFolder(linked.Link());

    sdk::VKTString deviceId, session;
    EXPECT_EQ(sdk::GetDeviceID(deviceId), 0);
    ASSERT_EQ(sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), session), 0);
    EXPECT_EQ(sdk::TrackEvent(session, SomeEvent(), nullptr), 0);
    EXPECT_EQ(sdk::TrackEvent(SdkText(""), SomeEvent(), nullptr), 0);
    sdk::UnInitialize(session);
    sdktest::CloseEventFiles();

    const std::wstring sdkFolder = linked.Target() + L"\\Kestrova\\VKTSDK";
    EXPECT_EQ(ReadFileBytes(sdkFolder + L"\\device.id"), deviceId.c_str());
    const std::wstring events = sdkFolder + L"\\Events\\";
    for (const std::wstring& name :
         {Wide(session.c_str()) + L".events.jsonl", std::wstring(L"no-session.events.jsonl")}) {
        SCOPED_TRACE(Utf8(name));
        const auto lines = ReadJsonLines(events + name);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["event"]["facets"]["component"]["name"], "wp.planted");
    }
    sdktest::Reset();
}

// Plain files already there are used as before: the device id is read, and
// event and session files grow at their end.
TEST(SdkPlantedLink, PlainFilesAlreadyThereAreStillUsed) {
    sdktest::Reset();
    ScratchEnvironment scratch;
    const std::wstring sdkFolder = scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK";
    const std::string known = "0f0e0d0c-0b0a-0908-0706-050403020100";
    scratch.WriteFile(sdkFolder + L"\\device.id", known);
    const std::string earlier = R"({"record":"start","session_id":"earlier"})"
                                "\n";
    scratch.WriteFile(sdkFolder + L"\\Events\\sessions.jsonl", earlier);
    scratch.WriteFile(sdkFolder + L"\\Events\\no-session.events.jsonl", earlier);

    sdk::VKTString deviceId, session;
    sdk::GetDeviceID(deviceId);
    EXPECT_EQ(deviceId.c_str(), known);
    ASSERT_EQ(sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), session), 0);
    EXPECT_EQ(sdk::TrackEvent(SdkText(""), SomeEvent(), nullptr), 0);
    EXPECT_EQ(ReadJsonLines(sdkFolder + L"\\Events\\sessions.jsonl").size(), 2u);
    EXPECT_EQ(ReadJsonLines(sdkFolder + L"\\Events\\no-session.events.jsonl").size(), 2u);

    // An empty device.id is replaced with a new id, kept from then on.
    sdktest::CloseEventFiles();
    scratch.WriteFile(sdkFolder + L"\\device.id", "");
    sdk::VKTString fresh, again;
    sdk::GetDeviceID(fresh);
    sdk::GetDeviceID(again);
    EXPECT_EQ(fresh.size(), 36u);
    EXPECT_STREQ(fresh.c_str(), again.c_str());
    EXPECT_EQ(ReadFileBytes(sdkFolder + L"\\device.id"), fresh.c_str());
    std::vector<std::wstring> names;
    for (const auto& entry : Snapshot(sdkFolder)) names.push_back(entry.first);
    // No fresh copy of device.id is left beside it.
    EXPECT_EQ(names,
              (std::vector<std::wstring>{
                  L"Events", L"Events\\no-session.events.jsonl", L"Events\\sessions.jsonl", L"Locks",
                  L"Locks\\no-session.events.jsonl.lock", L"Locks\\sessions.jsonl.lock", L"device.id"}));
    sdktest::Reset();
}
