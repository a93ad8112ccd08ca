// The words of the download events: what DownloadEvents.cpp sends and logs.
#pragma once

#include "LoggedCall.h"

namespace vocabulary {

constexpr const wchar_t* kDownloadComponent = L"wp.download";
constexpr const wchar_t* kDownloadUrlKey = L"a.download.url";
constexpr const wchar_t* kDownloadModeKey = L"a.download.download.mode";
constexpr const wchar_t* kDownloadMessageKey = L"a.download.errmsg";
constexpr const wchar_t* kDownloadCodeKey = L"a.download.errcode";
constexpr const wchar_t* kDownloadEventIdKey = L"a.download.eventid";
constexpr const wchar_t* kDownloadFallbackKey = L"a.download.fallback";
constexpr const wchar_t* kDownloadFallbackValue = L"1";
constexpr const wchar_t* kDownloadRetryTimesKey = L"a.download.retry.times";
constexpr const wchar_t* kDownloadRetryOutcomeKey = L"a.download.retry.succeeded";

// The mode flag as the events and the retry line show it.
constexpr const wchar_t* kModeViaCdn = L"Akamai";
constexpr const wchar_t* kModeDirect = L"Http";
// Both halves of a pair are the same constant because DownloadRetry logs the very text it sends.
constexpr LoggedWord kModeWords[] = {{kModeViaCdn, kModeViaCdn}, {kModeDirect, kModeDirect}};
constexpr const wchar_t* kRetrySucceeded = L"succeed";
constexpr const wchar_t* kRetryFailed = L"failed";
constexpr LoggedWord kRetryOutcomeWords[] = {{kRetrySucceeded, kRetrySucceeded},
                                             {kRetryFailed, kRetryFailed}};

// Pieces stand in the order in which the sending member passes them to the log after the label;
// changing one side alone would attach texts to the wrong keys.
constexpr LoggedPiece kDownloadUrlPiece[] = {TextPiece(kDownloadUrlKey)};
constexpr LoggedPiece kDownloadFailurePieces[] = {TextPiece(kDownloadUrlKey), TextPiece(kDownloadMessageKey)};
// The log line has the mode before the outcome, although DownloadRetry stores the outcome
// attribute before the mode. This list follows the log line.
constexpr LoggedPiece kDownloadRetryPieces[] = {TextPiece(kDownloadUrlKey), TextPiece(kDownloadRetryTimesKey),
                                                WordPiece(kDownloadModeKey, kModeWords),
                                                WordPiece(kDownloadRetryOutcomeKey, kRetryOutcomeWords)};

// Keys that are sent but do not appear in the log line, so their values cannot be read back from
// it.
constexpr const wchar_t* kModeUnlogged[] = {kDownloadModeKey};
constexpr const wchar_t* kErrorUnlogged[] = {kDownloadCodeKey, kDownloadModeKey};
constexpr const wchar_t* kFailEventUnlogged[] = {kDownloadEventIdKey, kDownloadModeKey};

// The five steps that differ only in their log text and event name.
constexpr LoggedCall DownloadStep(const wchar_t* logLabel, const wchar_t* eventName) {
    // With NullText::EndsLine a null URL leaves only the label on the line, matching how
    // SendWaypoint logs its pieces.
    return {logLabel,          CallKind::Event, kDownloadComponent, {}, eventName, kInterfaceScope,
            kDownloadUrlPiece, kModeUnlogged,   NullText::EndsLine, {}};
}

// DownloadBegin(url, false) logs "DownloadBegin" and the URL, then sends "e.download.begin" with
// the URL and the mode "Http".
constexpr LoggedCall kDownloadBegin = DownloadStep(L"DownloadBegin", L"e.download.begin");
constexpr LoggedCall kDownloadPause = DownloadStep(L"DownloadPause", L"e.download.pause");
constexpr LoggedCall kDownloadResume = DownloadStep(L"DownloadResume", L"e.download.resume");
constexpr LoggedCall kDownloadEnd = DownloadStep(L"DownloadEnd", L"e.download.end");
constexpr LoggedCall kDownloadCancel = DownloadStep(L"DownloadCancel", L"e.download.cancel");
// DownloadError and DownloadFailEvent share the log text and event name and
// differ only in the key of the number, which is not logged: a reader of the
// log cannot tell them apart.
constexpr LoggedCall kDownloadError = {
    L"DownloadError",       CallKind::Event, kDownloadComponent, {}, L"e.download.error", kInterfaceScope,
    kDownloadFailurePieces, kErrorUnlogged,  NullText::EndsLine, {}};
// Only the unlogged list differs from kDownloadError: it names the event id key in place of the
// error code key.
constexpr LoggedCall kDownloadFailEvent = {
    L"DownloadError",       CallKind::Event,    kDownloadComponent, {}, L"e.download.error", kInterfaceScope,
    kDownloadFailurePieces, kFailEventUnlogged, NullText::EndsLine, {}};
// No mode flag; reported in the product scope.
constexpr FixedAttribute kFallbackAttributes[] = {{kDownloadFallbackKey, kDownloadFallbackValue}};
// The fallback flag is a constant of the call, so it is listed as a fixed attribute rather than an
// unlogged one. DownloadFallback reads entry 0 of that list directly: the list must not become
// empty, and a second entry would not be sent without a change there.
constexpr LoggedCall kDownloadFallback = {L"DownloadFallback",    CallKind::Event,    kDownloadComponent, {},
                                          L"e.download.fallback", kProductScope,      kDownloadUrlPiece,  {},
                                          NullText::EndsLine,     kFallbackAttributes};
// Nothing is listed as unlogged because the URL, retry count, mode and outcome are all on the
// line. A null retry count still cuts off the mode and outcome after it.
constexpr LoggedCall kDownloadRetry = {L"DownloadRetry",     CallKind::Event,
                                       kDownloadComponent,   {},
                                       L"e.download.retry",  kInterfaceScope,
                                       kDownloadRetryPieces, {},
                                       NullText::EndsLine,   {}};

// kDownloadError stands before kDownloadFailEvent, so a front-to-back search for their shared
// label meets kDownloadError first. A call added above needs its own entry here to be part of the
// table.
constexpr const LoggedCall* kDownloadCalls[] = {&kDownloadBegin,     &kDownloadPause,    &kDownloadResume,
                                                &kDownloadEnd,       &kDownloadCancel,   &kDownloadError,
                                                &kDownloadFailEvent, &kDownloadFallback, &kDownloadRetry};

}  // namespace vocabulary
