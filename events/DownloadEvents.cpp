// Download events: every call is one "wp.download" waypoint that stands alone,
// identified only by its URL. Each member hands its arguments to its entry in
// DownloadVocabulary.h, which readers of the log share; SendWaypoint does the
// rest. A null url ends the log line after the function name.
#include "DownloadVocabulary.h"
#include "VKTUtil.h"
#include "WaypointPattern.h"

namespace {

using namespace vocabulary;

const LoggedWord& ModeWord(bool viaCdn) { return viaCdn ? kModeViaCdn : kModeDirect; }

// The mode is not logged by these members: it goes as its text.
const wchar_t* ModeText(bool viaCdn) { return ModeWord(viaCdn).sent; }

// A code or event id as "%d" gives it: the 32 bits are read as a signed
// number, so codes with the highest bit set (HRESULT-style failures) show as
// negative numbers: 0x80070005 is sent as "-2147024891".
int SignedNumber(unsigned long value) { return static_cast<int>(value); }

}  // namespace

void VKTUtil::DownloadBegin(const wchar_t* url, bool viaCdn) {
    SendWaypoint(RecordOf<kDownloadBegin>(url, ModeText(viaCdn)));
}

void VKTUtil::DownloadPause(const wchar_t* url, bool viaCdn) {
    SendWaypoint(RecordOf<kDownloadPause>(url, ModeText(viaCdn)));
}

void VKTUtil::DownloadResume(const wchar_t* url, bool viaCdn) {
    SendWaypoint(RecordOf<kDownloadResume>(url, ModeText(viaCdn)));
}

void VKTUtil::DownloadEnd(const wchar_t* url, bool viaCdn) {
    SendWaypoint(RecordOf<kDownloadEnd>(url, ModeText(viaCdn)));
}

void VKTUtil::DownloadCancel(const wchar_t* url, bool viaCdn) {
    SendWaypoint(RecordOf<kDownloadCancel>(url, ModeText(viaCdn)));
}

// DownloadError and DownloadFailEvent share event name and log text and
// differ only in the key of the number.
void VKTUtil::DownloadError(const wchar_t* url, const wchar_t* message, unsigned long code, bool viaCdn) {
    SendWaypoint(RecordOf<kDownloadError>(url, message, SignedNumber(code), ModeText(viaCdn)));
}

void VKTUtil::DownloadFailEvent(const wchar_t* const url, const wchar_t* const message, unsigned long eventId,
                                bool viaCdn) {
    SendWaypoint(RecordOf<kDownloadFailEvent>(url, message, SignedNumber(eventId), ModeText(viaCdn)));
}

// No mode flag; reported in the product scope.
void VKTUtil::DownloadFallback(const wchar_t* url) { SendWaypoint(RecordOf<kDownloadFallback>(url)); }

void VKTUtil::DownloadRetry(const wchar_t* url, const wchar_t* retryTimes, bool succeeded, bool viaCdn) {
    SendWaypoint(RecordOf<kDownloadRetry>(url, retryTimes, ModeWord(viaCdn),
                                          succeeded ? kRetrySucceeded : kRetryFailed));
}
