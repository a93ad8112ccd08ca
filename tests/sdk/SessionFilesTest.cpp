/*
 * Runs the SDK's calls in this process against a scratch application-data folder, then reads back
 * the JSON lines and the call journal they leave. Initialize gives the id that names a session's
 * event file, BuildEvent makes the events, TrackEvent appends them, and UnInitialize closes the
 * file and adds the end record to sessions.jsonl. The empty id and ids Initialize never gave are
 * tracked as well. Sequence counts, open files, planted faults and the journal are state shared by
 * the whole process, so the fixture resets the SDK around each test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "VktSDKTesting.h"

namespace sdk = Kestrova::VKTDesktopSDK;
using sdk::JsonValue;
using sdk::VKTString;

namespace {

// A built event, made the way callers make one.
JsonValue BuildEvent(const char* name, const wchar_t* attributeValue) {
    sdk::Facet::Core core;
    core.SetType(static_cast<sdk::Facet::Core::Type>(9));
    core.SetScope(static_cast<sdk::Facet::Core::Scope>(35));
    // The lookup by name returns the facet as a more general type, so it is cast to Component.
    // FindOrCreate adds the facet to the new core, which has had none set on it yet.
    auto* component = static_cast<sdk::Facet::Component*>(
        core.GetFacetByName(sdk::Facet::Component::FacetName(), sdk::Facet::Core::FindOrCreate));
    component->SetComponentName(SdkText(name));
    VKTString value;
    // The value goes in as UTF-16, so a test can pass text that has no valid UTF-8 form.
    value.SetStringW(attributeValue);
    component->SetComponentAttribute(SdkText("a.value"), value);
    return core.Build(JsonValue());
}

// The scratch environment is a member, so it is built before SetUp and destroyed after TearDown.
// Both resets therefore run while its folder is in place.
class SessionFilesTest : public ::testing::Test {
protected:
    void SetUp() override { sdktest::Reset(); }
    void TearDown() override { sdktest::Reset(); }
    ScratchEnvironment scratch;
};

}  // namespace

TEST_F(SessionFilesTest, EachTrackedEventIsOneJsonLineOfItsSession) {
    VKTString id;
    sdk::Initialize(SdkText("P1"), SdkText("P2"), SdkText("P3"), SdkText("P4"), SdkText("P5"), id);
    ASSERT_EQ(id.size(), 36u);  // a GUID in text form
    // 0xDBFF is a high surrogate with no low one after it, so it cannot be encoded and must come
    // back as U+FFFD, the bytes EF BF BD. The quote, backslash and newline must be escaped in the
    // file: a raw newline would split the event into two lines.
    const wchar_t lone[] = {L'x', static_cast<wchar_t>(0xDBFF), L'"', L'\\', L'\n', 0};
    sdk::TrackEvent(id, BuildEvent("wp.one", L"first"), nullptr);
    sdk::TrackEvent(id, BuildEvent("wp.two", lone), nullptr);

    const auto lines = ReadJsonLines(sdktest::EventFilePath(id.c_str()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["session_id"], id.c_str());
    EXPECT_EQ(lines[0]["sequence"], 1);
    EXPECT_EQ(lines[1]["sequence"], 2);
    EXPECT_EQ(lines[0]["event"]["facets"]["component"]["name"], "wp.one");
    EXPECT_EQ(lines[1]["event"]["facets"]["component"]["attributes"]["a.value"], "x\xef\xbf\xbd\"\\\n");
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(), 24u);
    // Compact JSON with its members in sorted order, as nlohmann/json writes an object.
    const std::string bytes = ReadFileBytes(sdktest::EventFilePath(id.c_str()));
    EXPECT_EQ(bytes.substr(0, bytes.find('\n')), lines[0].dump());

    // The end record is written by this call, so sessions.jsonl is read only after it: one start
    // record from Initialize, then one end record.
    sdk::UnInitialize(id);
    const auto sessions = ReadJsonLines(sdktest::DataFolder() + L"\\sessions.jsonl");
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0]["record"], "start");
    EXPECT_EQ(sessions[0]["config"], nlohmann::json::parse(R"(["P1","P2","P3","P4","P5"])"));
    EXPECT_EQ(sessions[1]["record"], "end");
}

TEST_F(SessionFilesTest, EventsUnderTheEmptyIdAreKeptInAFileOfTheirOwn) {
    sdk::TrackEvent(SdkText(""), BuildEvent("wp.early", L"v"), nullptr);
    const auto lines = ReadJsonLines(sdktest::EventFilePath(""));
    ASSERT_EQ(lines.size(), 1u);
    // The line holds the empty id itself, not the name of the file it is kept in.
    EXPECT_EQ(lines[0]["session_id"], "");
}

TEST_F(SessionFilesTest, EachInitializeGivesANewSessionId) {
    VKTString first, second;
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), first);
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), second);
    EXPECT_STRNE(first.c_str(), second.c_str());
    sdktest::SetInitializeLeavesSessionEmpty(true);
    VKTString failed;
    // Text is put in beforehand so that the size check shows Initialize cleared the string, not
    // merely that it left a new one alone.
    failed.SetString("stale");
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), failed);
    EXPECT_EQ(failed.size(), 0u);
}

TEST_F(SessionFilesTest, DeviceIdIsStablePerUser) {
    VKTString first, second;
    sdk::GetDeviceID(first);
    sdk::GetDeviceID(second);
    EXPECT_EQ(first.size(), 36u);
    EXPECT_STREQ(first.c_str(), second.c_str());
    EXPECT_TRUE(FileExists(scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\device.id"));
}

TEST_F(SessionFilesTest, CrashIsRecordedWithItsArguments) {
    // No Initialize gave "s1", so the crash record is the only line in sessions.jsonl.
    sdk::OnCrash(SdkText("s1"), 0, 0, 0, SdkText(""));
    const auto calls = CallsOf("OnCrash");
    ASSERT_EQ(calls.size(), 1u);
    // The journal keeps arguments as text in call order: numbers in decimal, and the empty last
    // argument as an element of its own.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"s1", "0", "0", "0", ""}));
    const auto sessions = ReadJsonLines(sdktest::DataFolder() + L"\\sessions.jsonl");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]["record"], "crash");
}

TEST_F(SessionFilesTest, FaultInFreeFunctionThrowsToTheCaller) {
    sdktest::FailNext("TrackEvent");
    EXPECT_THROW(sdk::TrackEvent(SdkText(""), JsonValue(), nullptr), std::runtime_error);
    // The fault strikes before the event file is created, so a failed call leaves nothing behind.
    EXPECT_FALSE(FileExists(sdktest::EventFilePath("")));
}

TEST_F(SessionFilesTest, JournalRecordsOnlyWhileSwitchedOn) {
    {
        // Recording is off only for this block. It must end before "loud" is tracked, or that call
        // would be missing from the journal too.
        const ScopedJournalRecording off(false);
        EXPECT_EQ(sdk::TrackEvent(SdkText("quiet"), BuildEvent("wp.quiet", L"v"), nullptr), 0);
        EXPECT_TRUE(sdktest::Journal().empty());
        // A fault still reaches the caller with the journal off.
        sdktest::FailNext("TrackEvent");
        EXPECT_THROW(sdk::TrackEvent(SdkText("quiet"), JsonValue(), nullptr), std::runtime_error);
    }
    // One line, not two: the call that threw wrote nothing.
    EXPECT_EQ(ReadJsonLines(sdktest::EventFilePath("quiet")).size(), 1u)
        << "the event is written all the same";
    sdk::TrackEvent(SdkText("loud"), BuildEvent("wp.loud", L"v"), nullptr);
    const auto calls = CallsOf("TrackEvent");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(0), "loud");
}

TEST_F(SessionFilesTest, InterleavedSessionsEachKeepTheirOwnFileAndSequence) {
    VKTString first, second;
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), first);
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), second);
    // The table below holds pointers, so the empty id needs a variable that outlives the loop.
    const VKTString none = SdkText("");
    const struct {
        const VKTString* session;
        const char* name;
    } sends[] = {{&first, "wp.a1"}, {&second, "wp.b1"}, {&none, "wp.n1"}, {&first, "wp.a2"},
                 {&none, "wp.n2"},  {&second, "wp.b2"}, {&first, "wp.a3"}};
    for (const auto& send : sends)
        EXPECT_EQ(sdk::TrackEvent(*send.session, BuildEvent(send.name, L"v"), nullptr), 0);

    const struct {
        std::string id;
        std::vector<std::string> names;
    } expected[] = {{first.c_str(), {"wp.a1", "wp.a2", "wp.a3"}},
                    {second.c_str(), {"wp.b1", "wp.b2"}},
                    {"", {"wp.n1", "wp.n2"}}};
    for (const auto& file : expected) {
        SCOPED_TRACE("session '" + file.id + "'");
        const auto lines = ReadJsonLines(sdktest::EventFilePath(file.id));
        ASSERT_EQ(lines.size(), file.names.size());
        for (std::size_t index = 0; index < lines.size(); ++index) {
            EXPECT_EQ(lines[index]["session_id"], file.id);
            // The count is kept per session, not per call: wp.a2 is the fourth event sent but has
            // sequence 2 in the first session's file.
            EXPECT_EQ(lines[index]["sequence"], static_cast<int>(index) + 1);
            EXPECT_EQ(lines[index]["event"]["facets"]["component"]["name"], file.names[index]);
        }
    }
}

// Issued ids have files of their own that the SDK writes alone; other ids
// share theirs with other writers. Both kinds are held against deletion.
TEST_F(SessionFilesTest, AnOpenSessionsFileCannotBeDeletedAndIsMadeAgainAfterUnInitialize) {
    VKTString issued;
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), issued);
    for (const VKTString& id : {issued, SdkText("held")}) {
        SCOPED_TRACE(std::string("session '") + id.c_str() + "'");
        ASSERT_EQ(sdk::TrackEvent(id, BuildEvent("wp.one", L"v"), nullptr), 0);
        const std::wstring path = sdktest::EventFilePath(id.c_str());
        EXPECT_FALSE(DeleteFileW(path.c_str())) << "accepted events could be deleted under the session";
        // Read straight after DeleteFileW, before another call can change the last error. A
        // sharing violation shows that the open handle blocked the delete, not a missing file or a
        // lack of rights.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

        // Reopened, the file grows at its end.
        sdk::UnInitialize(id);
        ASSERT_EQ(sdk::TrackEvent(id, BuildEvent("wp.two", L"v"), nullptr), 0);
        EXPECT_EQ(ReadJsonLines(path).size(), 2u);

        // The file was opened again by the second event, so it has to be closed once more before
        // it can be deleted.
        sdk::UnInitialize(id);
        ASSERT_TRUE(DeleteFileW(path.c_str())) << "UnInitialize closes the session's file";
        ASSERT_EQ(sdk::TrackEvent(id, BuildEvent("wp.three", L"v"), nullptr), 0);
        const auto lines = ReadJsonLines(path);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["event"]["facets"]["component"]["name"], "wp.three");
        // wp.one and wp.two took 1 and 2, so the only line in the new file has 3: neither
        // UnInitialize nor the deletion restarts the count.
        EXPECT_EQ(lines[0]["sequence"], 3) << "sequence numbers go on per session id";
    }
}

TEST_F(SessionFilesTest, AFileDeletedUnderTheSessionFailsTheEventAndTheNextOneMakesItAgain) {
    // Win32 sharing keeps the open file from deletion (test above); only a
    // process outside it can take the file away. Under Wine a Unix program can.
    using UnixName = char*(CDECL*)(const wchar_t*);
    // Only Wine's kernel32 exports this function. On Windows the lookup gives null and the test is
    // skipped.
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName || !FileExists(L"Z:\\bin\\rm")) GTEST_SKIP() << "needs Wine to delete an open file";

    VKTString issued;
    sdk::Initialize(SdkText(""), SdkText(""), SdkText(""), SdkText(""), SdkText(""), issued);
    for (const VKTString& id : {issued, SdkText("deleted")}) {
        SCOPED_TRACE(std::string("session '") + id.c_str() + "'");
        ASSERT_EQ(sdk::TrackEvent(id, BuildEvent("wp.before", L"v"), nullptr), 0);
        const std::wstring path = sdktest::EventFilePath(id.c_str());
        char* unixPath = unixName(path.c_str());
        ASSERT_NE(unixPath, nullptr);
        // The quotes keep a path with spaces as one argument. The name is copied here, before its
        // buffer is freed on the next line.
        std::wstring command = L"rm -f \"" + Wide(unixPath) + L"\"";
        HeapFree(GetProcessHeap(), 0, unixPath);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        // CreateProcessW may write to its command line, so it gets the string's own modifiable
        // buffer.
        ASSERT_TRUE(CreateProcessW(L"Z:\\bin\\rm", command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process));
        // Wine gives no handle to wait on for a Unix process: watch the file
        // go, for ten seconds at most.
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (FileExists(path) && GetTickCount64() < deadline) Sleep(1);
        ASSERT_FALSE(FileExists(path));

        // The call must report the loss with a nonzero result, not count an event written to the
        // deleted file as kept.
        EXPECT_NE(sdk::TrackEvent(id, BuildEvent("wp.lost", L"v"), nullptr), 0)
            << "an event lost with the file";
        EXPECT_EQ(sdk::TrackEvent(id, BuildEvent("wp.after", L"v"), nullptr), 0);
        const auto lines = ReadJsonLines(path);
        // wp.before went with the deleted file and wp.lost is not written later, so the new file
        // starts with wp.after.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["event"]["facets"]["component"]["name"], "wp.after");
    }
}
