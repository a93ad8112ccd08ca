// LoadInstallerConfig: the path it hands the bridge, the order of the
// getters, the bytes it keeps, and what it keeps when there is no file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstallerConfig.h"
#include "KPXBridgeTesting.h"
#include "ScratchEnvironment.h"
#include "UnusableConfigs.h"

namespace {

using Journal = std::vector<std::wstring>;

class InstallerConfigLoad : public ::testing::Test {
protected:
    std::wstring ConfigPath() const { return env_.WorkFolder() + L"\\kpxconfig.xml"; }
    // Runs after the test body, so each config local is gone by then; a count above zero means a
    // load left its bridge object alive, also on the paths where the file could not be used.
    void TearDown() override { EXPECT_EQ(KpxTesting::LiveConfigs(), 0) << "the BridgeConfig is deleted"; }

    ScratchEnvironment env_;  // the current directory is its work folder
};

TEST_F(InstallerConfigLoad, ReadsTheCurrentDirectorysFileWithTheGettersInOrder) {
    env_.WriteFile(ConfigPath(),
                   "<kpxconfig><value1>One</value1><value2>Tw\xC3\xB6</value2><value3>\xE6\x97\xA5</value3>"
                   "<value4></value4><value5> five </value5></kpxconfig>");
    KpxTesting::ClearJournal();

    const InstallerConfig config;  // the constructor loads

    // The whole journal is compared, so an extra, missing or reordered getter fails: value4 is
    // read second and value2 fourth. The differing texts below then show that each value still
    // lands in its own field.
    EXPECT_EQ(KpxTesting::Journal(),
              (Journal{L"getKpxApiObject", L"openConfig " + ConfigPath(), L"getValue1", L"getValue4",
                       L"getValue3", L"getValue2", L"getValue5", L"~BridgeConfig"}));
    EXPECT_EQ(config.configValue1, "One");
    EXPECT_EQ(config.configValue2, "Tw\xC3\xB6");
    EXPECT_EQ(config.configValue3, "\xE6\x97\xA5");
    EXPECT_EQ(config.configValue4, "");
    EXPECT_EQ(config.configValue5, " five ");
}

TEST_F(InstallerConfigLoad, LoadingAgainReplacesTheValues) {
    InstallerConfig config;
    env_.WriteFile(ConfigPath(),
                   "<kpxconfig><value1>a</value1><value2>b</value2><value3>c</value3>"
                   "<value4>d</value4><value5>e</value5></kpxconfig>");
    // Tells replacing from keeping or appending: a kept value would give "abstalede" below, an
    // appended one "abstalecde".
    config.configValue3 = "stale";
    LoadInstallerConfig(config);
    EXPECT_EQ(config.configValue1 + config.configValue2 + config.configValue3 + config.configValue4 +
                  config.configValue5,
              "abcde");
}

TEST_F(InstallerConfigLoad, KeepsFiveEmptyValuesWithoutAUsableFile) {
    for (const auto& c : UnusableConfigs()) {
        SCOPED_TRACE(c.name);
        // Each case starts without the previous one's file; a case that writes nothing would
        // otherwise load that file.
        DeleteFileW(ConfigPath().c_str());
        if (c.write) env_.WriteFile(ConfigPath(), c.bytes);
        KpxTesting::ClearJournal();

        const InstallerConfig config;

        // The journal ends at openConfig, so no getter is called once opening has failed.
        EXPECT_EQ(KpxTesting::Journal(), (Journal{L"getKpxApiObject", L"openConfig " + ConfigPath()}));
        // The joined text is empty only if all five values are.
        EXPECT_EQ(config.configValue1 + config.configValue2 + config.configValue3 + config.configValue4 +
                      config.configValue5,
                  "");
    }
}

TEST_F(InstallerConfigLoad, ADriveRootGivesADoubledBackslash) {
    // A drive root keeps its trailing backslash as current directory, so adding "\kpxconfig.xml"
    // to "Z:\" yields two in a row.
    ASSERT_TRUE(SetCurrentDirectoryW(L"Z:\\"));  // the fixture restores the previous one
    KpxTesting::ClearJournal();

    const InstallerConfig config;

    const Journal journal = KpxTesting::Journal();
    // Guards the index below; entry 0 is getKpxApiObject, and whether the file opens does not
    // matter here.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[1], L"openConfig Z:\\\\kpxconfig.xml");
}

}  // namespace
