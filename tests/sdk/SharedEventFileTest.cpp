// Processes that track events under one session id none of them issued share
// its events file, as every process shares the no-session file. Every event
// whose TrackEvent returned must be in the file exactly once, as a whole
// line, whatever the other writers do and wherever one of them is killed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Dice.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "VktSDKTesting.h"
#include "WriterProcess.h"

namespace sdk = Kestrova::VKTDesktopSDK;

namespace {

constexpr long kEventsPerWriter = 3000;
constexpr DWORD kWaitLimitMs = 60000;

// The ids whose files are shared: one given to every writer, and the empty id.
const char* const kSharedIds[] = {"shared-by-all", ""};

std::wstring Quoted(const std::string& text) { return L"\"" + Wide(text) + L"\""; }

// The numbers in the file, per writer tag, in file order. A line that is not
// whole JSON fails the test.
std::map<std::string, std::vector<long>> NumbersByWriter(const std::string& bytes) {
    std::map<std::string, std::vector<long>> numbers;
    EXPECT_TRUE(bytes.empty() || bytes.back() == '\n') << "the file ends inside a line";
    std::istringstream in(bytes);
    std::size_t torn = 0;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        const nlohmann::json* attributes =
            event.is_discarded() ? nullptr : &event["event"]["facets"]["component"]["attributes"];
        if (!attributes || !attributes->contains("a.writer") || !attributes->contains("a.number")) {
            if (torn++ == 0) ADD_FAILURE() << "not a whole event line: " << line.substr(0, 120);
            continue;
        }
        numbers[(*attributes)["a.writer"].get<std::string>()].push_back(
            std::stol((*attributes)["a.number"].get<std::string>()));
    }
    EXPECT_EQ(torn, 0u) << "torn lines";
    return numbers;
}

sdk::JsonValue WriterEvent(const char* writer, long number) {
    sdk::Facet::Core core;
    core.SetType(static_cast<sdk::Facet::Core::Type>(9));
    core.SetScope(static_cast<sdk::Facet::Core::Scope>(35));
    auto* component = static_cast<sdk::Facet::Component*>(
        core.GetFacetByName(sdk::Facet::Component::FacetName(), sdk::Facet::Core::FindOrCreate));
    component->SetComponentName(SdkText("wp.durable"));
    component->SetComponentAttribute(SdkText("a.writer"), SdkText(writer));
    component->SetComponentAttribute(SdkText("a.number"), SdkText(std::to_string(number).c_str()));
    return core.Build(sdk::JsonValue());
}

std::wstring LockPath(const ScratchEnvironment& scratch, const std::string& id) {
    const std::wstring name = id.empty() ? L"no-session" : Wide(id);
    return scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\Locks\\" + name + L".events.jsonl.lock";
}

// The process id the append lock of session id's file holds; 0 when free.
DWORD LockOwner(const ScratchEnvironment& scratch, const std::string& id) {
    const std::string bytes = ReadFileBytes(LockPath(scratch, id));
    DWORD owner = ~DWORD{0};
    if (bytes.size() >= sizeof owner) std::memcpy(&owner, bytes.data(), sizeof owner);
    return owner;
}

}  // namespace

// Two or three writers of one file, started a few milliseconds apart; each is
// killed after a random number of reports, or left to track all its events.
// A killed writer may leave out the one event whose TrackEvent it had not yet
// returned from, or have written it whole; nothing else.
TEST(SharedEventFile, WritersKilledAtRandomLoseNoReturnedEventAndTearNoLine) {
    sdktest::Reset();
    Dice dice(523);
    for (const char* id : kSharedIds) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::string("session '") + id + "', round " + std::to_string(round));
            ScratchEnvironment scratch;  // the children inherit its application-data folder
            const std::size_t writerCount = 2 + dice.Below(2);
            std::vector<std::optional<std::size_t>> killAfter(writerCount);
            std::vector<std::unique_ptr<WriterProcess>> writers;
            for (std::size_t w = 0; w < writerCount; ++w) {
                if (!dice.Chance(30)) killAfter[w] = dice.Below(kEventsPerWriter);
                Sleep(static_cast<DWORD>(dice.Below(40)));
                writers.push_back(std::make_unique<WriterProcess>(
                    Quoted(id) + L" --writer w" + std::to_wstring(w) + L" --count " +
                        std::to_wstring(kEventsPerWriter),
                    scratch.Root() + L"\\w" + std::to_wstring(w) + L".reports"));
                ASSERT_TRUE(writers.back()->started()) << "cannot start " << Utf8(WriterExe());
            }
            std::vector<bool> killed(writerCount, false);
            const bool allEnded = WaitUntil(
                [&] {
                    bool ended = true;
                    for (std::size_t w = 0; w < writerCount; ++w) {
                        if (writers[w]->Ended()) continue;
                        ended = false;
                        if (killAfter[w] && writers[w]->ReportsAtLeast() >= *killAfter[w]) {
                            EXPECT_TRUE(writers[w]->Kill()) << "a killed writer did not stop";
                            killed[w] = true;
                        }
                    }
                    return ended;
                },
                kWaitLimitMs);
            ASSERT_TRUE(allEnded) << "the writers did not finish in time";

            const auto written = NumbersByWriter(ReadFileBytes(sdktest::EventFilePath(id)));
            for (std::size_t w = 0; w < writerCount; ++w) {
                const std::string tag = "w" + std::to_string(w);
                SCOPED_TRACE(tag + (killed[w] ? " killed" : " ran to its end"));
                if (!killed[w]) {
                    EXPECT_EQ(writers[w]->WaitForExit(0), 0u) << "3: an event was refused";
                }
                const std::size_t reported =
                    ReportedNumbers(scratch.Root() + L"\\" + Wide(tag) + L".reports").size();
                const auto found = written.find(tag);
                const std::vector<long> numbers =
                    found == written.end() ? std::vector<long>() : found->second;
                // 1..n in order, each once: none lost, none written twice.
                std::size_t inOrder = 0;
                while (inOrder < numbers.size() && numbers[inOrder] == static_cast<long>(inOrder) + 1)
                    ++inOrder;
                EXPECT_EQ(inOrder, numbers.size())
                    << "event " << inOrder + 1 << " is missing or out of place";
                EXPECT_GE(numbers.size(), reported) << "a returned event is missing from the file";
                EXPECT_LE(numbers.size(), reported + 1);
            }
        }
    }
}

