#include "ImmediateEventTest.h"

#include <windows.h>

#include <utility>

#include "DiagnosticLog.h"
#include "LogReader.h"
#include "SdkJournal.h"
#include "TelemetryState.h"

namespace {

bool SameLiveCounts(const sdktest::LiveObjects& left, const sdktest::LiveObjects& right) {
    return left.strings == right.strings && left.jsonValues == right.jsonValues &&
           left.facets == right.facets;
}

}  // namespace

void ImmediateEventTest::SetUp() {
    sdktest::Reset();
    TelemetryState.sessionId.SetString(kSessionId);
    StartLog(true);
    ASSERT_NE(TelemetryState.logFile, INVALID_HANDLE_VALUE) << "the log could not be created";
}

void ImmediateEventTest::TearDown() {
    // The log is held without sharing: it must be closed before the scratch
    // folder is removed.
    CloseSetupLog();
    TelemetryState.loggingEnabled = false;
    TelemetryState.sessionId.SetString("");
    sdktest::Reset();
}

// Closes any log already open before the handle is overwritten. The handle is set to invalid
// first, so when OpenSetupLog opens nothing, it stays invalid and the callers' checks can tell.
void ImmediateEventTest::StartLog(bool enableLog) {
    CloseSetupLog();
    TelemetryState.loggingEnabled = enableLog;
    TelemetryState.logFile = INVALID_HANDLE_VALUE;
    OpenSetupLog();
}

std::wstring ImmediateEventTest::LogPath() const { return scratch_.TempFolder() + L"Setup_VKT.log"; }

void ImmediateEventTest::ExpectEvent(const EventCase& row) {
    SCOPED_TRACE(row.label);
    StartLog(true);  // truncates: the log holds only this row's line
    sdktest::Reset();

    // Both counts include the session id held in TelemetryState, so only objects made by the call
    // and not released show up as a difference.
    const sdktest::LiveObjects before = sdktest::Live();
    row.call();
    const sdktest::LiveObjects after = sdktest::Live();
    EXPECT_TRUE(SameLiveCounts(before, after))
        << "SDK objects left alive: strings " << after.strings - before.strings << ", JSON values "
        << after.jsonValues - before.jsonValues << ", facets " << after.facets - before.facets;

    const std::vector<TrackedEvent> events = TrackedEvents();
    ASSERT_EQ(events.size(), 1u);
    const TrackedEvent& event = events.front();
    EXPECT_EQ(event.sessionId, kSessionId);
    EXPECT_EQ(event.type(), 9);
    EXPECT_EQ(event.scope(), row.scope);
    EXPECT_EQ(event.component().value("type", std::string("<none>")), "waypoint");
    EXPECT_EQ(event.name(), row.componentName);
    EXPECT_EQ(event.attributes(), row.attributes);

    // The map hands its pairs over in ascending key order, whatever the order
    // they were stored in; std::map over UTF-8 keys gives the same order.
    const AttributePairs expectedOrder(row.attributes.begin(), row.attributes.end());
    EXPECT_EQ(AttributesSet(), expectedOrder);

    // The log can't be read while it is held open without sharing.
    CloseSetupLog();
    EXPECT_EQ(LogLines(scratch_.TempFolder()), std::vector<std::wstring>{LogLine(row.logPieces)});
}

void ImmediateEventTest::ExpectEvents(const std::vector<EventCase>& rows) {
    for (const EventCase& row : rows) ExpectEvent(row);
}

void ImmediateEventTest::ExpectSentWithLoggingOff(const std::vector<EventCase>& rows) {
    CloseSetupLog();
    // SetUp has already created a log. It is removed here so that finding no file at the end
    // proves that none was created with logging off.
    ASSERT_TRUE(DeleteFileW(LogPath().c_str())) << GetLastError();
    StartLog(false);
    ASSERT_EQ(TelemetryState.logFile, INVALID_HANDLE_VALUE);
    sdktest::Reset();

    for (const EventCase& row : rows) row.call();

    const std::vector<TrackedEvent> events = TrackedEvents();
    // Must stop the test on a mismatch, since the loop indexes events by the row number.
    ASSERT_EQ(events.size(), rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(rows[index].label);
        EXPECT_EQ(events[index].sessionId, kSessionId);
        EXPECT_EQ(events[index].scope(), rows[index].scope);
        EXPECT_EQ(events[index].name(), rows[index].componentName);
        EXPECT_EQ(events[index].attributes(), rows[index].attributes);
    }
    EXPECT_FALSE(FileExists(LogPath()));
}
