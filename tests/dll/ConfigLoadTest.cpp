// Loading VKTUtil.dll for real: its static construction reads the current
// directory's "kpxconfig.xml" through the bridge. This executable imports the
// same KPXBridge.dll, so the bridge's journal shows what the library asked.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "KPXBridgeTesting.h"
#include "ScratchEnvironment.h"
#include "UnusableConfigs.h"

namespace {

using Journal = std::vector<std::wstring>;

// Holds one LoadLibraryW reference for the length of a scope. Copying is deleted because two
// copies would each call FreeLibrary for the one load.
class LoadedLibrary {
public:
    // Members are initialised in declaration order, so the load runs before GetLastError reads its
    // code; module_ must stay declared ahead of error_. Error() tells something only when Loaded()
    // is false.
    LoadedLibrary() : module_(LoadLibraryW((BinaryFolder() + L"VKTUtil.dll").c_str())), error_(GetLastError()) {}
    ~LoadedLibrary() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool Loaded() const { return module_ != nullptr; }
    DWORD Error() const { return error_; }

private:
    HMODULE module_;
    DWORD error_;
};

const char kConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kpxconfig>\n  <value1>Installer</value1>\n"
    "  <value2>2.1</value2>\n  <value3>Stable</value3>\n  <value4>en-US</value4>\n"
    "  <value5>\xC3\xA9</value5>\n</kpxconfig>\n";

TEST(ConfigLoad, LoadingReadsTheCurrentDirectorysFileOnce) {
    ScratchEnvironment env;
    const std::wstring path = env.WriteFile(env.WorkFolder() + L"\\kpxconfig.xml", kConfig);
    KpxTesting::ClearJournal();
    {
        LoadedLibrary library;
        ASSERT_TRUE(library.Loaded()) << "error " << library.Error();

        // The whole journal is compared, so order counts: the values are read as 1, 4, 3, 2, 5.
        // "~BridgeConfig" as the last entry shows the configuration is released before
        // LoadLibraryW returns.
        EXPECT_EQ(KpxTesting::Journal(),
                  (Journal{L"getKpxApiObject", L"openConfig " + path, L"getValue1", L"getValue4",
                           L"getValue3", L"getValue2", L"getValue5", L"~BridgeConfig"}));
        EXPECT_EQ(KpxTesting::LiveConfigs(), 0);
    }
    // Unloading reads nothing more; the next load reads the file again.
    const Journal firstLoad = KpxTesting::Journal();
    // These are the eight entries checked above, now read after the inner scope has freed the
    // library; a call made while unloading would be a ninth.
    EXPECT_EQ(firstLoad.size(), 8u);
    KpxTesting::ClearJournal();
    LoadedLibrary again;
    ASSERT_TRUE(again.Loaded());
    EXPECT_EQ(KpxTesting::Journal(), firstLoad);
}

// With an unusable file the journal stops at openConfig: no value is asked for and no
// configuration is destroyed. Cases with c.write false leave the file absent. The library is
// declared after env, so it is freed first at the end of each round.
TEST(ConfigLoad, LoadsWithoutAUsableFile) {
    for (const auto& c : UnusableConfigs()) {
        SCOPED_TRACE(c.name);
        ScratchEnvironment env;
        const std::wstring path = env.WorkFolder() + L"\\kpxconfig.xml";
        if (c.write) env.WriteFile(path, c.bytes);
        KpxTesting::ClearJournal();

        LoadedLibrary library;
        ASSERT_TRUE(library.Loaded()) << "error " << library.Error();
        EXPECT_EQ(KpxTesting::Journal(), (Journal{L"getKpxApiObject", L"openConfig " + path}));
        EXPECT_EQ(KpxTesting::LiveConfigs(), 0);
    }
}

}  // namespace
