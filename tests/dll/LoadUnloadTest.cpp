// VKTUtil.dll loaded and unloaded for real, called through its exports as an
// installer that uses LoadLibraryW would. This executable shares the SDK and
// bridge stand-ins with the library, so their journals see its calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ChildProcess.h"
#include "DllExports.h"
#include "KPXBridgeTesting.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"

namespace {

namespace sdk = Kestrova::VKTDesktopSDK;

// Each test starts with empty journals and a whitelist file on disk, but with the library not yet
// loaded. The test calls Load() itself, so it can look at what loading alone does.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdktest::Reset();
        KpxTesting::ClearJournal();
        whitelist = scratch.WriteFile(L"whitelist.xml", "<whitelist/>");
    }
    void TearDown() override {
        // Frees the library only if the test left it loaded. This comes before the reset, so
        // whatever unloading leaves in the SDK journal is cleared too and can't reach the next
        // test.
        if (module) FreeLibrary(module);
        sdktest::Reset();
    }

    void Load() {
        module = LoadLibraryW((BinaryFolder() + L"VKTUtil.dll").c_str());
        ASSERT_NE(module, nullptr) << "LoadLibraryW failed with " << GetLastError();
    }
    // Clearing the handle keeps TearDown from freeing the same load a second time.
    void Unload() {
        ASSERT_TRUE(FreeLibrary(module));
        module = nullptr;
    }
    // Looks up an export by its demangled signature. A missing one is recorded as a failure but
    // null is still returned, so a test has to assert on the pointer before it calls through it.
    template <typename Function>
    Function Export(const std::string& signature) {
        Function function = ExportAs<Function>(module, signature);
        EXPECT_NE(function, nullptr) << signature;
        return function;
    }

    // Members outlive TearDown, so the library is already unloaded when the scratch environment is
    // destroyed.
    ScratchEnvironment scratch;
    std::wstring whitelist;
    HMODULE module = nullptr;
};

}  // namespace

TEST_F(LibraryTest, LoadingCallsTheBridgeOnceAndNothingOfTheSdk) {
    Load();
    const auto bridge = KpxTesting::Journal();
    EXPECT_EQ(std::count(bridge.begin(), bridge.end(), L"getKpxApiObject"), 1);
    // The entry carries the path after the name, so it is matched by prefix: rfind with position 0
    // can only match at the start of the text.
    EXPECT_EQ(std::count_if(bridge.begin(), bridge.end(),
                            [](const std::wstring& call) { return call.rfind(L"openConfig ", 0) == 0; }),
              1);
    EXPECT_TRUE(sdktest::Journal().empty());
}

// Builds a session that still holds something to send, then unloads without calling Destroy. The
// page and the setup attribute give the library state that its static destruction has to release
// quietly.
TEST_F(LibraryTest, UnloadingSendsNothingAndEndsNoSession) {
    Load();
    auto initialize = Export<bool (*)(const wchar_t*, bool)>("VKTUtil::Initialize(wchar_t const*, bool)");
    auto pageInit = Export<void (*)(const wchar_t*)>("VKTUtil::wpPageInit(wchar_t const*)");
    auto addSetup = Export<bool (*)(const wchar_t*, const wchar_t*)>(
        "VKTUtil::AddAttributeToSetup(wchar_t const*, wchar_t const*)");
    ASSERT_TRUE(initialize && pageInit && addSetup);
    ASSERT_TRUE(initialize(whitelist.c_str(), false));
    pageInit(L"Welcome");
    EXPECT_TRUE(addSetup(L"a.mode", L"silent"));
    const auto facetsHeld = sdktest::Live().facets;
    EXPECT_EQ(facetsHeld, 1);  // the setup waypoint
    // Drops the calls made while building the session, so the empty lists below speak of the
    // unload alone. The live object counts are read separately, through Live().
    sdktest::ClearJournal();

    Unload();
    EXPECT_TRUE(CallsOf("TrackEvent").empty());
    EXPECT_TRUE(CallsOf("UnInitialize").empty());
    EXPECT_EQ(sdktest::Live().facets, 0);  // released, not sent
    EXPECT_EQ(sdktest::Live().strings, 0);
}

TEST_F(LibraryTest, SdkExceptionReachesTheInstallerThroughTheLibrary) {
    Load();
    using Send = void (*)(const sdk::VKTString&, sdk::Facet::Component&, sdk::Facet::Core::Type,
                          sdk::Facet::Core::Scope);
    auto send = Export<Send>(
        "VKTUtil::SendComponentEvent(Kestrova::VKTDesktopSDK::VKTString const&, "
        "Kestrova::VKTDesktopSDK::Facet::Component&, Kestrova::VKTDesktopSDK::Facet::Core::Type, "
        "Kestrova::VKTDesktopSDK::Facet::Core::Scope)");
    ASSERT_NE(send, nullptr);
    sdk::Facet::Component component;
    sdk::VKTString session;
    // Counted after component and session exist, so the test's own objects are in both counts and
    // any difference comes from the failed send.
    const auto before = sdktest::Live();
    sdktest::FailNext("TrackEvent");
    try {
        send(session, component, static_cast<sdk::Facet::Core::Type>(9), static_cast<sdk::Facet::Core::Scope>(35));
        ADD_FAILURE() << "no exception reached the caller";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "injected fault in TrackEvent");
    }
    const auto after = sdktest::Live();
    EXPECT_EQ(after.facets, before.facets);
    EXPECT_EQ(after.jsonValues, before.jsonValues);
    EXPECT_EQ(after.strings, before.strings);
    sdktest::ClearJournal();
    // The same call with no fault injected: the earlier failure must not have stopped the library
    // from sending. The journal was just cleared, so exactly one event is expected.
    send(session, component, static_cast<sdk::Facet::Core::Type>(9), static_cast<sdk::Facet::Core::Scope>(35));
    EXPECT_EQ(TrackedEvents().size(), 1u);
}

// Checks the export table in three steps: a sample of signatures is present, every name belongs to
// VKTUtil, and the total is exact. The signatures are compared as demangled text, so a changed
// parameter type fails as well as a missing function.
TEST_F(LibraryTest, EveryInterfaceFunctionIsExported) {
    Load();
    const auto exported = ExportedSignatures(module);
    for (const char* signature : {"VKTUtil::Initialize(wchar_t const*, bool)", "VKTUtil::Destroy()",
                                  "VKTUtil::GetSessionId()", "VKTUtil::GetDeviceId()", "VKTUtil::OnCrash()",
                                  "VKTUtil::wpSetupPhase(VKTUtil::eSetupPhase, bool)",
                                  "VKTUtil::wpButtonClicked(wchar_t const*, VKTUtil::buttonType, bool)",
                                  "VKTUtil::DownloadFailEvent(wchar_t const*, wchar_t const*, unsigned long, bool)",
                                  "VKTUtil::AddNRData(wchar_t const*, wchar_t const*, int)"}) {
        EXPECT_NE(std::find(exported.begin(), exported.end(), signature), exported.end()) << signature;
    }
    // Only the interface: every export is a member of VKTUtil.
    for (const auto& name : exported) EXPECT_EQ(name.rfind("VKTUtil::", 0), 0u) << name;
    // Adding or removing an export means changing this number. It catches an extra VKTUtil member,
    // which the prefix check above would let through.
    EXPECT_EQ(exported.size(), 48u);
}
