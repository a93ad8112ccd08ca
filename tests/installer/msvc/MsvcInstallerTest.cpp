// VKTUtil.dll used as an installer built with MSVC uses it: loaded by full
// path with the hardened search flags, every export found by its MSVC
// decorated name and called through a pointer of its exact type, the session
// id taken as a VKTString returned by value, and an exception of the SDK
// caught by type after it crossed the library. Built in the MSVC ABI only.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "ChildProcess.h"
#include "LogReader.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "VKTUtil.h"

namespace {

using Text = const wchar_t*;
using VKTString = VKTUtil::VKTString;

// The pointer types an MSVC-built caller declares from the header. The
// static_asserts tie them to the header's own declarations where no overload
// makes the choice ambiguous.
using InitializeFn = bool (*)(Text, bool);
using VoidFn = void (*)();
using GetSessionIdFn = VKTString (*)();
using GetDeviceIdFn = Text (*)();
using SendComponentEventFn = void (*)(const VKTString&, VKTUtil::Component&, VKTUtil::Core::Type,
                                      VKTUtil::Core::Scope);
using NameTextFn = bool (*)(Text, Text);
using NameIntFn = bool (*)(Text, int);
using SetupPhaseFn = void (*)(VKTUtil::eSetupPhase, bool);
using TextFn = void (*)(Text);
using TwoTextsFn = void (*)(Text, Text);
using ButtonFn = void (*)(Text, VKTUtil::buttonType, bool);
using TextFlagFn = void (*)(Text, bool);
using TextIntFn = void (*)(Text, int);
using TwoTextsIntFn = void (*)(Text, Text, int);
using DownloadErrorFn = void (*)(Text, Text, unsigned long, bool);
using DownloadFailEventFn = void (*)(const wchar_t* const, const wchar_t* const, unsigned long, bool);
using DownloadRetryFn = void (*)(Text, Text, bool, bool);
using ProductTextsFn = bool (*)(Text, Text, Text);
using ProductIntFn = bool (*)(Text, Text, int);
using AddLangFn = bool (*)(Text, Text, int, Text, Text);

// Export casts to whatever type it is told, so a signature changed in the header would otherwise
// show only as a broken call at run time. These assertions stop the build instead.
static_assert(std::is_same_v<decltype(&VKTUtil::Initialize), InitializeFn>);
static_assert(std::is_same_v<decltype(&VKTUtil::Destroy), VoidFn>);
static_assert(std::is_same_v<decltype(&VKTUtil::GetSessionId), GetSessionIdFn>);
static_assert(std::is_same_v<decltype(&VKTUtil::GetDeviceId), GetDeviceIdFn>);
static_assert(std::is_same_v<decltype(&VKTUtil::SendComponentEvent), SendComponentEventFn>);
static_assert(std::is_same_v<decltype(&VKTUtil::wpSetupPhase), SetupPhaseFn>);
static_assert(std::is_same_v<decltype(&VKTUtil::wpButtonClicked), ButtonFn>);
static_assert(std::is_same_v<decltype(&VKTUtil::DownloadError), DownloadErrorFn>);
// A const on the parameter itself is not part of a function's type, so this is the same type as
// DownloadErrorFn. MSVC's decorated names do keep it: DownloadError contains PB_W0K_N where
// DownloadFailEvent contains QB_W0K_N, so the two cannot share one pattern.
static_assert(std::is_same_v<decltype(&VKTUtil::DownloadFailEvent), DownloadFailEventFn>);
static_assert(std::is_same_v<decltype(&VKTUtil::DownloadRetry), DownloadRetryFn>);
static_assert(std::is_same_v<decltype(&VKTUtil::AddLang), AddLangFn>);
// This alias and the next also serve the overloads of AddConfiguredProperty and AddNRData, which
// have no assertion. For those, the decorated name in the test must be matched with the right
// alias by hand.
static_assert(std::is_same_v<decltype(&VKTUtil::AddContent), ProductTextsFn>);
static_assert(std::is_same_v<decltype(&VKTUtil::AddFeature), ProductIntFn>);

// Looks for the library's own imports in its folder, then in the application folder, System32 and
// folders added by the process, but not in the current directory or on PATH. The first flag
// requires a full path in the LoadLibraryExW call.
constexpr DWORD kHardenedSearch = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
// 0x100 for the library's folder and 0x1000 for the default folders.
static_assert(kHardenedSearch == 0x1100);

// Loads the library into the test process itself, so the tests can read the SDK's journal directly
// and an exception can travel from the SDK through the library into a test body.
class MsvcInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both tests run in one process and share the journal. The full run expects exactly one
        // Initialize call, so records of an earlier test must be gone before the library is used.
        sdktest::Reset();
        // The tests pass no path for this file, in contrast to the whitelist. Its first value is
        // expected back as the first argument of the SDK's Initialize.
        scratch.WriteFile(scratch.WorkFolder() + L"\\kpxconfig.xml",
                          "<kpxconfig><value1>MsvcSetup</value1><value2>2.0</value2><value3>Stable</value3>"
                          "<value4>fr-FR</value4><value5>build 42</value5></kpxconfig>");
        // WriteFile returns the path, which the tests hand to Initialize.
        whitelist = scratch.WriteFile(scratch.Root() + L"\\whitelist.xml", "<whitelist/>");
        scratch.WriteFile(scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\device.id", "msvc-device");
        library = LoadLibraryExW((BinaryFolder() + L"VKTUtil.dll").c_str(), nullptr, kHardenedSearch);
        ASSERT_NE(library, nullptr) << "LoadLibraryExW failed with error " << GetLastError();
    }

