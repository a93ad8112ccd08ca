// The example NSIS installer run as a user runs it: copied with exactly the
// files an installer ships into a folder of its own, started as a process,
// calling VKTUtil.dll through the System plugin. Its children inherit the
// scratch temporary and application-data folders of this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LogReader.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"

namespace {

using Attributes = std::map<std::string, std::string>;

// What an installer carries beside itself to use the library.
const wchar_t* const kShippedFiles[] = {L"VKTUtil.dll", L"VktSDKWrapper.dll", L"KPXBridge.dll",
                                        L"libgcc_s_dw2-1.dll", L"libwinpthread-1.dll"};

// Runs the installer in its own folder as the current directory; its exit code.
unsigned long RunInstaller(const std::wstring& folder, const std::wstring& captureFolder) {
    return RunProgram(folder + L"\\ExampleSetup.exe", {}, captureFolder, folder).exitCode;
}

struct SentEvent {
    std::string name;
    Attributes attributes;
    bool operator==(const SentEvent& other) const { return name == other.name && attributes == other.attributes; }
};

std::ostream& operator<<(std::ostream& out, const SentEvent& event) {
    out << event.name << " {";
    for (const auto& [key, value] : event.attributes) out << " " << key << "=" << value;
    return out << " }";
}

std::vector<SentEvent> EventsOfSession(const std::wstring& file) {
    std::vector<SentEvent> events;
    for (const auto& line : ReadJsonLines(file)) {
        const TrackedEvent tracked{line.at("session_id"), line.at("event")};
        events.push_back({tracked.name(), tracked.attributes()});
    }
    return events;
}

class NsisInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratch.Root() + L"\\Example Setup";
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        const std::wstring bin = BinaryFolder();
        ASSERT_TRUE(CopyFileW((bin + L"examples\\ExampleSetup.exe").c_str(), (folder + L"\\ExampleSetup.exe").c_str(),
                              FALSE));
        for (const wchar_t* file : kShippedFiles) {
            ASSERT_TRUE(CopyFileW((bin + file).c_str(), (folder + L"\\" + file).c_str(), FALSE)) << Utf8(file);
        }
        scratch.WriteFile(folder + L"\\whitelist.xml", "<whitelist/>");
        scratch.WriteFile(folder + L"\\kpxconfig.xml",
                          "<kpxconfig><value1>ExampleSetup</value1><value2>1.0.2</value2><value3>Beta</value3>"
                          "<value4>de-DE</value4><value5>build 17</value5></kpxconfig>");
        scratch.WriteFile(scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\device.id", "example-device");
    }

    ScratchEnvironment scratch;
    std::wstring folder;
};

}  // namespace

