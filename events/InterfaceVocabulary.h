// The words of the interface events: what InterfaceEvents.cpp sends and logs.
#pragma once

#include "LoggedCall.h"

namespace vocabulary {

// Page creation and destruction share this component name, so only the event name sent as an
// attribute tells them apart.
constexpr const wchar_t* kPageComponent = L"wp.page";
constexpr const wchar_t* kPageNameKey = L"a.page.name";
constexpr const wchar_t* kButtonCaptionKey = L"a.button.caption";
constexpr const wchar_t* kButtonTypeKey = L"a.button.type";
constexpr const wchar_t* kButtonStateKey = L"a.button.state";
constexpr const wchar_t* kComboBoxNameKey = L"a.combobox.name";
constexpr const wchar_t* kComboBoxValueKey = L"a.combobox.new.value";
constexpr const wchar_t* kEditBoxNameKey = L"a.editbox.name";
constexpr const wchar_t* kEditBoxValueKey = L"a.editbox.value";
constexpr const wchar_t* kInfoLinkKey = L"a.infolink.link";
constexpr const wchar_t* kTabNameKey = L"a.tab.name";
constexpr const wchar_t* kAccordionNameKey = L"a.accordion.name";
// These two are component names, not attribute keys like their neighbours: wpAccordionClicked
// picks one by its open flag.
constexpr const wchar_t* kAccordionOpen = L"wp.accordion.open";
constexpr const wchar_t* kAccordionClose = L"wp.accordion.close";
constexpr const wchar_t* kLeveledAlertProductKey = L"a.leveled.alert.prodname";
constexpr const wchar_t* kLeveledAlertTypeKey = L"a.leveled.alert.type";
constexpr const wchar_t* kDependencyAlertProductKey = L"a.dependency.alert.prodname";
constexpr const wchar_t* kDependencyAlertMessageKey = L"a.dependency.alert.message";
constexpr const wchar_t* kDependencyAlertDecisionKey = L"a.dependency.alert.decision";
constexpr const wchar_t* kWarningMessageKey = L"a.warning.message";

// Button types as sent and logged; an int outside the enumeration is sent
// with an empty type.
inline constexpr LoggedWord kButtonPush = {L"Push", L"Push"};
inline constexpr LoggedWord kButtonCheck = {L"Check", L"Check"};
inline constexpr LoggedWord kButtonRadio = {L"Radio", L"Radio"};
inline constexpr LoggedWord kButtonUnknownType = {L"", L""};
constexpr LoggedWord kButtonTypeWords[] = {kButtonPush, kButtonCheck, kButtonRadio, kButtonUnknownType};
// The state is sent as a flag and logged as a word.
inline constexpr LoggedWord kButtonStateChecked = {L"Checked", L"1"};
inline constexpr LoggedWord kButtonStateUnchecked = {L"Unchecked", L"0"};
constexpr LoggedWord kButtonStateWords[] = {kButtonStateChecked, kButtonStateUnchecked};

// SendPage reads its attribute key from pieces[0]; the event name travels beside it and is not a
// logged piece.
constexpr LoggedPiece kPagePieces[] = {TextPiece(kPageNameKey)};
// wpButtonClicked names its keys itself instead of reading this list, so the order caption, type,
// state has to be kept in step with its log arguments by hand.
constexpr LoggedPiece kButtonPieces[] = {TextPiece(kButtonCaptionKey),
                                         WordPiece(kButtonTypeKey, kButtonTypeWords),
                                         WordPiece(kButtonStateKey, kButtonStateWords)};
// SendTwoTexts pairs its first text with pieces[0] and its second with pieces[1]. The name key
// must therefore come before the value key, here and in the edit box list, or the two texts would
// go out under each other's key.
constexpr LoggedPiece kComboBoxPieces[] = {TextPiece(kComboBoxNameKey), TextPiece(kComboBoxValueKey)};
constexpr LoggedPiece kEditBoxPieces[] = {TextPiece(kEditBoxNameKey), TextPiece(kEditBoxValueKey)};
// SendOneText sends its text under pieces[0].key, which is also how the tab and warning entries
// get their attribute key.
constexpr LoggedPiece kInfoLinkPieces[] = {TextPiece(kInfoLinkKey)};
constexpr LoggedPiece kTabPieces[] = {TextPiece(kTabNameKey)};
constexpr LoggedPiece kAccordionPieces[] = {TextPiece(kAccordionNameKey)};
// The alert lists hold only what the log line shows. The other attributes are named in the
// unlogged lists below, and the alert members name every key themselves.
constexpr LoggedPiece kLeveledAlertPieces[] = {TextPiece(kLeveledAlertProductKey)};
constexpr LoggedPiece kDependencyAlertPieces[] = {TextPiece(kDependencyAlertProductKey)};
constexpr LoggedPiece kWarningPieces[] = {TextPiece(kWarningMessageKey)};

// Stands in for the single component name, which is null in the accordion entry because the name
// depends on the flag.
constexpr const wchar_t* kAccordionChoices[] = {kAccordionOpen, kAccordionClose};
constexpr const wchar_t* kLeveledAlertUnlogged[] = {kLeveledAlertTypeKey};
// wpDependencyAlertRead(L"Reader", L"text", 1) logs the label and "Reader" but sends three
// attributes, the last two under these keys.
constexpr const wchar_t* kDependencyAlertUnlogged[] = {kDependencyAlertMessageKey,
                                                       kDependencyAlertDecisionKey};

// Most members log a null text as an empty piece; the alerts log the product
// name itself, so a null one ends the line.
constexpr LoggedCall InterfaceEvent(const wchar_t* logLabel, const wchar_t* componentName) {
    return SentEvent(logLabel, componentName, kInterfaceScope).LoggingNullTextEmpty();
}

inline constexpr LoggedCall kPageInit =
    InterfaceEvent(L"wpPageInit", kPageComponent).WithEventName(L"e.page.init").Logging(kPagePieces);
inline constexpr LoggedCall kPageDestroy =
    InterfaceEvent(L"wpPageDestroy", kPageComponent).WithEventName(L"e.page.destroy").Logging(kPagePieces);
inline constexpr LoggedCall kButtonClicked =
    InterfaceEvent(L"wpButtonClicked", L"wp.button").Logging(kButtonPieces);
inline constexpr LoggedCall kComboBoxChanged =
    InterfaceEvent(L"wpComboBoxChanged", L"wp.combobox").Logging(kComboBoxPieces);
inline constexpr LoggedCall kEditBoxChanged =
    InterfaceEvent(L"wpEditBoxChanged", L"wp.editbox").Logging(kEditBoxPieces);
inline constexpr LoggedCall kInfoLinkClicked =
    InterfaceEvent(L"wpInfoLinkClicked", L"wp.infolink").Logging(kInfoLinkPieces);
inline constexpr LoggedCall kDocumentationLinkClicked =
    InterfaceEvent(L"wpDocumentationLinkClicked", L"wp.documentationlink");
inline constexpr LoggedCall kSupportLinkClicked = InterfaceEvent(L"wpSupportLinkClicked", L"wp.supportlink");
inline constexpr LoggedCall kRequirementLinkClicked =
    InterfaceEvent(L"wpRequirementLinkClicked", L"wp.systemrequirelink");
inline constexpr LoggedCall kTabClicked = InterfaceEvent(L"wpTabClicked", L"wp.tab").Logging(kTabPieces);
// The open flag travels only in the component name, which the log does not show.
inline constexpr LoggedCall kAccordionClicked =
    SentEventChoosing(L"wpAccordionClicked", kAccordionChoices, kInterfaceScope)
        .LoggingNullTextEmpty()
        .Logging(kAccordionPieces);
// The integers are sent but not logged.
inline constexpr LoggedCall kLeveledAlertRead =
    SentEvent(L"wpLeveledAlertRead", L"wp.leveled.alert.read", kInterfaceScope)
        .Logging(kLeveledAlertPieces)
        .AlsoSending(kLeveledAlertUnlogged);
inline constexpr LoggedCall kDependencyAlertRead =
    SentEvent(L"wpDependencyAlertRead", L"wp.dependency.alert.read", kInterfaceScope)
        .Logging(kDependencyAlertPieces)
        .AlsoSending(kDependencyAlertUnlogged);
inline constexpr LoggedCall kPromptForReboot = InterfaceEvent(L"wpPromptForReboot", L"wp.install.reboot");
inline constexpr LoggedCall kWarning = InterfaceEvent(L"wpWarning", L"wp.warning").Logging(kWarningPieces);
inline constexpr LoggedCall kDownloadSP = InterfaceEvent(L"wpDownloadSP", L"wp.downloadsp");

// A new entry has to be added by hand. The entries are namespace-scope constants with internal
// linkage, so each source file that includes this header has its own copies: compare entries from
// different source files by content, not by address.
constexpr const LoggedCall* kInterfaceCalls[] = {&kPageInit,
                                                 &kPageDestroy,
                                                 &kButtonClicked,
                                                 &kComboBoxChanged,
                                                 &kEditBoxChanged,
                                                 &kInfoLinkClicked,
                                                 &kDocumentationLinkClicked,
                                                 &kSupportLinkClicked,
                                                 &kRequirementLinkClicked,
                                                 &kTabClicked,
                                                 &kAccordionClicked,
                                                 &kLeveledAlertRead,
                                                 &kDependencyAlertRead,
                                                 &kPromptForReboot,
                                                 &kWarning,
                                                 &kDownloadSP};

}  // namespace vocabulary
