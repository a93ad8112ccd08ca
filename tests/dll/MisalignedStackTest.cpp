// A whole session driven through VKTUtil.dll's exports on stacks that are
// only 4-byte aligned, as Win32 promises and as installers built with other
// compilers call. Every run must match the aligned run: same results, same
// events in the SDK's files, same log.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DllExports.h"
#include "LogReader.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "ShiftedStackCall.h"

namespace {

// Passes a string as one argument slot by its address, so the text must outlive the call. The cast
// to 32 bits keeps the whole pointer only in a 32-bit build, which ShiftedStackCall.cpp demands.
std::uint32_t Slot(const wchar_t* text) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text)); }

// One export call: the demangled signature and its argument slots.
struct Step {
    // Must equal the export's demangled name to the letter, spaces included, since RunSession
    // finds the function by it.
    std::string signature;
    // First argument first. Flags and enumerators are given as plain numbers, strings through
    // Slot().
    std::vector<std::uint32_t> slots;
};

// A run touching every family, both attribute overloads, the solution-over-
// error waypoint, product records and the lifecycle.
std::vector<Step> SessionSteps(const wchar_t* whitelist) {
    // The pointer is to a string literal, so the slots that hold it stay valid after this function
    // returns. The whitelist pointer is the caller's and must last until the steps have run.
    const wchar_t* url = L"https://cdn.example.com/pkg.cab";
    // The order is that of a session: Initialize comes first, Destroy last, and GetDeviceId is
    // asked while the session is still open. The slots must match the signature in number and
    // order, as nothing checks them. DownloadError, for example, takes four: url, message, 12002
    // and the flag 1.
    return {
        {"VKTUtil::Initialize(wchar_t const*, bool)", {Slot(whitelist), 1}},
        {"VKTUtil::AddAttributeToSetup(wchar_t const*, wchar_t const*)", {Slot(L"Mode"), Slot(L"Silent")}},
        {"VKTUtil::AddAttributeToSetup(wchar_t const*, int)", {Slot(L"Retries"), 3}},
        {"VKTUtil::AddSolutionOverErrorAttribute(wchar_t const*, wchar_t const*)", {Slot(L"Hint"), Slot(L"Reboot")}},
        {"VKTUtil::AddSolutionOverErrorAttribute(wchar_t const*, int)", {Slot(L"Code"), 1603}},
        {"VKTUtil::wpSetupPhase(VKTUtil::eSetupPhase, bool)", {0, 1}},
        {"VKTUtil::wpPageInit(wchar_t const*)", {Slot(L"Welcome")}},
        {"VKTUtil::wpButtonClicked(wchar_t const*, VKTUtil::buttonType, bool)", {Slot(L"Accept"), 1, 1}},
        {"VKTUtil::wpComboBoxChanged(wchar_t const*, wchar_t const*)", {Slot(L"Language"), Slot(L"English")}},
        {"VKTUtil::wpPageDestroy(wchar_t const*)", {Slot(L"Welcome")}},
        {"VKTUtil::wpSetupPhase(VKTUtil::eSetupPhase, bool)", {0, 0}},
        {"VKTUtil::wpSetupPhase(VKTUtil::eSetupPhase, bool)", {2, 1}},
        {"VKTUtil::DownloadBegin(wchar_t const*, bool)", {Slot(url), 1}},
        {"VKTUtil::DownloadError(wchar_t const*, wchar_t const*, unsigned long, bool)",
         {Slot(url), Slot(L"timed out"), 12002, 1}},
        {"VKTUtil::DownloadRetry(wchar_t const*, wchar_t const*, bool, bool)", {Slot(url), Slot(L"2"), 1, 1}},
        {"VKTUtil::InstallBegin(wchar_t const*)", {Slot(L"Editor")}},
        {"VKTUtil::AddFeature(wchar_t const*, wchar_t const*, int)", {Slot(L"Editor"), Slot(L"Core"), 1}},
        {"VKTUtil::AddLang(wchar_t const*, wchar_t const*, int, wchar_t const*, wchar_t const*)",
         {Slot(L"Editor"), Slot(L"en_US"), 1, Slot(L"EditorLang"), Slot(L"lang.kpx")}},
        {"VKTUtil::AddNRData(wchar_t const*, wchar_t const*, int)", {Slot(L"Editor"), Slot(L"Size"), 42}},
        {"VKTUtil::AddConfiguredProperty(wchar_t const*, wchar_t const*, wchar_t const*)",
         {Slot(L"Editor"), Slot(L"Folder"), Slot(L"C:\\Editor")}},
        {"VKTUtil::AddCustom(wchar_t const*, wchar_t const*, wchar_t const*)",
         {Slot(L"Editor"), Slot(L"Channel"), Slot(L"beta")}},
        {"VKTUtil::InstallError(wchar_t const*, wchar_t const*)", {Slot(L"Editor"), Slot(L"disk full")}},
        {"VKTUtil::wpSetupPhase(VKTUtil::eSetupPhase, bool)", {2, 0}},
        {"VKTUtil::GetDeviceId()", {}},
        {"VKTUtil::Destroy()", {}},
    };
}

