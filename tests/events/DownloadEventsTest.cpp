// Download events, checked on what reaches the SDK stand-in and the log.
#include <gtest/gtest.h>

#include "ImmediateEventTest.h"
#include "VKTUtil.h"

namespace {

// The scope expected of every download event here except the fallback.
constexpr int kScope = 35;
// Expected of DownloadFallback alone, so a fallback sent with the common scope fails its row.
constexpr int kFallbackScope = 36;
// Given to the calls and expected in the log, which is wide text. kUrlText is the same address as
// the SDK receives it, so the two must be changed together.
constexpr const wchar_t* kUrl = L"https://cdn.example.com/editor/setup.zip";
constexpr const char* kUrlText = "https://cdn.example.com/editor/setup.zip";

// One row for each of the nine download functions. A row gives its label, the call to make, the
// component name, the complete set of attributes, the scope and the pieces of the log line in
// order. The attributes are compared as a whole, so an extra one fails just as a missing one does.
std::vector<EventCase> EveryMember() {
    // The last bool of a call picks the mode text, and false is sent as "Http". DownloadRetry has
    // a second bool before it for the outcome: (kUrl, L"3", false, true) is a failed retry with
    // the mode flag set. Its log line names the mode first and the outcome after it, the reverse
    // of the argument order.
    return {
        {"DownloadBegin",
         [] { VKTUtil::DownloadBegin(kUrl, true); },
         "wp.download",
         {{"a.event.name", "e.download.begin"},
          {"a.download.url", kUrlText},
          {"a.download.download.mode", "Akamai"}},
         kScope,
         {L"DownloadBegin", kUrl}},
        {"DownloadPause",
         [] { VKTUtil::DownloadPause(kUrl, false); },
         "wp.download",
         {{"a.event.name", "e.download.pause"},
          {"a.download.url", kUrlText},
          {"a.download.download.mode", "Http"}},
         kScope,
         {L"DownloadPause", kUrl}},
        {"DownloadResume",
         [] { VKTUtil::DownloadResume(kUrl, true); },
         "wp.download",
         {{"a.event.name", "e.download.resume"},
          {"a.download.url", kUrlText},
          {"a.download.download.mode", "Akamai"}},
         kScope,
         {L"DownloadResume", kUrl}},
        {"DownloadEnd",
         [] { VKTUtil::DownloadEnd(kUrl, false); },
         "wp.download",
         {{"a.event.name", "e.download.end"},
          {"a.download.url", kUrlText},
          {"a.download.download.mode", "Http"}},
         kScope,
         {L"DownloadEnd", kUrl}},
        {"DownloadCancel",
         [] { VKTUtil::DownloadCancel(kUrl, true); },
         "wp.download",
         {{"a.event.name", "e.download.cancel"},
          {"a.download.url", kUrlText},
          {"a.download.download.mode", "Akamai"}},
         kScope,
         {L"DownloadCancel", kUrl}},
        {"DownloadError",
         [] { VKTUtil::DownloadError(kUrl, L"Not found", 404, false); },
         "wp.download",
         {{"a.event.name", "e.download.error"},
          {"a.download.url", kUrlText},
          {"a.download.errmsg", "Not found"},
          {"a.download.errcode", "404"},
          {"a.download.download.mode", "Http"}},
         kScope,
         {L"DownloadError", kUrl, L"Not found"}},
        // Same event name and first log text as DownloadError; only the key of
        // the number differs.
        {"DownloadFailEvent",
         [] { VKTUtil::DownloadFailEvent(kUrl, L"Timed out", 7, true); },
         "wp.download",
         {{"a.event.name", "e.download.error"},
          {"a.download.url", kUrlText},
          {"a.download.errmsg", "Timed out"},
          {"a.download.eventid", "7"},
          {"a.download.download.mode", "Akamai"}},
         kScope,
         {L"DownloadError", kUrl, L"Timed out"}},
        // Exactly three attributes, no mode, and the product scope.
        {"DownloadFallback",
         [] { VKTUtil::DownloadFallback(kUrl); },
         "wp.download",
         {{"a.event.name", "e.download.fallback"},
          {"a.download.url", kUrlText},
          {"a.download.fallback", "1"}},
         kFallbackScope,
         {L"DownloadFallback", kUrl}},
        {"DownloadRetry",
         [] { VKTUtil::DownloadRetry(kUrl, L"3", false, true); },
         "wp.download",
         {{"a.event.name", "e.download.retry"},
          {"a.download.url", kUrlText},
          {"a.download.retry.times", "3"},
          {"a.download.retry.succeeded", "failed"},
          {"a.download.download.mode", "Akamai"}},
         kScope,
         {L"DownloadRetry", kUrl, L"3", L"Akamai", L"failed"}},
    };
}

// DownloadError with the given code, as sent and logged.
EventCase ErrorWithCode(const char* label, unsigned long code, const char* codeText) {
    // The code is captured by value because the call is made later, after this function has
    // returned. The expected text comes from the caller rather than being worked out here, so a
    // conversion mistake can't be repeated in the expectation. The label, too, is the caller's and
    // names the row in a failure.
    return {label,
            [code] { VKTUtil::DownloadError(kUrl, L"Failed", code, true); },
            "wp.download",
            {{"a.event.name", "e.download.error"},
             {"a.download.url", kUrlText},
             {"a.download.errmsg", "Failed"},
             {"a.download.errcode", codeText},
             {"a.download.download.mode", "Akamai"}},
            kScope,
            {L"DownloadError", kUrl, L"Failed"}};
}

using DownloadEventsTest = ImmediateEventTest;

// The base case for every function with ordinary texts. The tests below change one thing at a
// time: the flags, the code, an empty text or a null one.
TEST_F(DownloadEventsTest, EveryMemberSendsItsWaypointAndLogsItsLine) { ExpectEvents(EveryMember()); }

// Takes the flag values that EveryMember leaves out for these two functions. For DownloadBegin the
// mode appears among the attributes but not in the log pieces. For DownloadRetry both the mode and
// the outcome are in the line, so the log must change to "Http" and "succeed" together with the
// attributes.
TEST_F(DownloadEventsTest, ModeFlagIsSentButNotLoggedExceptByRetry) {
    ExpectEvents({
        {"begin over plain HTTP",
         [] { VKTUtil::DownloadBegin(kUrl, false); },
         "wp.download",
         {{"a.event.name", "e.download.begin"},
          {"a.download.url", kUrlText},
          {"a.download.download.mode", "Http"}},
         kScope,
         {L"DownloadBegin", kUrl}},
        {"retry that succeeded over plain HTTP",
         [] { VKTUtil::DownloadRetry(kUrl, L"12", true, false); },
         "wp.download",
         {{"a.event.name", "e.download.retry"},
          {"a.download.url", kUrlText},
          {"a.download.retry.times", "12"},
          {"a.download.retry.succeeded", "succeed"},
          {"a.download.download.mode", "Http"}},
         kScope,
         {L"DownloadRetry", kUrl, L"12", L"Http", L"succeed"}},
    });
}

// The 32 bits of a code are read as a signed number.
TEST_F(DownloadEventsTest, CodesAreSentAsSigned32BitDecimalText) {
    // Codes up to 2147483647 keep their value; from 2147483648 on, 4294967296 is taken off. So
    // 0x80070005, which is 2147942405, is sent as -2147024891, and 0xFFFFFFFF as -1. An unsigned
    // long has 32 bits on Windows, so that is also the largest code a caller can pass. The last
    // row shows that DownloadFailEvent converts its number in the same way, under its own key.
    ExpectEvents({
        ErrorWithCode("zero", 0, "0"),
        ErrorWithCode("largest positive", 2147483647UL, "2147483647"),
        ErrorWithCode("highest bit set", 2147483648UL, "-2147483648"),
        ErrorWithCode("HRESULT-style failure", 0x80070005UL, "-2147024891"),
        ErrorWithCode("largest 32-bit code", 0xFFFFFFFFUL, "-1"),
        {"event id with the highest bit set",
         [] { VKTUtil::DownloadFailEvent(kUrl, L"Failed", 2147483648UL, false); },
         "wp.download",
         {{"a.event.name", "e.download.error"},
          {"a.download.url", kUrlText},
          {"a.download.errmsg", "Failed"},
          {"a.download.eventid", "-2147483648"},
          {"a.download.download.mode", "Http"}},
         kScope,
         {L"DownloadError", kUrl, L"Failed"}},
    });
}

// An empty text is a value like any other: the attribute is still sent, and the log line keeps a
// field for it. This is where it differs from null, which looks the same to the SDK but not in the
// log, so the expected pieces here end with L"" instead of leaving it out.
TEST_F(DownloadEventsTest, EmptyUrlIsSentEmptyAndLoggedAsAnEmptyField) {
    ExpectEvents({
        {"begin",
         [] { VKTUtil::DownloadBegin(L"", true); },
         "wp.download",
         {{"a.event.name", "e.download.begin"},
          {"a.download.url", ""},
          {"a.download.download.mode", "Akamai"}},
         kScope,
         {L"DownloadBegin", L""}},
        {"fallback",
         [] { VKTUtil::DownloadFallback(L""); },
         "wp.download",
         {{"a.event.name", "e.download.fallback"}, {"a.download.url", ""}, {"a.download.fallback", "1"}},
         kFallbackScope,
         {L"DownloadFallback", L""}},
    });
}

// A null text is sent as an empty value; in the log it ends the line, so the
// pieces after it are missing.
TEST_F(DownloadEventsTest, NullTextsAreSentEmptyAndEndTheLogLine) {
    // The number of attributes doesn't change with a null: a retry without a count still sends all
    // five, with an empty a.download.retry.times. The log depends on where the null stands. With a
    // null url, DownloadError logs only its name, even though the message is given; with a null
    // message the url before it is kept. A retry with a null count therefore loses the mode and
    // the outcome as well.
    ExpectEvents({
        {"begin, url",
         [] { VKTUtil::DownloadBegin(nullptr, true); },
         "wp.download",
         {{"a.event.name", "e.download.begin"},
          {"a.download.url", ""},
          {"a.download.download.mode", "Akamai"}},
         kScope,
         {L"DownloadBegin"}},
        {"end, url",
         [] { VKTUtil::DownloadEnd(nullptr, false); },
         "wp.download",
         {{"a.event.name", "e.download.end"}, {"a.download.url", ""}, {"a.download.download.mode", "Http"}},
         kScope,
         {L"DownloadEnd"}},
        {"error, url",
         [] { VKTUtil::DownloadError(nullptr, L"Not found", 404, false); },
         "wp.download",
         {{"a.event.name", "e.download.error"},
          {"a.download.url", ""},
          {"a.download.errmsg", "Not found"},
          {"a.download.errcode", "404"},
          {"a.download.download.mode", "Http"}},
         kScope,
         {L"DownloadError"}},
        {"error, message",
         [] { VKTUtil::DownloadError(kUrl, nullptr, 404, false); },
         "wp.download",
         {{"a.event.name", "e.download.error"},
          {"a.download.url", kUrlText},
          {"a.download.errmsg", ""},
          {"a.download.errcode", "404"},
          {"a.download.download.mode", "Http"}},
         kScope,
         {L"DownloadError", kUrl}},
        {"fail event, message",
         [] { VKTUtil::DownloadFailEvent(kUrl, nullptr, 5, true); },
         "wp.download",
         {{"a.event.name", "e.download.error"},
          {"a.download.url", kUrlText},
          {"a.download.errmsg", ""},
          {"a.download.eventid", "5"},
          {"a.download.download.mode", "Akamai"}},
         kScope,
         {L"DownloadError", kUrl}},
        {"fallback, url",
         [] { VKTUtil::DownloadFallback(nullptr); },
         "wp.download",
         {{"a.event.name", "e.download.fallback"}, {"a.download.url", ""}, {"a.download.fallback", "1"}},
         kFallbackScope,
         {L"DownloadFallback"}},
        {"retry, url",
         [] { VKTUtil::DownloadRetry(nullptr, L"2", true, true); },
         "wp.download",
         {{"a.event.name", "e.download.retry"},
          {"a.download.url", ""},
          {"a.download.retry.times", "2"},
          {"a.download.retry.succeeded", "succeed"},
          {"a.download.download.mode", "Akamai"}},
         kScope,
         {L"DownloadRetry"}},
        {"retry, count",
         [] { VKTUtil::DownloadRetry(kUrl, nullptr, false, false); },
         "wp.download",
         {{"a.event.name", "e.download.retry"},
          {"a.download.url", kUrlText},
          {"a.download.retry.times", ""},
          {"a.download.retry.succeeded", "failed"},
          {"a.download.download.mode", "Http"}},
         kScope,
         {L"DownloadRetry", kUrl}},
    });
}

// Uses the same rows as the first test, so the events must be the same with logging on or off. The
// log pieces in the rows are not looked at here; instead the log file must not exist afterwards.
TEST_F(DownloadEventsTest, LoggingOffWritesNoLineAndStillSendsEveryEvent) {
    ExpectSentWithLoggingOff(EveryMember());
}

}  // namespace
