// Links planted in the temporary and application-data folders, as another
// process of the installer's user could plant them, before a run that the
// installer makes elevated. Whatever a link points at stays byte for byte as
// it was, nothing is created under a link's target, and the run goes on.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DiagnosticLog.h"
#include "LogReader.h"
#include "PlantedLink.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "TelemetryState.h"
#include "VKTUtil.h"
#include "WhitelistStaging.h"

namespace {

constexpr char kPrecious[] = "PRECIOUS SYSTEM FILE CONTENT";
const wchar_t kInitializeFailed[] = L"End: VKT Initialization Failed as whitelist.xml could not be copied.;";

// The staging levels below the application-data folder for the values set.
const wchar_t* const kLevels[] = {L"Kestrova", L"VKTSDK", L"ExampleInstaller", L"3.2.1", L"Stable", L"de-DE"};

std::vector<std::wstring> NamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        names.push_back(entry.path().wstring());
    }
    return names;
}

// The whole file is its own only name: one link and no reparse point.
bool IsPlainFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool read = GetFileInformationByHandle(file, &info) != FALSE;
    wchar_t final[1024] = {};
    const DWORD length = GetFinalPathNameByHandleW(file, final, 1024, 0);
    CloseHandle(file);
    const std::wstring finalPath(final, length < 1024 ? length : 0);
    return read && info.nNumberOfLinks == 1 && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
           finalPath.size() >= path.size() &&
           CompareStringOrdinal(finalPath.c_str() + finalPath.size() - path.size(), -1, path.c_str(), -1,
                                TRUE) == CSTR_EQUAL;
}

class PlantedLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CanPlantUnixLinks()) GTEST_SKIP() << "needs Wine's Unix ln to plant a symbolic link";
        sdktest::Reset();
        saved_ = TelemetryState.config;
        TelemetryState.config.configValue1 = "ExampleInstaller";
        TelemetryState.config.configValue2 = "3.2.1";
        TelemetryState.config.configValue3 = "Stable";
        TelemetryState.config.configValue4 = "de-DE";
        whitelist_ = scratch_.WriteFile(L"installer\\whitelist.xml", "<whitelist/>");
        precious_ = scratch_.WriteFile(L"system\\precious.dat", kPrecious);
        elsewhere_ = scratch_.Root() + L"\\elsewhere";
        ASSERT_TRUE(CreateDirectoryW(elsewhere_.c_str(), nullptr));
    }
    void TearDown() override {
        CloseSetupLog();
        TelemetryState.loggingEnabled = false;
        TelemetryState.DropWaypoints();
        TelemetryState.sessionId.SetString("");
        TelemetryState.config = saved_;
        sdktest::Reset();
    }

    // The temporary or application-data folder moved by its owner behind a
    // link, to a folder "moved" with a "Temp" folder inside.
    std::unique_ptr<LinkedFolder> MoveBehindALink() const {
        auto linked =
            std::make_unique<LinkedFolder>(scratch_.Root() + L"\\linked", scratch_.Root() + L"\\moved");
        CreateDirectoryW((linked->Target() + L"\\Temp").c_str(), nullptr);
        return linked;
    }

    // The folder of the first `depth` staging levels.
    std::wstring StagingLevel(std::size_t depth) const {
        std::wstring path = scratch_.AppDataFolder();
        for (std::size_t level = 0; level < depth; ++level) path += std::wstring(L"\\") + kLevels[level];
        return path;
    }
    std::wstring StagedCopy() const { return StagingLevel(std::size(kLevels)) + L"\\whitelist.xml"; }

    // What a link may point at: unchanged, and nothing made in the folder.
    void ExpectTargetsUntouched() const {
        EXPECT_EQ(ReadFileBytes(precious_), kPrecious);
        EXPECT_TRUE(NamesIn(elsewhere_).empty()) << Utf8(NamesIn(elsewhere_).front());
        EXPECT_EQ(NamesIn(scratch_.Root() + L"\\system").size(), 1u);
    }

    // One run as an installer makes it; true when the page event reached the SDK.
    bool RunWithOnePage(bool& initialized) {
        sdktest::ClearJournal();
        initialized = VKTUtil::Initialize(whitelist_.c_str(), true);
        VKTUtil::wpPageInit(L"Welcome");
        VKTUtil::Destroy();
        for (const auto& event : TrackedEvents()) {
            if (event.name() == "wp.page") return true;
        }
        return false;
    }

    ScratchEnvironment scratch_;
    InstallerConfig saved_;
    std::wstring whitelist_, precious_, elsewhere_;
};