// What one run left behind, for comparison between runs.
struct RunOutcome {
    // One entry for each Initialize and Add call, ten in a full run. Only the low byte is kept
    // because a bool return leaves the other bits of EAX undefined.
    std::vector<std::uint32_t> boolResults;  // low bytes of the bool-returning steps
    // A copy of the text, because the library's own pointer can't be used once the library is
    // unloaded.
    std::wstring deviceId;
    std::vector<nlohmann::json> events;      // the "event" member of every line, file by file
    std::vector<std::wstring> logLines;
};

// Gathers the events in the order the search finds the files and, within a file, line by line.
// Returns an empty list when no file matches, which is why the test asserts that the aligned run
// has events.
std::vector<nlohmann::json> EventsInFiles(const std::wstring& folder) {
    std::vector<nlohmann::json> events;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.events.jsonl").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return events;
    // FindFirstFileW has already filled found with the first match, so the body runs before
    // FindNextFileW is asked for another.
    do {
        for (const auto& line : ReadJsonLines(folder + L"\\" + found.cFileName)) events.push_back(line.at("event"));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return events;
}

// Plays the whole session once with the stack shifted by the given number of bytes. Each run has
// its own scratch environment and its own load of the library, so nothing carries over from the
// run before.
RunOutcome RunSession(std::uint32_t shift) {
    RunOutcome outcome;
    ScratchEnvironment scratch;
    const std::wstring whitelist = scratch.WriteFile(L"whitelist.xml", "<whitelist/>");
    // Every run has its own profile: give each the same device id.
    scratch.WriteFile(scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\device.id", "device-under-test");
    HMODULE module = LoadLibraryW((BinaryFolder() + L"VKTUtil.dll").c_str());
    if (module == nullptr) {
        ADD_FAILURE() << "LoadLibraryW failed with " << GetLastError();
        return outcome;
    }
    for (const Step& step : SessionSteps(whitelist.c_str())) {
        const void* function = reinterpret_cast<const void*>(FindExport(module, step.signature));
        if (function == nullptr) {
            ADD_FAILURE() << "no export " << step.signature;
            // A missing export fails the test, but the remaining steps still run and report their
            // own failures.
            continue;
        }
        const std::uint64_t result = CallOnShiftedStack(function, step.slots, shift);
        // Picks the calls whose bool result is compared. The test is on the name, so a new Add
        // step that doesn't return bool would put a meaningless byte in the list.
        if (step.signature.find("::Initialize(") != std::string::npos ||
            step.signature.find("::Add") != std::string::npos) {
            outcome.boolResults.push_back(static_cast<std::uint32_t>(result & 0xFF));
        } else if (step.signature == "VKTUtil::GetDeviceId()") {
            // The pointer is the low half of EDX:EAX. The text is copied at once, before the
            // Destroy step and the unload.
            outcome.deviceId = reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(result & 0xFFFFFFFFu));
        }
    }
    // The event files and the log are read only after Destroy has run and the library is freed, so
    // what it writes while closing down is included. scratch is still alive here.
    EXPECT_TRUE(FreeLibrary(module));
    outcome.events = EventsInFiles(sdktest::DataFolder());
    outcome.logLines = LogLines(scratch.TempFolder());
    return outcome;
}

}  // namespace

TEST(MisalignedStack, EveryExportRunsTheSameOnAStackAlignedToFourBytesOnly) {
    sdktest::Reset();
    const RunOutcome aligned = RunSession(0);
    // Without these two checks, runs that wrote nothing at all would compare equal and pass.
    ASSERT_FALSE(aligned.events.empty());
    ASSERT_FALSE(aligned.logLines.empty());
    EXPECT_EQ(aligned.deviceId, L"device-under-test");
    for (std::uint32_t result : aligned.boolResults) EXPECT_EQ(result, 1u);

    // With 0 these are all the places a 4-byte aligned stack can have within 16 bytes. For
    // Initialize with its two slots and shift 4, the padding is (4 - 8) mod 16 = 12; 12 + 8 = 20
    // bytes below a 16-byte boundary is the same as 4 below one.
    for (std::uint32_t shift : {4u, 8u, 12u}) {
        SCOPED_TRACE("stack shifted by " + std::to_string(shift));
        const RunOutcome shifted = RunSession(shift);
        EXPECT_EQ(shifted.boolResults, aligned.boolResults);
        EXPECT_EQ(shifted.deviceId, aligned.deviceId);
        EXPECT_EQ(shifted.events, aligned.events);
        EXPECT_EQ(shifted.logLines, aligned.logLines);
    }
    sdktest::Reset();
}
