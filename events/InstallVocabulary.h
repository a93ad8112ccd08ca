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

// The initializer is positional and has to follow the field order of LoggedCall.
// InstallBegin(L"Reader") logs the label and "Reader", and sends the event name and "Reader" as
// attributes.
constexpr LoggedCall InstallStep(const wchar_t* logLabel, const wchar_t* eventName) {
    return {logLabel,           CallKind::Event,
            kInstallComponent,  {},
            eventName,          kProductScope,
            kInstallPieces,     {},
            NullText::EndsLine, {}};
}

constexpr LoggedCall kInstallBegin = InstallStep(L"InstallBegin", L"e.install.begin");
constexpr LoggedCall kInstallEnd = InstallStep(L"InstallEnd", L"e.install.end");
constexpr LoggedCall kInstallCancel = InstallStep(L"InstallCancel", L"e.install.cancel");
// The message is sent but not logged.
constexpr LoggedCall kInstallError = {
    L"InstallError", CallKind::Event,       kInstallComponent,  {}, L"e.install.error", kProductScope,
    kInstallPieces,  kInstallErrorUnlogged, NullText::EndsLine, {}};

// Defining an entry above does not list it: a new one has to be added here by hand.
constexpr const LoggedCall* kInstallCalls[] = {&kInstallBegin, &kInstallEnd, &kInstallCancel, &kInstallError};

}  // namespace vocabulary
