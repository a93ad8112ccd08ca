// VKTUtil.dll loaded with hostile "kpxconfig.xml" files, as an installer
// would meet them: current directory at the file's folder, LoadLibraryW,
// Initialize, Destroy, FreeLibrary. The bridge reads the file under the
// loader lock, so a hang or a crash there is a failed load of the installer.
// Each load must succeed, and the SDK must receive the file's exact values or
// five empty ones.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ConfigCorpus.h"
#include "DllExports.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "Watchdog.h"

namespace {

// The five values the library handed to the SDK's Initialize.
ConfigValueSet ValuesGivenToTheSdk(const ConfigCase& c) {
    const auto calls = CallsOf("Initialize");
    if (calls.size() != 1 || calls.front().args.size() < 5) {
        ADD_FAILURE() << c.name << ": the SDK's Initialize was called " << calls.size() << " times";
        return {};
    }
    const auto& args = calls.front().args;
    return {args[0], args[1], args[2], args[3], args[4]};
}

void LoadInitializeDestroyUnload(const ConfigCase& c, const ScratchEnvironment& env) {
    env.WriteFile(env.WorkFolder() + L"\\kpxconfig.xml", c.bytes);
    const std::wstring whitelist = env.WriteFile(env.Root() + L"\\whitelist.xml", "<whitelist/>");
    sdktest::Reset();

    const HMODULE module = LoadLibraryW((BinaryFolder() + L"VKTUtil.dll").c_str());
    ASSERT_NE(module, nullptr) << c.name << ": LoadLibraryW failed with " << GetLastError();
    const auto initialize =
        ExportAs<bool (*)(const wchar_t*, bool)>(module, "VKTUtil::Initialize(wchar_t const*, bool)");
    const auto destroy = ExportAs<void (*)()>(module, "VKTUtil::Destroy()");
    if (initialize != nullptr && destroy != nullptr) {
        // Its result says whether the whitelist could be staged, which
        // depends on the values; the SDK receives them either way.
        initialize(whitelist.c_str(), false);
        const ConfigValueSet given = ValuesGivenToTheSdk(c);
        const bool exact = c.Matches(given);
        const bool empty = given == ConfigValueSet{};
        switch (c.verdict) {
            case ConfigVerdict::Values:
                EXPECT_TRUE(exact) << c.name << ": the SDK did not receive the file's values";
                break;
            case ConfigVerdict::Refused:
                EXPECT_TRUE(empty) << c.name << ": the SDK received values from an unusable file";
                break;
            case ConfigVerdict::ValuesOrRefused:
                EXPECT_TRUE(exact || empty) << c.name << ": the SDK received other values";
                break;
        }
        destroy();
    } else {
        ADD_FAILURE() << "Initialize or Destroy is not exported";
    }
    EXPECT_TRUE(FreeLibrary(module)) << c.name;
    sdktest::Reset();
}

TEST(HostileConfigLoad, TheLibraryLoadsWithExactValuesOrNone) {
    ScratchEnvironment env;
    std::vector<ConfigCase> cases = HostileConfigFiles();
    // A sample of the reader's fuzz corpus: each load costs far more than a
    // read, and the bridge's own tests run the whole corpus.
    const std::vector<ConfigCase> corpus = ConfigCorpus(20261222, 2000);
    for (std::size_t i = 0; i < corpus.size(); i += 5) cases.push_back(corpus[i]);

    Watchdog watchdog(std::chrono::seconds(10));
    for (const ConfigCase& c : cases) {
        watchdog.Enter(c.name);
        LoadInitializeDestroyUnload(c, env);
        if (HasFailure()) break;
    }
}

}  // namespace