// While this process holds a shared file open, another process writing under
// the same id has each of its events accepted, and so has this one after it.
// Each writer gives the lock back as its TrackEvent returns: one that kept it
// would make every other process wait for the takeover.
TEST(SharedEventFile, AcceptsEventsWhileAnotherProcessHoldsItOpen) {
    for (const char* id : kSharedIds) {
        SCOPED_TRACE(std::string("session '") + id + "'");
        sdktest::Reset();
        ScratchEnvironment scratch;
        ASSERT_EQ(sdk::TrackEvent(SdkText(id), WriterEvent("parent", 1), nullptr), 0);
        EXPECT_EQ(LockOwner(scratch, id), 0u) << "this process kept the lock";
        {
            WriterProcess child(Quoted(id) + L" --writer child --count 50",
                                scratch.Root() + L"\\child.reports");
            ASSERT_TRUE(child.started()) << "cannot start " << Utf8(WriterExe());
            EXPECT_EQ(child.WaitForExit(kWaitLimitMs), 0u) << "3: the child's TrackEvent refused an event";
            EXPECT_EQ(LockOwner(scratch, id), 0u) << "the child kept the lock";
        }
        EXPECT_EQ(sdk::TrackEvent(SdkText(id), WriterEvent("parent", 2), nullptr), 0);
        const auto written = NumbersByWriter(ReadFileBytes(sdktest::EventFilePath(id)));
        EXPECT_EQ(written.at("parent"), (std::vector<long>{1, 2}));
        EXPECT_EQ(written.count("child") ? written.at("child").size() : 0u, 50u);
        sdktest::Reset();
    }
}

