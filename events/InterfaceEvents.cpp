// Interface events: one waypoint per interaction with the installer's pages,
// buttons, boxes, links, tabs, accordions and alerts. Each member hands its
// arguments to its entry in InterfaceVocabulary.h, which readers of the log
// share; the record made from it gives the log line and the attributes, and
// SendWaypoint does the rest.
#include "InterfaceVocabulary.h"
#include "VKTUtil.h"
#include "WaypointPattern.h"

namespace {

using namespace vocabulary;

const LoggedWord& ButtonTypeWord(VKTUtil::buttonType type) {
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

}  // namespace

void VKTUtil::wpPageInit(const wchar_t* pageName) { SendWaypoint(RecordOf<kPageInit>(pageName)); }

void VKTUtil::wpPageDestroy(const wchar_t* pageName) { SendWaypoint(RecordOf<kPageDestroy>(pageName)); }

void VKTUtil::wpButtonClicked(const wchar_t* caption, buttonType type, bool state) {
    SendWaypoint(RecordOf<kButtonClicked>(caption, ButtonTypeWord(type),
                                          state ? kButtonStateChecked : kButtonStateUnchecked));
}

void VKTUtil::wpComboBoxChanged(const wchar_t* boxName, const wchar_t* newValue) {
    SendWaypoint(RecordOf<kComboBoxChanged>(boxName, newValue));
}

void VKTUtil::wpEditBoxChanged(const wchar_t* boxName, const wchar_t* value) {
    SendWaypoint(RecordOf<kEditBoxChanged>(boxName, value));
}

void VKTUtil::wpInfoLinkClicked(const wchar_t* link) { SendWaypoint(RecordOf<kInfoLinkClicked>(link)); }

void VKTUtil::wpDocumentationLinkClicked() { SendWaypoint(RecordOf<kDocumentationLinkClicked>()); }

void VKTUtil::wpSupportLinkClicked() { SendWaypoint(RecordOf<kSupportLinkClicked>()); }

void VKTUtil::wpRequirementLinkClicked() { SendWaypoint(RecordOf<kRequirementLinkClicked>()); }

void VKTUtil::wpTabClicked(const wchar_t* tabName) { SendWaypoint(RecordOf<kTabClicked>(tabName)); }

void VKTUtil::wpAccordionClicked(const wchar_t* accordionName, bool open) {
    // The flag travels only in the component name.
    SendWaypoint(
        RecordOf<kAccordionClicked>(ChosenComponent{open ? kAccordionOpen : kAccordionClose}, accordionName));
}

void VKTUtil::wpLeveledAlertRead(const wchar_t* productName, int alertType) {
    SendWaypoint(RecordOf<kLeveledAlertRead>(productName, alertType));
}

void VKTUtil::wpDependencyAlertRead(const wchar_t* productName, const wchar_t* message, int decision) {
    SendWaypoint(RecordOf<kDependencyAlertRead>(productName, message, decision));
}

void VKTUtil::wpPromptForReboot() { SendWaypoint(RecordOf<kPromptForReboot>()); }

void VKTUtil::wpWarning(const wchar_t* message) { SendWaypoint(RecordOf<kWarning>(message)); }

void VKTUtil::wpDownloadSP() { SendWaypoint(RecordOf<kDownloadSP>()); }
