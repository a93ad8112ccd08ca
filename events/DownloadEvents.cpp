// Download events: every call is one "wp.download" waypoint that stands alone,
// identified only by its URL. The members only name their event, log pieces
// and attributes; SendWaypoint does the rest.
#include <cstddef>
#include <cwchar>

#include "VKTUtil.h"
#include "WaypointPattern.h"

namespace {

// The decimal text of a code or event id as "%d" gives it: the 32 bits are
// read as a signed number, so codes with the highest bit set (HRESULT-style
// failures) show as negative numbers: 0x80070005 is sent as "-2147024891".
// The text is at most 11 characters; the buffer is zeroed and bounded anyway.
class NumberText {
public:
    explicit NumberText(unsigned long value) { std::swprintf(text_, kChars, L"%d", static_cast<int>(value)); }
    const wchar_t* c_str() const { return text_; }

private:
    static constexpr std::size_t kChars = 500;
    wchar_t text_[kChars] = {};
};

const wchar_t* ModeText(bool viaCdn) { return viaCdn ? L"Akamai" : L"Http"; }

constexpr auto kScope = EventScopes::kInterface;

// The five members that differ only in their log text and event name. A null
// url ends the log line after the function name.
void SendDownloadStep(const wchar_t* logText, const wchar_t* eventName, const wchar_t* url, bool viaCdn) {
    SendWaypoint({L"wp.download",
                  {logText, url},
                  {{L"a.event.name", eventName},
                   {L"a.download.url", url},
                   {L"a.download.download.mode", ModeText(viaCdn)}},
                  kScope});
}

// DownloadError and DownloadFailEvent share event name and log text and
// differ only in the key of the number.
void SendDownloadFailure(const wchar_t* numberKey, const wchar_t* url, const wchar_t* message,
                         unsigned long number, bool viaCdn) {
    const NumberText numberText(number);
    SendWaypoint({L"wp.download",
                  {L"DownloadError", url, message},
                  {{L"a.event.name", L"e.download.error"},
                   {L"a.download.url", url},
                   {L"a.download.errmsg", message},
                   {numberKey, numberText.c_str()},
                   {L"a.download.download.mode", ModeText(viaCdn)}},
                  kScope});
}

}  // namespace

void VKTUtil::DownloadBegin(const wchar_t* url, bool viaCdn) {
    SendDownloadStep(L"DownloadBegin", L"e.download.begin", url, viaCdn);
}

void VKTUtil::DownloadPause(const wchar_t* url, bool viaCdn) {
    SendDownloadStep(L"DownloadPause", L"e.download.pause", url, viaCdn);
}

void VKTUtil::DownloadResume(const wchar_t* url, bool viaCdn) {
    SendDownloadStep(L"DownloadResume", L"e.download.resume", url, viaCdn);
}

void VKTUtil::DownloadEnd(const wchar_t* url, bool viaCdn) {
    SendDownloadStep(L"DownloadEnd", L"e.download.end", url, viaCdn);
}

void VKTUtil::DownloadCancel(const wchar_t* url, bool viaCdn) {
    SendDownloadStep(L"DownloadCancel", L"e.download.cancel", url, viaCdn);
}

void VKTUtil::DownloadError(const wchar_t* url, const wchar_t* message, unsigned long code, bool viaCdn) {
    SendDownloadFailure(L"a.download.errcode", url, message, code, viaCdn);
}

void VKTUtil::DownloadFailEvent(const wchar_t* const url, const wchar_t* const message, unsigned long eventId,
                                bool viaCdn) {
    SendDownloadFailure(L"a.download.eventid", url, message, eventId, viaCdn);
}

void VKTUtil::DownloadFallback(const wchar_t* url) {
    // No mode flag; reported in the product scope.
    SendWaypoint({L"wp.download",
                  {L"DownloadFallback", url},
                  {{L"a.event.name", L"e.download.fallback"},
                   {L"a.download.url", url},
                   {L"a.download.fallback", L"1"}},
                  EventScopes::kProduct});
}

void VKTUtil::DownloadRetry(const wchar_t* url, const wchar_t* retryTimes, bool succeeded, bool viaCdn) {
    const wchar_t* outcome = succeeded ? L"succeed" : L"failed";
    const wchar_t* mode = ModeText(viaCdn);
    SendWaypoint({L"wp.download",
                  {L"DownloadRetry", url, retryTimes, mode, outcome},
                  {{L"a.event.name", L"e.download.retry"},
                   {L"a.download.url", url},
                   {L"a.download.retry.times", retryTimes},
                   {L"a.download.retry.succeeded", outcome},
                   {L"a.download.download.mode", mode}},
                  kScope});
}