// In a plain temporary folder and in one its owner moved behind a link.
TEST_F(PlantedLinkTest, ALinkAtTheLogsNameIsNeitherEmptiedNorWrittenAndTheRunGoesOn) {
    const auto linked = MoveBehindALink();
    ASSERT_TRUE(linked->planted());
    const struct {
        const char* what;
        std::wstring temp;    // as %TEMP% names it
        std::wstring folder;  // where it leads
    } folders[] = {
        {"plain", scratch_.TempFolder(), scratch_.TempFolder()},
        {"behind a link", linked->Link() + L"\\Temp", linked->Target() + L"\\Temp"},
    };
    for (const auto& folder : folders) {
        scratch_.SetTempFolder(folder.temp);
        const std::wstring log = folder.folder + L"\\Setup_VKT.log";
        for (const LinkKind kind : {LinkKind::FileSymbolic, LinkKind::FileHard, LinkKind::Folder}) {
            SCOPED_TRACE(std::string(folder.what) + " temporary folder, " + LinkKindName(kind));
            ASSERT_TRUE(PlantLink(kind, precious_, elsewhere_, log));

            bool initialized = false;
            EXPECT_TRUE(RunWithOnePage(initialized)) << "events reach the SDK without a log";
            EXPECT_TRUE(initialized);
            ExpectTargetsUntouched();
            // The link is left in place: deleting through it could delete its target.
            EXPECT_NE(GetFileAttributesW(log.c_str()), INVALID_FILE_ATTRIBUTES);

            ASSERT_TRUE(RemovePlantedLink(log));
        }
    }
}

// The owner moved the temporary folder, or a folder above it, behind a link
// (to a second disk, or with the profile): the log is made where the folder
// leads, as a plain file of its own.
TEST_F(PlantedLinkTest, ATemporaryFolderBehindItsOwnersLinkGetsItsLogWhereItLeads) {
    const auto linked = MoveBehindALink();
    ASSERT_TRUE(linked->planted());
    const struct {
        const char* what;
        std::wstring temp;
        std::wstring folder;
    } cases[] = {
        {"the folder is the link", linked->Link(), linked->Target()},
        {"a link above the folder", linked->Link() + L"\\Temp\\", linked->Target() + L"\\Temp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_.SetTempFolder(c.temp);
        bool initialized = false;
        EXPECT_TRUE(RunWithOnePage(initialized));
        EXPECT_TRUE(initialized);
        const std::wstring log = c.folder + L"\\Setup_VKT.log";
        const auto lines = LogLines(c.folder);
        EXPECT_EQ(lines.empty() ? L"no log where the folder leads" : lines.front(),
                  L"Start: Initialize VKT;");
        EXPECT_NE(std::find(lines.begin(), lines.end(), L"wpPageInit;Welcome;"), lines.end());
        EXPECT_TRUE(IsPlainFile(log));
        ExpectTargetsUntouched();
        DeleteFileW(log.c_str());
    }
}

TEST_F(PlantedLinkTest, APlainLogLeftByAnEarlierRunIsEmptiedAndWritten) {
    const std::wstring log = scratch_.TempFolder() + L"Setup_VKT.log";
    scratch_.WriteFile(log, std::string(4096, 'x'));
    bool initialized = false;
    ASSERT_TRUE(RunWithOnePage(initialized));
    const auto lines = LogLines(scratch_.TempFolder());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), L"Start: Initialize VKT;");
    EXPECT_EQ(ReadFileBytes(log).find('x'), std::string::npos) << "nothing of the earlier file is left";
}

// The same plain folder spelt as %TEMP% may spell it: the check compares
// places, not spellings, and refuses none of these.
TEST_F(PlantedLinkTest, AnyPlainSpellingOfTheTemporaryFolderGetsItsLog) {
    const std::wstring folder = scratch_.TempFolder();
    wchar_t shortName[MAX_PATH] = {};
    const DWORD shortLength = GetShortPathNameW(folder.c_str(), shortName, MAX_PATH);
    ASSERT_GT(shortLength, 0u);
    ASSERT_LT(shortLength, static_cast<DWORD>(MAX_PATH));
    ASSERT_NE(std::wstring(shortName), folder) << "the scratch folder has no 8.3 name to try";
    std::wstring slashes = folder;
    std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
    std::wstring upper = folder;
    CharUpperW(upper.data());
    const std::wstring spellings[] = {shortName, slashes, upper, folder + L".\\", folder + L"..\\temp\\"};
    for (const std::wstring& spelling : spellings) {
        SCOPED_TRACE(Utf8(spelling));
        ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", spelling.c_str()));
        bool initialized = false;
        ASSERT_TRUE(RunWithOnePage(initialized));
        const auto lines = LogLines(folder);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), L"Start: Initialize VKT;");
        ASSERT_TRUE(DeleteFileW((folder + L"Setup_VKT.log").c_str()));
    }
}