    // googletest calls this even when SetUp failed, so library may still be null here. The event
    // files are closed before the fixture's members, scratch among them, are destroyed; Windows
    // normally refuses to delete a file that is open.
    void TearDown() override {
        if (library != nullptr) FreeLibrary(library);
        sdktest::CloseEventFiles();
    }

    // The export of that decorated name as a pointer of the caller's type.
    template <typename Function>
    Function Export(const char* decorated) {
        // A fatal assertion would not compile in a function that returns a value, so a missing
        // export is recorded as an ordinary failure that names it.
        const FARPROC address = GetProcAddress(library, decorated);
        EXPECT_NE(address, nullptr) << "VKTUtil.dll exports no " << decorated;
        // Nothing checks that Function fits the decorated name, so the two must be chosen together
        // at each call. The step through void* is there because the two function pointer types are
        // unrelated.
        return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
    }

    ScratchEnvironment scratch;
    std::wstring whitelist;
    // Starts as null so that TearDown can tell whether the load succeeded.
    HMODULE library = nullptr;
};

// The component names of the tracked events, counted.
std::map<std::string, int> EventCounts() {
    // operator[] starts a new name at 0, so the first event of a name makes 1. Order and
    // attributes are dropped; the full run only checks which events arrived and how often.
    std::map<std::string, int> counts;
    for (const TrackedEvent& event : TrackedEvents()) ++counts[event.name()];
    return counts;
}

}  // namespace

