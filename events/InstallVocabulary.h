// The words of the install events: what InstallEvents.cpp sends and logs.
#pragma once

#include "LoggedCall.h"

namespace vocabulary {

constexpr const wchar_t* kInstallComponent = L"wp.product";
constexpr const wchar_t* kInstallProductKey = L"a.product.name";
constexpr const wchar_t* kInstallMessageKey = L"a.install.errmsg";

// SendInstallStep and InstallError take their attribute key from pieces[0], so the product key has
// to stay first.
constexpr LoggedPiece kInstallPieces[] = {TextPiece(kInstallProductKey)};
constexpr const wchar_t* kInstallErrorUnlogged[] = {kInstallMessageKey};

constexpr LoggedCall InstallStep(const wchar_t* logLabel, const wchar_t* eventName) {
    return SentEvent(logLabel, kInstallComponent, kProductScope)
        .WithEventName(eventName)
        .Logging(kInstallPieces);
}

inline constexpr LoggedCall kInstallBegin = InstallStep(L"InstallBegin", L"e.install.begin");
inline constexpr LoggedCall kInstallEnd = InstallStep(L"InstallEnd", L"e.install.end");
inline constexpr LoggedCall kInstallCancel = InstallStep(L"InstallCancel", L"e.install.cancel");
// The message is sent but not logged.
inline constexpr LoggedCall kInstallError =
    InstallStep(L"InstallError", L"e.install.error").AlsoSending(kInstallErrorUnlogged);

// Defining an entry above does not list it: a new one has to be added here by hand.
constexpr const LoggedCall* kInstallCalls[] = {&kInstallBegin, &kInstallEnd, &kInstallCancel, &kInstallError};

}  // namespace vocabulary
