// Download events: every call is one "wp.download" waypoint that stands alone,
// identified only by its URL. The members only name their event, log pieces
// and attributes; SendWaypoint does the rest.
#include <cstddef>
#include <cwchar>

#include "DownloadVocabulary.h"
#include "VKTUtil.h"
#include "VocabularyScope.h"
#include "WaypointPattern.h"

namespace {

using namespace vocabulary;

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

const wchar_t* ModeText(bool viaCdn) { return viaCdn ? kModeViaCdn : kModeDirect; }

// The five members that differ only in their log text and event name. A null
// url ends the log line after the function name.
void SendDownloadStep(const LoggedCall& step, const wchar_t* url, bool viaCdn) {
    SendWaypoint(
        {step.componentName,
         {step.logLabel, url},
         {{kEventNameKey, step.eventName}, {kDownloadUrlKey, url}, {kDownloadModeKey, ModeText(viaCdn)}},
         ScopeOf(step)});
}

// DownloadError and DownloadFailEvent share event name and log text and
// differ only in the key of the number.
void SendDownloadFailure(const LoggedCall& failure, const wchar_t* numberKey, const wchar_t* url,
                         const wchar_t* message, unsigned long number, bool viaCdn) {
    const NumberText numberText(number);
    SendWaypoint({failure.componentName,
                  {failure.logLabel, url, message},
                  {{kEventNameKey, failure.eventName},
                   {kDownloadUrlKey, url},
                   {kDownloadMessageKey, message},
                   {numberKey, numberText.c_str()},
                   {kDownloadModeKey, ModeText(viaCdn)}},
                  ScopeOf(failure)});
}

}  // namespace

void VKTUtil::DownloadBegin(const wchar_t* url, bool viaCdn) {
    SendDownloadStep(kDownloadBegin, url, viaCdn);
}

void VKTUtil::DownloadPause(const wchar_t* url, bool viaCdn) {
    SendDownloadStep(kDownloadPause, url, viaCdn);
}

void VKTUtil::DownloadResume(const wchar_t* url, bool viaCdn) {
    SendDownloadStep(kDownloadResume, url, viaCdn);
}

void VKTUtil::DownloadEnd(const wchar_t* url, bool viaCdn) { SendDownloadStep(kDownloadEnd, url, viaCdn); }

void VKTUtil::DownloadCancel(const wchar_t* url, bool viaCdn) {
    SendDownloadStep(kDownloadCancel, url, viaCdn);
}

void VKTUtil::DownloadError(const wchar_t* url, const wchar_t* message, unsigned long code, bool viaCdn) {
    SendDownloadFailure(kDownloadError, kDownloadCodeKey, url, message, code, viaCdn);
}

void VKTUtil::DownloadFailEvent(const wchar_t* const url, const wchar_t* const message, unsigned long eventId,
                                bool viaCdn) {
    SendDownloadFailure(kDownloadFailEvent, kDownloadEventIdKey, url, message, eventId, viaCdn);
}

void VKTUtil::DownloadFallback(const wchar_t* url) {
    // No mode flag; reported in the product scope.
    SendWaypoint({kDownloadFallback.componentName,
                  {kDownloadFallback.logLabel, url},
                  {{kEventNameKey, kDownloadFallback.eventName},
                   {kDownloadUrlKey, url},
                   {kDownloadFallback.fixedAttributes[0].key, kDownloadFallback.fixedAttributes[0].value}},
                  ScopeOf(kDownloadFallback)});
}

void VKTUtil::DownloadRetry(const wchar_t* url, const wchar_t* retryTimes, bool succeeded, bool viaCdn) {
    const wchar_t* outcome = succeeded ? kRetrySucceeded : kRetryFailed;
    const wchar_t* mode = ModeText(viaCdn);
    SendWaypoint({kDownloadRetry.componentName,
                  {kDownloadRetry.logLabel, url, retryTimes, mode, outcome},
                  {{kEventNameKey, kDownloadRetry.eventName},
                   {kDownloadUrlKey, url},
                   {kDownloadRetryTimesKey, retryTimes},
                   {kDownloadRetryOutcomeKey, outcome},
                   {kDownloadModeKey, mode}},
                  ScopeOf(kDownloadRetry)});
}
