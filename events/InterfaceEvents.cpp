// Interface events: one waypoint per interaction with the installer's pages,
// buttons, boxes, links, tabs, accordions and alerts. Each member only names
// its component, log pieces and attributes; SendWaypoint does the rest. The
// words are in InterfaceVocabulary.h, which readers of the log share.
#include <string>

#include "DecimalText.h"
#include "InterfaceVocabulary.h"
#include "VKTUtil.h"
#include "VocabularyScope.h"
#include "WaypointPattern.h"

namespace {

using namespace vocabulary;

// The log shows a null text argument as an empty field rather than ending the
// line there; the attribute still gets the argument itself.
const wchar_t* LoggedText(const wchar_t* text) { return text ? text : L""; }

const wchar_t* ButtonTypeText(VKTUtil::buttonType type) {
    switch (type) {
        case VKTUtil::Push:
            return kButtonPush;
        case VKTUtil::Check:
            return kButtonCheck;
        case VKTUtil::Radio:
            return kButtonRadio;
    }
    // The installer may pass any int: such a button is sent with an empty type.
    return kButtonUnknownType;
}

// The members without arguments.
void SendPlain(const LoggedCall& call) {
    SendWaypoint({call.componentName, {call.logLabel}, {}, ScopeOf(call)});
}

// The members whose one text is logged and sent under the entry's only key.
void SendOneText(const LoggedCall& call, const wchar_t* text) {
    SendWaypoint(
        {call.componentName, {call.logLabel, LoggedText(text)}, {{call.pieces[0].key, text}}, ScopeOf(call)});
}

// The members whose two texts are logged and sent under the entry's keys.
void SendTwoTexts(const LoggedCall& call, const wchar_t* first, const wchar_t* second) {
    SendWaypoint({call.componentName,
                  {call.logLabel, LoggedText(first), LoggedText(second)},
                  {{call.pieces[0].key, first}, {call.pieces[1].key, second}},
                  ScopeOf(call)});
}

void SendPage(const LoggedCall& call, const wchar_t* pageName) {
    SendWaypoint({call.componentName,
                  {call.logLabel, LoggedText(pageName)},
                  {{kEventNameKey, call.eventName}, {call.pieces[0].key, pageName}},
                  ScopeOf(call)});
}

}  // namespace

void VKTUtil::wpPageInit(const wchar_t* pageName) { SendPage(kPageInit, pageName); }

void VKTUtil::wpPageDestroy(const wchar_t* pageName) { SendPage(kPageDestroy, pageName); }

void VKTUtil::wpButtonClicked(const wchar_t* caption, buttonType type, bool state) {
    const wchar_t* typeText = ButtonTypeText(type);
    // Sent as a flag, logged as a word.
    const LoggedWord& stateWord = state ? kButtonStateChecked : kButtonStateUnchecked;
    SendWaypoint(
        {kButtonClicked.componentName,
         {kButtonClicked.logLabel, LoggedText(caption), typeText, stateWord.logged},
         {{kButtonCaptionKey, caption}, {kButtonTypeKey, typeText}, {kButtonStateKey, stateWord.sent}},
         ScopeOf(kButtonClicked)});
}

void VKTUtil::wpComboBoxChanged(const wchar_t* boxName, const wchar_t* newValue) {
    SendTwoTexts(kComboBoxChanged, boxName, newValue);
}

void VKTUtil::wpEditBoxChanged(const wchar_t* boxName, const wchar_t* value) {
    SendTwoTexts(kEditBoxChanged, boxName, value);
}

void VKTUtil::wpInfoLinkClicked(const wchar_t* link) { SendOneText(kInfoLinkClicked, link); }

void VKTUtil::wpDocumentationLinkClicked() { SendPlain(kDocumentationLinkClicked); }

void VKTUtil::wpSupportLinkClicked() { SendPlain(kSupportLinkClicked); }

void VKTUtil::wpRequirementLinkClicked() { SendPlain(kRequirementLinkClicked); }

void VKTUtil::wpTabClicked(const wchar_t* tabName) { SendOneText(kTabClicked, tabName); }

void VKTUtil::wpAccordionClicked(const wchar_t* accordionName, bool open) {
    // The flag travels only in the component name.
    SendWaypoint({open ? kAccordionOpen : kAccordionClose,
                  {kAccordionClicked.logLabel, LoggedText(accordionName)},
                  {{kAccordionNameKey, accordionName}},
                  ScopeOf(kAccordionClicked)});
}

// The alert members log the product name itself, so a null name ends the line
// after the function name; the integer is sent but not logged.
void VKTUtil::wpLeveledAlertRead(const wchar_t* productName, int alertType) {
    const std::string typeText = DecimalText(alertType);
    SendWaypoint({kLeveledAlertRead.componentName,
                  {kLeveledAlertRead.logLabel, productName},
                  {{kLeveledAlertProductKey, productName}, {kLeveledAlertTypeKey, nullptr, typeText.c_str()}},
                  ScopeOf(kLeveledAlertRead)});
}

void VKTUtil::wpDependencyAlertRead(const wchar_t* productName, const wchar_t* message, int decision) {
    const std::string decisionText = DecimalText(decision);
    SendWaypoint({kDependencyAlertRead.componentName,
                  {kDependencyAlertRead.logLabel, productName},
                  {{kDependencyAlertProductKey, productName},
                   {kDependencyAlertMessageKey, message},
                   {kDependencyAlertDecisionKey, nullptr, decisionText.c_str()}},
                  ScopeOf(kDependencyAlertRead)});
}

void VKTUtil::wpPromptForReboot() { SendPlain(kPromptForReboot); }

void VKTUtil::wpWarning(const wchar_t* message) { SendOneText(kWarning, message); }

void VKTUtil::wpDownloadSP() { SendPlain(kDownloadSP); }
