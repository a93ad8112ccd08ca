// The bridge's journal: every call, in the order made, and each deletion.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KPXBridge.h"
#include "KPXBridgeTesting.h"
#include "ScratchEnvironment.h"

namespace {

using Journal = std::vector<std::wstring>;

const char kConfig[] =
    "<kpxconfig><value1>a</value1><value2>b</value2><value3>c</value3><value4>d</value4>"
    "<value5>e</value5></kpxconfig>";

TEST(BridgeJournal, RecordsEachCallInOrderAndTheDeletion) {
    ScratchEnvironment env;
    const std::wstring path = env.WriteFile(env.WorkFolder() + L"\\kpxconfig.xml", kConfig);
    // Drops whatever was recorded before, so that the comparison below can demand the exact list.
    KpxTesting::ClearJournal();

    BridgeConfig* config = KpxApiObject::getKpxApiObject().openConfig(path.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(KpxTesting::LiveConfigs(), 1);
    EXPECT_EQ(config->getValue5(), std::string("e"));
    EXPECT_EQ(config->getValue2(), std::string("b"));
    EXPECT_EQ(config->getValue2(), std::string("b"));
    // The test owns the configuration; deleting it adds the journal's last entry and brings the
    // live count back to 0.
    delete config;

    // Both reads of value2 must appear, so repeated calls are not merged. The LiveConfigs call in
    // between leaves no entry.
    EXPECT_EQ(KpxTesting::Journal(), (Journal{L"getKpxApiObject", L"openConfig " + path, L"getValue5",
                                              L"getValue2", L"getValue2", L"~BridgeConfig"}));
    EXPECT_EQ(KpxTesting::LiveConfigs(), 0);
}

// A failed open is still recorded, with a null path shown as "(null)", but no "~BridgeConfig"
// follows because no object was handed out.
TEST(BridgeJournal, RecordsAFailedOpenAndHandsOutNothing) {
    ScratchEnvironment env;
    const std::wstring path = env.WorkFolder() + L"\\kpxconfig.xml";
    KpxTesting::ClearJournal();

    // Keeping the reference means one getKpxApiObject entry for the two opens.
    KpxApiObject& bridge = KpxApiObject::getKpxApiObject();
    EXPECT_EQ(bridge.openConfig(path.c_str()), nullptr);
    EXPECT_EQ(bridge.openConfig(nullptr), nullptr);

    EXPECT_EQ(KpxTesting::Journal(),
              (Journal{L"getKpxApiObject", L"openConfig " + path, L"openConfig (null)"}));
    EXPECT_EQ(KpxTesting::LiveConfigs(), 0);

    KpxTesting::ClearJournal();
    EXPECT_TRUE(KpxTesting::Journal().empty());
}

TEST(BridgeJournal, GivesTheSameObjectEveryTime) {
    // Compares addresses, so an equal copy would not pass.
    EXPECT_EQ(&KpxApiObject::getKpxApiObject(), &KpxApiObject::getKpxApiObject());
}

}  // namespace