TEST_F(NsisInstallerTest, ReportsTheWholeRunThroughTheSystemPlugin) {
    ASSERT_EQ(RunInstaller(folder, scratch.Root()), 0u)
        << "2: the library did not load, 3: a call returned false";

    // One session, started with the installer's five values and ended.
    const auto sessions = ReadJsonLines(sdktest::DataFolder() + L"\\sessions.jsonl");
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].at("record"), "start");
    EXPECT_EQ(sessions[0].at("config"),
              nlohmann::json({"ExampleSetup", "1.0.2", "Beta", "de-DE", "build 17"}));
    EXPECT_EQ(sessions[1].at("record"), "end");
    const std::string session = sessions[0].at("session_id");

    const std::string cdn = "https://cdn.example.com/studio/StudioSetup.cab";
    const std::string mirror = "https://mirror.example.com/studio/StudioSetup.cab";
    const auto download = [](const std::string& event, const std::string& url, const std::string& mode,
                             Attributes more = {}) {
        more.insert({{"a.event.name", event}, {"a.download.url", url}, {"a.download.download.mode", mode}});
        return SentEvent{"wp.download", more};
    };
    const std::vector<SentEvent> expected = {
        {"wp.setup.initialization.begin", {}},
        {"wp.page", {{"a.event.name", "e.page.init"}, {"a.page.name", "Welcome"}}},
        {"wp.button", {{"a.button.caption", "Next"}, {"a.button.state", "0"}, {"a.button.type", "Push"}}},
        {"wp.page", {{"a.event.name", "e.page.destroy"}, {"a.page.name", "Welcome"}}},
        {"wp.setup.initialization.end", {}},
        {"wp.setup.configuration.begin", {}},
        {"wp.page", {{"a.event.name", "e.page.init"}, {"a.page.name", "Options"}}},
        {"wp.button", {{"a.button.caption", "Desktop shortcut"}, {"a.button.state", "1"}, {"a.button.type", "Check"}}},
        {"wp.combobox", {{"a.combobox.name", "Product language"}, {"a.combobox.new.value", "Deutsch"}}},
        {"wp.page", {{"a.event.name", "e.page.destroy"}, {"a.page.name", "Options"}}},
        {"wp.setup.configuration.end", {}},
        {"wp.setup.installation.begin", {}},
        download("e.download.begin", cdn, "Akamai"),
        download("e.download.pause", cdn, "Akamai"),
        download("e.download.resume", cdn, "Akamai"),
        download("e.download.error", cdn, "Akamai",
                 {{"a.download.errcode", "12030"}, {"a.download.errmsg", "Connection reset"}}),
        download("e.download.retry", cdn, "Akamai",
                 {{"a.download.retry.succeeded", "failed"}, {"a.download.retry.times", "1"}}),
        {"wp.download",
         {{"a.event.name", "e.download.fallback"}, {"a.download.url", cdn}, {"a.download.fallback", "1"}}},
        download("e.download.begin", mirror, "Http"),
        download("e.download.end", mirror, "Http"),
        {"wp.product", {{"a.event.name", "e.install.begin"}, {"a.product.name", "Studio"}}},
        {"wp.product", {{"a.event.name", "e.install.end"}, {"a.product.name", "Studio"}}},
        {"wp.product", {{"a.event.name", "e.install.begin"}, {"a.product.name", "Browser"}}},
        {"wp.product",
         {{"a.event.name", "e.install.error"}, {"a.product.name", "Browser"}, {"a.install.errmsg", "Disk full"}}},
        {"wp.setup.installation.end", {}},
        // Sent by Destroy: the setup waypoint, one per product, the solution over error.
        {"wp.setup", {{"a.setup", "0"}, {"a.setup.mode", "silent"}, {"a.setup.attempt", "1"}}},
        {"wp.product",
         {{"a.product.name", "studio"},
          {"a.product.featurename", "Core"},
          {"a.product.featureaction", "1"},
          {"a.product.language", "de_DE"},
          {"a.product.islanguagedownloaded", "1"},
          {"a.product.package.name", "StudioLang"},
          {"a.product.package.kpx", "studio_de.kpx"}}},
        {"wp.solution.over.error", {{"a.solution", "Free disk space"}}},
    };
    EXPECT_EQ(EventsOfSession(sdktest::EventFilePath(session)), expected);

    EXPECT_EQ(ReadFileBytes(folder + L"\\device-id.txt"), "example-device");

    const std::wstring cdnW = Wide(cdn), mirrorW = Wide(mirror);
    const std::vector<std::wstring> expectedLog = {
        LogLine({L"Start: Initialize VKT"}),
        LogLine({L"SETUP", L"a.setup", L"0"}),
        LogLine({L"WayPoint created"}),
        LogLine({L"End: VKT Initialization Succeeded"}),
        LogLine({L"SETUP", L"a.setup.mode", L"silent"}),
        LogLine({L"SETUP", L"a.setup.attempt", L"1"}),
        LogLine({L"wpPageInit", L"Welcome"}),
        LogLine({L"wpButtonClicked", L"Next", L"Push", L"Unchecked"}),
        LogLine({L"wpPageDestroy", L"Welcome"}),
        LogLine({L"wpPageInit", L"Options"}),
        LogLine({L"wpButtonClicked", L"Desktop shortcut", L"Check", L"Checked"}),
        LogLine({L"wpComboBoxChanged", L"Product language", L"Deutsch"}),
        LogLine({L"wpPageDestroy", L"Options"}),
        LogLine({L"DownloadBegin", cdnW}),
        LogLine({L"DownloadPause", cdnW}),
        LogLine({L"DownloadResume", cdnW}),
        LogLine({L"DownloadError", cdnW, L"Connection reset"}),
        LogLine({L"DownloadRetry", cdnW, L"1", L"Akamai", L"failed"}),
        LogLine({L"DownloadFallback", cdnW}),
        LogLine({L"DownloadBegin", mirrorW}),
        LogLine({L"DownloadEnd", mirrorW}),
        LogLine({L"InstallBegin", L"Studio"}),
        LogLine({L"AddFeature", L"Studio", L"Core", L"1"}),
        LogLine({L"AddLang", L"Studio", L"de_DE", L"1", L"StudioLang", L"studio_de.kpx"}),
        LogLine({L"InstallEnd", L"Studio"}),
        LogLine({L"InstallBegin", L"Browser"}),
        LogLine({L"InstallError", L"Browser"}),
        LogLine({L"wp.solution.over.error", L"a.solution", L"Free disk space"}),
        LogLine({L"Destroy"}),
        LogLine({L"CommitSetupWaypoint"}),
        LogLine({L"CommitProducts()"}),
        LogLine({L"CommitSolutionOverErrorWaypoint"}),
    };
    EXPECT_EQ(LogLines(scratch.TempFolder()), expectedLog);
}

TEST_F(NsisInstallerTest, FailsCleanlyWhenAShippedFileIsMissing) {
    // Without libgcc beside it the library cannot load; the installer sees a
    // failed LoadLibraryExW instead of crashing.
    ASSERT_TRUE(DeleteFileW((folder + L"\\libgcc_s_dw2-1.dll").c_str()));
    EXPECT_EQ(RunInstaller(folder, scratch.Root()), 2u);
    EXPECT_FALSE(FileExists(sdktest::DataFolder() + L"\\sessions.jsonl"));
}