// Calls each overload through its own decorated name, as the types are part of it:
// AddAttributeToSetup ends in PB_W0@Z for a text value and in PB_WH@Z for an int. What the calls
// led to is counted only after Destroy, since part of it is sent no earlier.
TEST_F(MsvcInstallerTest, DoesAFullRunThroughEveryExportByItsDecoratedName) {
    ASSERT_TRUE(Export<InitializeFn>("?Initialize@VKTUtil@@SA_NPB_W_N@Z")(whitelist.c_str(), true));

    // The session id by value: MSVC passes the result's address, and the
    // caller destroys the handle it got.
    const VKTString sessionId =
        Export<GetSessionIdFn>("?GetSessionId@VKTUtil@@SA?AVVKTString@VKTDesktopSDK@Kestrova@@XZ")();
    const auto initializeCalls = CallsOf("Initialize");
    // Fatal, because the single entry is indexed next; its first argument is value1 of the
    // kpxconfig.xml written in SetUp.
    ASSERT_EQ(initializeCalls.size(), 1u);
    EXPECT_EQ(initializeCalls[0].args.at(0), "MsvcSetup");
    EXPECT_EQ(sessionId.size(), 36u) << sessionId.c_str();

    // The device id comes back as a plain pointer, which the test reads but does not free, in
    // contrast to the session id object above.
    const Text deviceId = Export<GetDeviceIdFn>("?GetDeviceId@VKTUtil@@SAPB_WXZ")();
    ASSERT_NE(deviceId, nullptr);
    EXPECT_STREQ(deviceId, L"msvc-device");

    // The four attribute calls return true but add no events of their own. Destroy turns them into
    // one wp.setup and one wp.solution.over.error, whatever the number of attributes.
    EXPECT_TRUE(Export<NameTextFn>("?AddAttributeToSetup@VKTUtil@@SA_NPB_W0@Z")(L"a.setup.mode", L"silent"));
    EXPECT_TRUE(Export<NameIntFn>("?AddAttributeToSetup@VKTUtil@@SA_NPB_WH@Z")(L"a.setup.attempt", 2));
    EXPECT_TRUE(
        Export<NameTextFn>("?AddSolutionOverErrorAttribute@VKTUtil@@SA_NPB_W0@Z")(L"a.solution", L"retry"));
    EXPECT_TRUE(
        Export<NameIntFn>("?AddSolutionOverErrorAttribute@VKTUtil@@SA_NPB_WH@Z")(L"a.error.code", 1603));
    // Kept in a variable because the phase is opened here and closed after the page calls, which
    // gives the .begin and the .end event.
    const auto phase = Export<SetupPhaseFn>("?wpSetupPhase@VKTUtil@@SAXW4eSetupPhase@1@_N@Z");
    phase(VKTUtil::Configuration, true);

    Export<TextFn>("?wpPageInit@VKTUtil@@SAXPB_W@Z")(L"Options");
    Export<ButtonFn>("?wpButtonClicked@VKTUtil@@SAXPB_WW4buttonType@1@_N@Z")(L"Shortcut", VKTUtil::Check,
                                                                             true);
    Export<TwoTextsFn>("?wpComboBoxChanged@VKTUtil@@SAXPB_W0@Z")(L"Edition", L"Pro");
    Export<TwoTextsFn>("?wpEditBoxChanged@VKTUtil@@SAXPB_W0@Z")(L"Folder", L"C:\\Studio");
    Export<TextFn>("?wpInfoLinkClicked@VKTUtil@@SAXPB_W@Z")(L"https://example.com/notes");
    Export<VoidFn>("?wpDocumentationLinkClicked@VKTUtil@@SAXXZ")();
    Export<VoidFn>("?wpSupportLinkClicked@VKTUtil@@SAXXZ")();
    Export<VoidFn>("?wpRequirementLinkClicked@VKTUtil@@SAXXZ")();
    Export<TextFn>("?wpTabClicked@VKTUtil@@SAXPB_W@Z")(L"Advanced");
    Export<TextFlagFn>("?wpAccordionClicked@VKTUtil@@SAXPB_W_N@Z")(L"Details", true);
    Export<TextIntFn>("?wpLeveledAlertRead@VKTUtil@@SAXPB_WH@Z")(L"Studio", 2);
    Export<TwoTextsIntFn>("?wpDependencyAlertRead@VKTUtil@@SAXPB_W0H@Z")(L"Studio", L"needs a runtime", 1);
    Export<VoidFn>("?wpPromptForReboot@VKTUtil@@SAXXZ")();
    Export<TextFn>("?wpWarning@VKTUtil@@SAXPB_W@Z")(L"low disk space");
    Export<VoidFn>("?wpDownloadSP@VKTUtil@@SAXXZ")();
    Export<TextFn>("?wpPageDestroy@VKTUtil@@SAXPB_W@Z")(L"Options");
    phase(VKTUtil::Configuration, false);

    // Nine download exports follow, and each adds one wp.download event, the fallback and the
    // cancel included.
    const Text cdn = L"https://cdn.example.com/Studio.cab";
    Export<TextFlagFn>("?DownloadBegin@VKTUtil@@SAXPB_W_N@Z")(cdn, true);
    Export<TextFlagFn>("?DownloadPause@VKTUtil@@SAXPB_W_N@Z")(cdn, true);
    Export<TextFlagFn>("?DownloadResume@VKTUtil@@SAXPB_W_N@Z")(cdn, true);
    Export<DownloadErrorFn>("?DownloadError@VKTUtil@@SAXPB_W0K_N@Z")(cdn, L"timeout", 12002ul, true);
    Export<DownloadFailEventFn>("?DownloadFailEvent@VKTUtil@@SAXQB_W0K_N@Z")(cdn, L"gave up", 7ul, true);
    // The retry count is passed as text, so 3 is written as a string here, unlike the error
    // numbers before it.
    Export<DownloadRetryFn>("?DownloadRetry@VKTUtil@@SAXPB_W0_N1@Z")(cdn, L"3", false, true);
    Export<TextFn>("?DownloadFallback@VKTUtil@@SAXPB_W@Z")(cdn);
    Export<TextFlagFn>("?DownloadCancel@VKTUtil@@SAXPB_W_N@Z")(cdn, true);
    Export<TextFlagFn>("?DownloadEnd@VKTUtil@@SAXPB_W_N@Z")(L"https://mirror.example.com/Studio.cab", false);

    // Four install steps give four wp.product events. Viewer appears only in the cancel and
    // gathers no attributes, so Destroy has no waypoint to send for it.
    Export<TextFn>("?InstallBegin@VKTUtil@@SAXPB_W@Z")(L"Studio");
    Export<TwoTextsFn>("?InstallError@VKTUtil@@SAXPB_W0@Z")(L"Studio", L"1603");
    Export<TextFn>("?InstallCancel@VKTUtil@@SAXPB_W@Z")(L"Viewer");
    Export<TextFn>("?InstallEnd@VKTUtil@@SAXPB_W@Z")(L"Studio");

    // The attributes are added after InstallEnd and still have to be accepted: a product gathers
    // them until Destroy. They all go to Studio and end in a single waypoint, except for
    // AddCustom, which produces a wp.custom event.
    EXPECT_TRUE(Export<ProductTextsFn>("?AddConfiguredProperty@VKTUtil@@SA_NPB_W00@Z")(
        L"Studio", L"INSTALLDIR", L"C:\\S"));
    // A value of 0 must be accepted like any other number and not be taken for a missing one.
    EXPECT_TRUE(
        Export<ProductIntFn>("?AddConfiguredProperty@VKTUtil@@SA_NPB_W0H@Z")(L"Studio", L"REBOOT", 0));
    EXPECT_TRUE(Export<ProductTextsFn>("?AddContent@VKTUtil@@SA_NPB_W00@Z")(L"Studio", L"Samples",
                                                                            L"C:\\S\\samples"));
    EXPECT_TRUE(Export<ProductIntFn>("?AddFeature@VKTUtil@@SA_NPB_W0H@Z")(L"Studio", L"Core", 1));
    EXPECT_TRUE(
        Export<AddLangFn>("?AddLang@VKTUtil@@SA_NPB_W0H00@Z")(L"Studio", L"fr-FR", 1, L"lang.fr", L"kpx.fr"));
    EXPECT_TRUE(Export<ProductTextsFn>("?AddNRData@VKTUtil@@SA_NPB_W00@Z")(L"Studio", L"channel", L"beta"));
    EXPECT_TRUE(Export<ProductIntFn>("?AddNRData@VKTUtil@@SA_NPB_W0H@Z")(L"Studio", L"seats", 5));
    EXPECT_TRUE(Export<ProductTextsFn>("?AddCustom@VKTUtil@@SA_NPB_W00@Z")(L"Studio", L"a.custom", L"yes"));

    // A component of the caller's own, sent under the session id it holds.
    {
        // The inner block ends the component's life right after the call, before Destroy runs.
        VKTUtil::Component component;
        component.SetComponentType(SdkText("waypoint"));
        component.SetComponentName(SdkText("wp.caller"));
        // The three literals are joined into one name, so no blank may slip in at a seam. The
        // component is passed by a non-const reference and therefore has to be a named object.
        Export<SendComponentEventFn>(
            "?SendComponentEvent@VKTUtil@@SAXABVVKTString@VKTDesktopSDK@Kestrova@@AAVComponent@Facet@34@"
            "W4Type@Core@634@"
            "W4Scope@8634@@Z")(sessionId, component, static_cast<VKTUtil::Core::Type>(9),
                               static_cast<VKTUtil::Core::Scope>(35));
    }

    // Must come before the counts: it sends the gathered waypoints and makes the UnInitialize call
    // that is checked below.
    Export<VoidFn>("?Destroy@VKTUtil@@SAXXZ")();

    // Install events and product waypoints share "wp.product": four steps and
    // the one product ("Studio") that gathered attributes.
    const std::map<std::string, int> expected = {{"wp.setup.configuration.begin", 1},
                                                 {"wp.setup.configuration.end", 1},
                                                 {"wp.page", 2},
                                                 {"wp.button", 1},
                                                 {"wp.combobox", 1},
                                                 {"wp.editbox", 1},
                                                 {"wp.infolink", 1},
                                                 {"wp.documentationlink", 1},
                                                 {"wp.supportlink", 1},
                                                 {"wp.systemrequirelink", 1},
                                                 {"wp.tab", 1},
                                                 {"wp.accordion.open", 1},
                                                 {"wp.leveled.alert.read", 1},
                                                 {"wp.dependency.alert.read", 1},
                                                 {"wp.install.reboot", 1},
                                                 {"wp.warning", 1},
                                                 {"wp.downloadsp", 1},
                                                 {"wp.download", 9},
                                                 {"wp.product", 5},
                                                 {"wp.custom", 1},
                                                 {"wp.caller", 1},
                                                 {"wp.setup", 1},
                                                 {"wp.solution.over.error", 1}};
    // The maps are compared whole, so an event with an unexpected name fails too, not just a wrong
    // count.
    EXPECT_EQ(EventCounts(), expected)
        << "every event-sending export reached the SDK, and Destroy sent its waypoints";
    // The session id is still read after Destroy, so the object must stay usable without a running
    // session. It is destroyed at the end of the test body, before TearDown frees the library.
    for (const TrackedEvent& event : TrackedEvents())
        EXPECT_EQ(event.sessionId, sessionId.c_str()) << event.name();
    EXPECT_EQ(CallsOf("UnInitialize").size(), 1u);

    // The log was opened by Initialize and closed by Destroy.
    const auto lines = LogLines(scratch.TempFolder());
    // Fatal, because front and back need at least one line.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), L"Start: Initialize VKT;");
    // Only the beginning is compared here, while the first line has to match completely.
    EXPECT_EQ(lines.back().rfind(L"CommitSolutionOverErrorWaypoint;", 0), 0u) << Utf8(lines.back());
}