namespace {

// Leaves owner's process id in the lock of the file of session id `id`, as
// a writer that never gave it back would, then lets a writer process track
// 20 events there; false when it did not end with all 20 in the file.
::testing::AssertionResult WriterGetsPastALockHeldBy(const ScratchEnvironment& scratch, DWORD owner,
                                                     const std::string& id) {
    const std::string held(reinterpret_cast<const char*>(&owner), sizeof owner);
    scratch.WriteFile(
        scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\Locks\\" + Wide(id) + L".events.jsonl.lock", held);
    WriterProcess next(Wide(id) + L" --writer next --count 20", scratch.Root() + L"\\next.reports");
    if (!next.started()) return ::testing::AssertionFailure() << "cannot start " << Utf8(WriterExe());
    if (next.WaitForExit(15000) != 0) return ::testing::AssertionFailure() << "the writer waited on the lock";
    const auto written = NumbersByWriter(ReadFileBytes(sdktest::EventFilePath(id.c_str())));
    const std::size_t count = written.count("next") ? written.at("next").size() : 0u;
    if (count != 20) return ::testing::AssertionFailure() << count << " of 20 events in the file";
    return ::testing::AssertionSuccess();
}

}  // namespace

// A writer killed while it held a shared file's lock leaves its process id
// there. When that id names a process that has ended, even one whose handle
// another process (an installer, its child's) still holds, or names no
// process at all, the next writer takes the lock at once: its TrackEvent
// returns well within the two seconds after which a running owner's lock is
// taken over.
TEST(SharedEventFile, ALockLeftByAnEndedProcessIsTakenOverAtOnce) {
    constexpr ULONGLONG kWellWithinTakeoverMs = 1000;
    sdktest::Reset();
    ScratchEnvironment scratch;
    WriterProcess ended(L"other --count 1", scratch.Root() + L"\\ended.reports");
    ASSERT_TRUE(ended.started()) << "cannot start " << Utf8(WriterExe());
    ASSERT_EQ(ended.WaitForExit(kWaitLimitMs), 0u);
    // Far above the ids the system hands out, and checked to name no process.
    constexpr DWORD kNoProcess = 0x7FFFFFF0;
    const HANDLE none = OpenProcess(SYNCHRONIZE, FALSE, kNoProcess);
    ASSERT_EQ(none, nullptr) << "a process has the id chosen as naming none";

    const struct {
        const char* what;
        DWORD owner;
    } owners[] = {
        {"an ended process, its handle open", GetProcessId(ended.process())},
        {"an id that names no process", kNoProcess},
    };
    for (const auto& left : owners) {
        SCOPED_TRACE(left.what);
        const std::string id = std::string("left-by-") + std::to_string(left.owner);
        const std::string held(reinterpret_cast<const char*>(&left.owner), sizeof left.owner);
        scratch.WriteFile(LockPath(scratch, id), held);

        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(sdk::TrackEvent(SdkText(id.c_str()), WriterEvent("next", 1), nullptr), 0);
        const ULONGLONG waited = GetTickCount64() - start;
        EXPECT_LT(waited, kWellWithinTakeoverMs) << "the writer waited on an owner that does not run";
        EXPECT_EQ(LockOwner(scratch, id), 0u);
        const auto written = NumbersByWriter(ReadFileBytes(sdktest::EventFilePath(id)));
        EXPECT_EQ(written.count("next") ? written.at("next") : std::vector<long>(), std::vector<long>{1});
    }
    sdktest::Reset();
}

// A lock whose owner runs but never gives it back (one that hangs, one whose
// id was reused after a kill, or an id written into the file by someone
// else) is taken over after a bounded wait: a writer never waits for ever.
TEST(SharedEventFile, ALockHeldByARunningProcessIsTakenOverAfterABoundedWait) {
    sdktest::Reset();
    ScratchEnvironment scratch;
    EXPECT_TRUE(WriterGetsPastALockHeldBy(scratch, GetCurrentProcessId(), "held-locked"));
}

// A writer that ends inside its append (a kill can cut a write to a file
// short) leaves a fragment with no line end; the next writer cuts it away,
// so that its own line is not joined to it. The fragment is either cut where
// this process's next line would not cover it, after this process wrote last
// (its file pointer already stands where the fragment begins), or left after
// the ended writer's own whole lines, or left at the very start of a file no
// one had written before (the fragment begins at offset 0).
TEST(SharedEventFile, AFragmentLeftByAWriterEndedInsideItsAppendIsCutAway) {
    struct Case {
        bool parentFirst;   // this process tracks an event before the writer starts
        long wholeBefore;   // events the writer tracks whole before the one it ends in
        bool longFragment;  // longer than this process's next line, or one byte
    };
    const Case cases[] = {{true, 0, true},  {true, 2, false},  {true, 2, true},
                          {false, 0, true}, {false, 0, false}, {false, 2, true}};
    for (const char* id : kSharedIds) {
        // The length of this process's line, measured in a file of its own.
        std::size_t parentLine = 0;
        {
            sdktest::Reset();
            ScratchEnvironment measure;
            ASSERT_EQ(sdk::TrackEvent(SdkText(id), WriterEvent("parent", 1), nullptr), 0);
            parentLine = ReadFileBytes(sdktest::EventFilePath(id)).size();
            sdktest::Reset();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("session '") + id + "', " +
                         (c.parentFirst ? "after this process, " : "in a fresh file, ") +
                         std::to_string(c.wholeBefore) + " whole events, " +
                         (c.longFragment ? "long" : "one-byte") + " fragment");
            sdktest::Reset();
            ScratchEnvironment scratch;
            const std::wstring path = sdktest::EventFilePath(id);
            std::vector<long> parentNumbers;
            if (c.parentFirst) {
                ASSERT_EQ(sdk::TrackEvent(SdkText(id), WriterEvent("parent", 1), nullptr), 0);
                ASSERT_EQ(ReadFileBytes(path).size(), parentLine);
                parentNumbers.push_back(1);
            }
            // The writer's lines are longer than this process's by its padding.
            const long cut = c.longFragment ? static_cast<long>(parentLine) + 5 : 1;
            {
                WriterProcess writer(Quoted(id) + L" --writer child --count " +
                                         std::to_wstring(c.wholeBefore) + L" --end-in-write " +
                                         std::to_wstring(cut),
                                     scratch.Root() + L"\\child.reports");
                ASSERT_TRUE(writer.started()) << "cannot start " << Utf8(WriterExe());
                ASSERT_EQ(writer.WaitForExit(kWaitLimitMs), 9u) << "the writer did not end inside its write";
            }
            EXPECT_EQ(sdk::TrackEvent(SdkText(id), WriterEvent("parent", 2), nullptr), 0);
            parentNumbers.push_back(2);
            const auto written = NumbersByWriter(ReadFileBytes(path));
            EXPECT_EQ(written.count("parent") ? written.at("parent") : std::vector<long>(), parentNumbers);
            EXPECT_EQ(written.count("child") ? written.at("child").size() : 0u,
                      static_cast<std::size_t>(c.wholeBefore));
            sdktest::Reset();
        }
    }
}