// A folder link, or a file link where a folder belongs, at each level: in a
// plain application-data folder and in one its owner moved behind a link.
TEST_F(PlantedLinkTest, AnyLinkAtAStagingLevelStopsStagingAndCreatesNothingThere) {
    const auto linked = MoveBehindALink();
    ASSERT_TRUE(linked->planted());
    for (const std::wstring& appData : {scratch_.AppDataFolder(), linked->Link()}) {
        scratch_.SetAppDataFolder(appData);
        for (std::size_t depth = 1; depth <= std::size(kLevels); ++depth) {
            for (const LinkKind kind : {LinkKind::Folder, LinkKind::FileSymbolic, LinkKind::FileHard}) {
                SCOPED_TRACE(Utf8(appData) + ", " + Utf8(kLevels[depth - 1]) + ", " + LinkKindName(kind));
                for (std::size_t level = 1; level < depth; ++level) {
                    CreateDirectoryW(StagingLevel(level).c_str(), nullptr);
                }
                ASSERT_TRUE(PlantLink(kind, precious_, elsewhere_, StagingLevel(depth)));

                const StagingOutcome outcome = StageWhitelistChecked(whitelist_.c_str());
                EXPECT_FALSE(outcome.staged);
                EXPECT_NE(outcome.refusal, PathRefusal::None);
                EXPECT_EQ(Utf8(outcome.refusedPath), Utf8(StagingLevel(depth)));
                ExpectTargetsUntouched();

                ASSERT_TRUE(RemovePlantedLink(StagingLevel(depth)));
            }
        }
    }
}

// A profile moved behind a link: the levels, made now on the first run and
// found on the second, lie where the application-data folder leads.
TEST_F(PlantedLinkTest, AnApplicationDataFolderBehindItsOwnersLinkGetsTheWhitelistStaged) {
    const auto linked = MoveBehindALink();
    ASSERT_TRUE(linked->planted());
    scratch_.SetAppDataFolder(linked->Link());
    std::wstring staged = linked->Target();
    for (const wchar_t* level : kLevels) staged += std::wstring(L"\\") + level;
    staged += L"\\whitelist.xml";
    for (const char* run : {"levels made", "levels found"}) {
        SCOPED_TRACE(run);
        bool initialized = false;
        EXPECT_TRUE(RunWithOnePage(initialized));
        EXPECT_TRUE(initialized);
        EXPECT_EQ(ReadFileBytes(staged), "<whitelist/>");
        EXPECT_TRUE(IsPlainFile(staged));
        ExpectTargetsUntouched();
    }
}

TEST_F(PlantedLinkTest, AFileLinkAtTheStagedNameIsReplacedAndItsTargetKept) {
    for (const LinkKind kind : {LinkKind::FileSymbolic, LinkKind::FileHard}) {
        SCOPED_TRACE(LinkKindName(kind));
        ASSERT_TRUE(StageWhitelist(whitelist_.c_str())) << "the folders, made plain";
        ASSERT_TRUE(DeleteFileW(StagedCopy().c_str())) << "a plain copy, deleted by the test";
        ASSERT_TRUE(PlantLink(kind, precious_, elsewhere_, StagedCopy()));

        EXPECT_TRUE(StageWhitelist(whitelist_.c_str()));
        ExpectTargetsUntouched();
        EXPECT_EQ(ReadFileBytes(StagedCopy()), "<whitelist/>");
        EXPECT_TRUE(IsPlainFile(StagedCopy())) << "the copy is a file of its own now";
        EXPECT_EQ(NamesIn(StagingLevel(std::size(kLevels))).size(), 1u) << "no fresh copy is left behind";
    }
}

TEST_F(PlantedLinkTest, AFolderLinkAtTheStagedNameIsNotWrittenThrough) {
    ASSERT_TRUE(StageWhitelist(whitelist_.c_str()));
    ASSERT_TRUE(DeleteFileW(StagedCopy().c_str()));
    ASSERT_TRUE(PlantSymbolicLink(elsewhere_, StagedCopy()));

    StageWhitelist(whitelist_.c_str());
    ExpectTargetsUntouched();
    EXPECT_LE(NamesIn(StagingLevel(std::size(kLevels))).size(), 1u) << "no fresh copy is left behind";
    ASSERT_TRUE(RemovePlantedLink(StagedCopy()));
}

TEST_F(PlantedLinkTest, AnInitializeRefusedAtALinkSaysWhichCheckAndTheRunGoesOn) {
    // The installer's own level, below the SDK's folder.
    CreateDirectoryW(StagingLevel(1).c_str(), nullptr);
    CreateDirectoryW(StagingLevel(2).c_str(), nullptr);
    ASSERT_TRUE(PlantSymbolicLink(elsewhere_, StagingLevel(3)));

    bool initialized = true;
    EXPECT_TRUE(RunWithOnePage(initialized)) << "events reach the SDK without a staged whitelist";
    EXPECT_FALSE(initialized);
    ExpectTargetsUntouched();

    const auto lines = LogLines(scratch_.TempFolder());
    const auto failed = std::find(lines.begin(), lines.end(), kInitializeFailed);
    ASSERT_NE(failed, lines.end());
    ASSERT_NE(failed, lines.begin());
    const std::wstring refusal = *(failed - 1);
    EXPECT_EQ(refusal.rfind(L"Whitelist not staged;", 0), 0u) << Utf8(refusal);
    EXPECT_NE(refusal.find(StagingLevel(3) + L";"), std::wstring::npos) << Utf8(refusal);
    ASSERT_TRUE(RemovePlantedLink(StagingLevel(3)));
}

}  // namespace