// Makes the SDK throw inside a library call and checks three things: the exception arrives with
// its type, no SDK objects are left over, and the library can still be used.
TEST_F(MsvcInstallerTest, AnSdkExceptionCrossesTheLibraryAndIsCaughtByType) {
    ASSERT_TRUE(Export<InitializeFn>("?Initialize@VKTUtil@@SA_NPB_W_N@Z")(whitelist.c_str(), false));
    const auto pageInit = Export<TextFn>("?wpPageInit@VKTUtil@@SAXPB_W@Z");
    const auto addFeature = Export<ProductIntFn>("?AddFeature@VKTUtil@@SA_NPB_W0H@Z");
    // Done before the objects are counted, so whatever the library keeps for Studio is in both
    // counts and does not look like a leak.
    ASSERT_TRUE(addFeature(L"Studio", L"Core", 1));
    const sdktest::LiveObjects before = sdktest::Live();
    // The session id is a temporary that lives until this statement ends, long enough for c_str().
    // Kept in a variable, it would still be alive at the second count, although it was created
    // after the first.
    const std::wstring events = sdktest::EventFilePath(
        Export<GetSessionIdFn>("?GetSessionId@VKTUtil@@SA?AVVKTString@VKTDesktopSDK@Kestrova@@XZ")().c_str());
    // A starting value is needed because the checks below are about the change in the file and not
    // about its total.
    const std::size_t eventsBefore = ReadJsonLines(events).size();

    // Set only after the last preparatory call, so that the failure hits the event of the page
    // call and nothing before it.
    sdktest::FailNext("TrackEvent");
    // Stays false if the call returns normally, which would otherwise pass unnoticed.
    bool caught = false;
    try {
        pageInit(L"Welcome");
    } catch (const std::runtime_error& error) {
        caught = true;
        // The text must name the failed call, which shows that this is the exception asked for and
        // not some other runtime_error.
        EXPECT_NE(std::string(error.what()).find("TrackEvent"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(caught) << "the SDK's std::runtime_error did not reach the caller as its type";

    // The library's locals were destroyed on the way out: nothing leaked.
    const sdktest::LiveObjects after = sdktest::Live();
    // Strings, JSON values and facets are counted separately, so a failure tells which kind of
    // object was left alive.
    EXPECT_EQ(after.strings, before.strings);
    EXPECT_EQ(after.jsonValues, before.jsonValues);
    EXPECT_EQ(after.facets, before.facets);
    EXPECT_EQ(ReadJsonLines(events).size(), eventsBefore) << "the failed event was not written";

    // And the next call works.
    pageInit(L"Welcome");
    const auto written = ReadJsonLines(events);
    // Exactly one more event shows that the failure applied to a single call and that the lost
    // event was not sent later. It also guarantees that back() has an element.
    ASSERT_EQ(written.size(), eventsBefore + 1);
    // value gives an empty text if the name is missing, so that case ends as a failed comparison;
    // a missing level above it makes at throw.
    EXPECT_EQ(written.back().at("event").at("facets").at("component").value("name", ""), "wp.page");
    // Ends the session while the library is still loaded, as TearDown frees it next.
    Export<VoidFn>("?Destroy@VKTUtil@@SAXXZ")();
}
