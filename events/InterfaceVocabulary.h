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
constexpr const wchar_t* kButtonPush = L"Push";
constexpr const wchar_t* kButtonCheck = L"Check";
constexpr const wchar_t* kButtonRadio = L"Radio";
// Must not be null: wpButtonClicked puts the type into the log list without LoggedText, and a null
// there would end the line before the state word.
constexpr const wchar_t* kButtonUnknownType = L"";
// Each pair holds the logged text first and the sent text second. Both are the same here because
// ButtonTypeText returns one text that wpButtonClicked uses for the log and the attribute alike.
constexpr LoggedWord kButtonTypeWords[] = {{kButtonPush, kButtonPush},
                                           {kButtonCheck, kButtonCheck},
                                           {kButtonRadio, kButtonRadio},
                                           {kButtonUnknownType, kButtonUnknownType}};
// The state is sent as a flag and logged as a word.
constexpr LoggedWord kButtonStateChecked = {L"Checked", L"1"};
// With state false, wpButtonClicked logs "Unchecked" and sends "0". Both members are plain wide
// strings, so swapping them would compile and exchange the log word with the sent flag.
constexpr LoggedWord kButtonStateUnchecked = {L"Unchecked", L"0"};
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
constexpr LoggedCall InterfaceCall(const wchar_t* logLabel, const wchar_t* componentName,
                                   ConstList<LoggedPiece> pieces = {}, const wchar_t* eventName = nullptr) {
    // Positional, in the field order of LoggedCall. EmptyPiece matches the senders that pass their
    // texts through LoggedText, so an entry whose member logs a raw text cannot be built here. The
    // event name stays null unless given, as it is for the pages.
    return {logLabel,
            CallKind::Event,
            componentName,
            {},
            eventName,
            kInterfaceScope,
            pieces,
            {},
            NullText::EmptyPiece,
            {}};
}

constexpr LoggedCall kPageInit = InterfaceCall(L"wpPageInit", kPageComponent, kPagePieces, L"e.page.init");
constexpr LoggedCall kPageDestroy =
    InterfaceCall(L"wpPageDestroy", kPageComponent, kPagePieces, L"e.page.destroy");
// Without an event name the interaction is identified by its component name alone, and
// wpButtonClicked sends no event name attribute.
constexpr LoggedCall kButtonClicked = InterfaceCall(L"wpButtonClicked", L"wp.button", kButtonPieces);
constexpr LoggedCall kComboBoxChanged = InterfaceCall(L"wpComboBoxChanged", L"wp.combobox", kComboBoxPieces);
constexpr LoggedCall kEditBoxChanged = InterfaceCall(L"wpEditBoxChanged", L"wp.editbox", kEditBoxPieces);
constexpr LoggedCall kInfoLinkClicked = InterfaceCall(L"wpInfoLinkClicked", L"wp.infolink", kInfoLinkPieces);
// Entries without pieces belong to SendPlain, which logs the label alone and sends no attributes
// from its own list. SendOneText or SendTwoTexts would index into an empty list.
constexpr LoggedCall kDocumentationLinkClicked =
    InterfaceCall(L"wpDocumentationLinkClicked", L"wp.documentationlink");
constexpr LoggedCall kSupportLinkClicked = InterfaceCall(L"wpSupportLinkClicked", L"wp.supportlink");
// The component name does not mirror the label. Each is used as it stands, one in the event and
// one in the log, so neither can be derived from the other.
constexpr LoggedCall kRequirementLinkClicked =
    InterfaceCall(L"wpRequirementLinkClicked", L"wp.systemrequirelink");
constexpr LoggedCall kTabClicked = InterfaceCall(L"wpTabClicked", L"wp.tab", kTabPieces);
// The open flag travels only in the component name, which the log does not show.
constexpr LoggedCall kAccordionClicked = {
    L"wpAccordionClicked", CallKind::Event,  nullptr, kAccordionChoices,    nullptr,
    kInterfaceScope,       kAccordionPieces, {},      NullText::EmptyPiece, {}};
// The integers are sent but not logged.
constexpr LoggedCall kLeveledAlertRead = {
    L"wpLeveledAlertRead", CallKind::Event,       L"wp.leveled.alert.read", {}, nullptr, kInterfaceScope,
    kLeveledAlertPieces,   kLeveledAlertUnlogged, NullText::EndsLine,       {}};
// Written out in full because InterfaceCall can set neither the unlogged keys nor EndsLine, and
// both are needed here.
constexpr LoggedCall kDependencyAlertRead = {L"wpDependencyAlertRead",
                                             CallKind::Event,
                                             L"wp.dependency.alert.read",
                                             {},
                                             nullptr,
                                             kInterfaceScope,
                                             kDependencyAlertPieces,
                                             kDependencyAlertUnlogged,
                                             NullText::EndsLine,
                                             {}};
constexpr LoggedCall kPromptForReboot = InterfaceCall(L"wpPromptForReboot", L"wp.install.reboot");
constexpr LoggedCall kWarning = InterfaceCall(L"wpWarning", L"wp.warning", kWarningPieces);
constexpr LoggedCall kDownloadSP = InterfaceCall(L"wpDownloadSP", L"wp.downloadsp");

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
