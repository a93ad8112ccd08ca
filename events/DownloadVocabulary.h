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
inline constexpr LoggedWord kModeViaCdn = {L"Akamai", L"Akamai"};
inline constexpr LoggedWord kModeDirect = {L"Http", L"Http"};
constexpr LoggedWord kModeWords[] = {kModeViaCdn, kModeDirect};
inline constexpr LoggedWord kRetrySucceeded = {L"succeed", L"succeed"};
inline constexpr LoggedWord kRetryFailed = {L"failed", L"failed"};
constexpr LoggedWord kRetryOutcomeWords[] = {kRetrySucceeded, kRetryFailed};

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

constexpr LoggedCall DownloadEvent(const wchar_t* logLabel, const wchar_t* eventName, int scope) {
    return SentEvent(logLabel, kDownloadComponent, scope).WithEventName(eventName);
}

// The five steps that differ only in their log text and event name.
constexpr LoggedCall DownloadStep(const wchar_t* logLabel, const wchar_t* eventName) {
    return DownloadEvent(logLabel, eventName, kInterfaceScope)
        .Logging(kDownloadUrlPiece)
        .AlsoSending(kModeUnlogged);
}

inline constexpr LoggedCall kDownloadBegin = DownloadStep(L"DownloadBegin", L"e.download.begin");
inline constexpr LoggedCall kDownloadPause = DownloadStep(L"DownloadPause", L"e.download.pause");
inline constexpr LoggedCall kDownloadResume = DownloadStep(L"DownloadResume", L"e.download.resume");
inline constexpr LoggedCall kDownloadEnd = DownloadStep(L"DownloadEnd", L"e.download.end");
inline constexpr LoggedCall kDownloadCancel = DownloadStep(L"DownloadCancel", L"e.download.cancel");
// DownloadError and DownloadFailEvent share the log text and event name and
// differ only in the key of the number, which is not logged: a reader of the
// log cannot tell them apart.
inline constexpr LoggedCall kDownloadError =
    DownloadEvent(L"DownloadError", L"e.download.error", kInterfaceScope)
        .Logging(kDownloadFailurePieces)
        .AlsoSending(kErrorUnlogged);
inline constexpr LoggedCall kDownloadFailEvent =
    DownloadEvent(L"DownloadError", L"e.download.error", kInterfaceScope)
        .Logging(kDownloadFailurePieces)
        .AlsoSending(kFailEventUnlogged);
// No mode flag; reported in the product scope.
constexpr FixedAttribute kFallbackAttributes[] = {{kDownloadFallbackKey, kDownloadFallbackValue}};
inline constexpr LoggedCall kDownloadFallback =
    DownloadEvent(L"DownloadFallback", L"e.download.fallback", kProductScope)
        .Logging(kDownloadUrlPiece)
        .AlwaysSending(kFallbackAttributes);
inline constexpr LoggedCall kDownloadRetry =
    DownloadEvent(L"DownloadRetry", L"e.download.retry", kInterfaceScope).Logging(kDownloadRetryPieces);

// kDownloadError stands before kDownloadFailEvent, so a front-to-back search for their shared
// label meets kDownloadError first. A call added above needs its own entry here to be part of the
// table.
constexpr const LoggedCall* kDownloadCalls[] = {&kDownloadBegin,     &kDownloadPause,    &kDownloadResume,
                                                &kDownloadEnd,       &kDownloadCancel,   &kDownloadError,
                                                &kDownloadFailEvent, &kDownloadFallback, &kDownloadRetry};

}  // namespace vocabulary
