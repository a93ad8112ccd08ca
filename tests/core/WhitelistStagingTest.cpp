// Whitelist staging: the exact path texts, the values refused as leading
// outside the SDK's folder, and the copies made on disk.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CheckedFolderChain.h"
#include "KPXBridgeTesting.h"
#include "ScratchEnvironment.h"
#include "SessionFixture.h"
#include "TelemetryState.h"
#include "VKTUtil.h"
#include "WhitelistPath.h"
#include "WhitelistStaging.h"

namespace {

// Values for configValue1 to configValue5, in that order. Members left out of a braced list are
// empty strings, so {} means five empty values.
struct Values {
    std::string v1, v2, v3, v4, v5;
};

// A local record; its constructor reads the bridge in the test's current
// directory, which holds no configuration, and the values are then set.
InstallerConfig MakeConfig(const Values& values) {
    InstallerConfig config;
    config.configValue1 = values.v1;
    config.configValue2 = values.v2;
    config.configValue3 = values.v3;
    config.configValue4 = values.v4;
    config.configValue5 = values.v5;
    return config;
}

// These are pure text checks that touch no disk. Empty values keep their separators: "", "b", "",
// "d" gives \b\\d, and four empty values give three backslashes.
TEST(WhitelistPath, ComposesTheFolderAndDestinationTexts) {
    const std::wstring roaming = L"C:\\Users\\user\\AppData\\Roaming";
    const struct {
        const char* name;
        Values values;
        std::wstring folder;
    } cases[] = {
        {"four values", {"P1", "P2", "P3", "P4", "P5"}, roaming + L"/Kestrova/VKTSDK/P1\\P2\\P3\\P4"},
        {"all empty", {}, roaming + L"/Kestrova/VKTSDK/\\\\\\"},
        {"configValue5 is never a level",
         {"a", "b", "c", "d", "FIFTH\\x"},
         roaming + L"/Kestrova/VKTSDK/a\\b\\c\\d"},
        {"some empty", {"", "b", "", "d", ""}, roaming + L"/Kestrova/VKTSDK/\\b\\\\d"},
        // One character per byte, the same value; UTF-8 is not decoded.
        {"bytes above 127",
         {"\xE9", "\xC3\xBC", "\xFF", "\x80", ""},
         roaming + L"/Kestrova/VKTSDK/\u00E9\\\u00C3\u00BC\\\u00FF\\\u0080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WhitelistStagingFolder(roaming, MakeConfig(c.values)), c.folder);
    }
    // The file name is joined with a forward slash, so the finished path mixes both separators.
    // Windows accepts either.
    EXPECT_EQ(WhitelistDestination(cases[0].folder, L"whitelist.xml"),
              L"C:\\Users\\user\\AppData\\Roaming/Kestrova/VKTSDK/P1\\P2\\P3\\P4/whitelist.xml");
}

// A value is judged level by level, split at both kinds of slash: a/b\c passes while a\..\b does
// not. Windows drops trailing dots and spaces from a name, so ".. " is as dangerous as "..". Bytes
// from 0x80 up have to pass, though they are negative where char is signed and could be taken for
// control characters.
TEST(WhitelistPath, RefusesValuesThatCouldLeadOutsideTheFolder) {
    const struct {
        std::string value;
        // The last row gives its length because a plain literal would end at the zero byte and
        // test only "a".
        bool contained;
    } cases[] = {
        {"P1", true},     {"", true},         {".", true},         {"a.b", true},
        {"..a", true},    {"a..", true},      {". .", true},       {" ..", true},
        {"a/b\\c", true}, {"\xE9\xFF", true}, {"\x80\x9F", true},  {"..", false},
        {"...", false},   {".. ", false},     {"a\\..\\b", false}, {"a/..", false},
        {"../x", false},  {"C:", false},      {"a:b", false},      {"x\ny", false},
        {"\t", false},    {"\x1F", false},    {"\x7F", false},     {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        EXPECT_EQ(IsContainedStagingValue(c.value), c.contained);
    }
    // A single bad value among the first four is enough to refuse the whole set.
    EXPECT_FALSE(StagingValuesAreContained(MakeConfig({"a", "b", "c", "..", ""})));
    EXPECT_TRUE(StagingValuesAreContained(MakeConfig({"a", "b", "c", "d", "..:\n"})))
        << "configValue5 is no level";
}

// Points the state record's values and the application-data folder at
// scratch ones, and restores the values at the end.
class WhitelistStaging : public ::testing::Test {
protected:
    WhitelistStaging() : saved_(TelemetryState.config) {}
    // Runs before env_ is destroyed, so the shared record is restored whatever the test did to it.
    ~WhitelistStaging() override { TelemetryState.config = saved_; }

    void SetValues(const Values& values) { TelemetryState.config = MakeConfig(values); }
    // The file is called list.xml so that StagedCopies, which looks for whitelist.xml, does not
    // count the source as a copy.
    std::wstring Source(const std::string& bytes) const {
        return env_.WriteFile(env_.Root() + L"\\source\\list.xml", bytes);
    }
    // The file name is appended directly, so levels has to end with a backslash unless it is
    // empty.
    std::wstring Staged(const std::wstring& levels) const {
        return env_.AppDataFolder() + L"\\Kestrova\\VKTSDK\\" + levels + L"whitelist.xml";
    }
    // Every file named whitelist.xml under the scratch root.
    std::vector<std::filesystem::path> StagedCopies() const {
        // The search covers the whole scratch root and not only the SDK's folder, so a copy that
        // landed elsewhere below the root is found too.
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(env_.Root())) {
            if (entry.path().filename() == L"whitelist.xml") found.push_back(entry.path());
        }
        return found;
    }

    ScratchEnvironment env_;
    InstallerConfig saved_;
};

TEST_F(WhitelistStaging, CopiesIntoTheFolderOfTheFourValuesOnAFreshProfile) {
    // Confirms that no folder exists yet, so staging has to create the whole chain of levels
    // itself.
    ASSERT_FALSE(FileExists(env_.AppDataFolder() + L"\\Kestrova"));
    SetValues({"P1", "P2", "P3", "P4", "P5"});

    // The temporary string from Source lives until the end of the full expression, so the pointer
    // stays valid during the call.
    EXPECT_TRUE(StageWhitelist(Source("<whitelist/>").c_str()));

    EXPECT_EQ(ReadFileBytes(Staged(L"P1\\P2\\P3\\P4\\")), "<whitelist/>");
    EXPECT_EQ(StagedCopies().size(), 1u) << "configValue5 names no folder";
}

// The composed text and the folder on disk can differ, because Windows collapses repeated
// separators and resolves a dot level. Four empty values thus stage directly into VKTSDK, and
// "a/b", "c\d", "e", "f" make six nested folders.
TEST_F(WhitelistStaging, StagesUnusualButContainedValues) {
    const struct {
        const char* name;
        Values values;
        std::wstring levels;  // where the copy lands below Kestrova\VKTSDK
    } cases[] = {
        {"all empty", {}, L""},
        {"byte above 127", {"\xE9", "b", "c", "d", ""}, L"\u00E9\\b\\c\\d\\"},
        {"a dot level", {".", "b", "c", "d", ""}, L"b\\c\\d\\"},
        {"separators inside a value", {"a/b", "c\\d", "e", "f", ""}, L"a\\b\\c\\d\\e\\f\\"},
        {"dots inside a name", {"..a", "b", "c", "d", ""}, L"..a\\b\\c\\d\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetValues(c.values);
        // Each case writes its own name into the file, so a copy left by an earlier case cannot
        // pass for the current one.
        const std::string bytes = std::string("<whitelist>") + c.name + "</whitelist>";
        EXPECT_TRUE(StageWhitelist(Source(bytes).c_str()));
        EXPECT_EQ(ReadFileBytes(Staged(c.levels)), bytes);
    }
}

TEST_F(WhitelistStaging, ReplacesAnExistingCopy) {
    SetValues({"P1", "P2", "P3", "P4", ""});
    ASSERT_TRUE(StageWhitelist(Source("first").c_str()));
    ASSERT_EQ(ReadFileBytes(Staged(L"P1\\P2\\P3\\P4\\")), "first");

    // The second text differs in length and content, so a skipped copy or a mere append would
    // show.
    EXPECT_TRUE(StageWhitelist(Source("second, longer").c_str()));
    EXPECT_EQ(ReadFileBytes(Staged(L"P1\\P2\\P3\\P4\\")), "second, longer");
}

TEST_F(WhitelistStaging, FailsWithoutAReadableSource) {
    SetValues({"P1", "P2", "P3", "P4", ""});
    // A null source has to be refused before any folder is created, which the next check confirms.
    EXPECT_FALSE(StageWhitelist(nullptr));
    EXPECT_FALSE(FileExists(env_.AppDataFolder() + L"\\Kestrova")) << "nothing made for a null source";

    EXPECT_FALSE(StageWhitelist((env_.Root() + L"\\missing.xml").c_str()));

    const std::wstring source = Source("<whitelist/>");
    // Share mode 0 keeps every other open out while this handle lives, so the source exists but
    // cannot be read.
    HANDLE locked = CreateFileW(source.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(StageWhitelist(source.c_str()));
    // Closed before the fixture ends, since an open handle without sharing would keep the scratch
    // folder from being removed.
    CloseHandle(locked);

    // Covers all three failures at once: none may leave even a partial copy behind.
    EXPECT_TRUE(StagedCopies().empty());
}

// The values are checked before anything is created, so a refusal leaves neither a folder nor a
// file.
TEST_F(WhitelistStaging, RefusesTraversalValuesAndCreatesNoFolder) {
    // In the second case six steps up from Kestrova\VKTSDK\a\b\c undo c, b, a, VKTSDK, Kestrova
    // and the application-data folder itself, which would put the copy outside it.
    const Values cases[] = {
        {"..", "..", "..", "..", ""},         {"a", "b", "c", "..\\..\\..\\..\\..\\..", ""},
        {"a/../../../..", "b", "c", "d", ""}, {"a", "C:", "c", "d", ""},
        {"a", "b", "c\nd", "d", ""},          {"a", "b", "c", ".. ", ""},
    };
    const std::wstring source = Source("<whitelist/>");
    for (const Values& values : cases) {
        SCOPED_TRACE(testing::PrintToString(values.v1 + "|" + values.v2 + "|" + values.v3 + "|" + values.v4));
        SetValues(values);
        EXPECT_FALSE(StageWhitelist(source.c_str()));
        // Checked after each case, so a folder created by one refused set cannot be blamed on a
        // later one.
        EXPECT_FALSE(FileExists(env_.AppDataFolder() + L"\\Kestrova"));
        EXPECT_TRUE(StagedCopies().empty());
    }
    // The scratch root holds only what the fixture and the source made.
    for (const auto& entry : std::filesystem::directory_iterator(env_.Root())) {
        // Looks for stray entries of any name, which the search for whitelist.xml would miss.
        const std::wstring name = entry.path().filename().wstring();
        EXPECT_TRUE(name == L"temp" || name == L"appdata" || name == L"work" || name == L"source")
            << Utf8(name);
    }
}

// The levels the installer's values name, below the application-data folder.
const wchar_t* const kLevels[] = {L"Kestrova", L"VKTSDK", L"ExampleInstaller", L"3.2.1", L"Stable", L"de-DE"};

// A run of Initialize whose values name folders an earlier installer made.
class StagingIntoEarlierFolders : public SessionTest {
protected:
    StagingIntoEarlierFolders() : saved_(TelemetryState.config) {
        TelemetryState.config = MakeConfig({"ExampleInstaller", "3.2.1", "Stable", "de-DE", ""});
    }
    ~StagingIntoEarlierFolders() override { TelemetryState.config = saved_; }

    InstallerConfig saved_;
};

// Folder names are compared as the file system compares them: an earlier
// installer's levels, spelt in another case, are the same folders, and the
// copy goes into them rather than being refused as leading elsewhere.
TEST_F(StagingIntoEarlierFolders, LevelsSpeltInAnotherCaseAreStagedInto) {
    const struct {
        const char* name;
        std::wstring existing;  // below the application-data folder
    } cases[] = {
        {"all lower case", L"kestrova\\vktsdk\\exampleinstaller\\3.2.1\\stable\\de-de"},
        {"the installer's levels upper case", L"Kestrova\\VKTSDK\\EXAMPLEINSTALLER\\3.2.1\\STABLE\\DE-DE"},
        {"only the deepest level", L"Kestrova\\VKTSDK\\ExampleInstaller\\3.2.1\\Stable\\de-de"},
        {"only the SDK's levels", L"KESTROVA\\vktsdk"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring appData = scratch.Root() + L"\\appdata-" + std::to_wstring(index++);
        std::filesystem::create_directories(appData + L"\\" + c.existing);
        scratch.SetAppDataFolder(appData);

        EXPECT_TRUE(VKTUtil::Initialize(whitelist.c_str(), true));
        VKTUtil::Destroy();

        for (const std::wstring& line : Log()) {
            EXPECT_NE(line.rfind(L"Whitelist not staged;", 0), 0u) << Utf8(line);
            EXPECT_EQ(line.find(L"Initialization Failed"), std::wstring::npos) << Utf8(line);
        }
        // One folder per level, each earlier spelling kept, and the copy in the deepest.
        std::vector<std::wstring> expected;
        std::wstring path;
        const std::vector<std::wstring> earlier = PathLevels(c.existing, 0);
        for (std::size_t level = 0; level < std::size(kLevels); ++level) {
            path += (level == 0 ? L"" : L"\\") + (level < earlier.size() ? earlier[level] : kLevels[level]);
            expected.push_back(path);
        }
        expected.push_back(path + L"\\whitelist.xml");
        // The SDK's own folders beside the installer's (its events, its locks) are left out.
        const auto sameText = [](const std::wstring& left, const std::wstring& right) {
            return CompareStringOrdinal(left.c_str(), -1, right.c_str(), -1, TRUE) == CSTR_EQUAL;
        };
        std::vector<std::wstring> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(appData)) {
            const std::wstring name = entry.path().wstring().substr(appData.size() + 1);
            if (std::count(name.begin(), name.end(), L'\\') < 2 ||
                sameText(name.substr(0, expected[2].size()), expected[2]))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(ReadFileBytes(appData + L"\\" + path + L"\\whitelist.xml"), "<whitelist/>");
    }
}

}  // namespace
