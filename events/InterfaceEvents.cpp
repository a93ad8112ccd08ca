// Interface events: one waypoint per interaction with the installer's pages,
// buttons, boxes, links, tabs, accordions and alerts. Each member only names
// its component, log pieces and attributes; SendWaypoint does the rest.
#include <string>

#include "DecimalText.h"
#include "VKTUtil.h"
#include "WaypointPattern.h"

namespace {

// The log shows a null text argument as an empty field rather than ending the
// line there; the attribute still gets the argument itself.
const wchar_t* LoggedText(const wchar_t* text) { return text ? text : L""; }

const wchar_t* ButtonTypeText(VKTUtil::buttonType type) {
    switch (type) {
        case VKTUtil::Push:
            return L"Push";
        case VKTUtil::Check:
            return L"Check";
        case VKTUtil::Radio:
            return L"Radio";
    }
    // The installer may pass any int: such a button is sent with an empty type.
    return L"";
}

constexpr auto kScope = EventScopes::kInterface;

}  // namespace

void VKTUtil::wpPageInit(const wchar_t* pageName) {
    SendWaypoint({L"wp.page",
                  {L"wpPageInit", LoggedText(pageName)},
                  {{L"a.event.name", L"e.page.init"}, {L"a.page.name", pageName}},
                  kScope});
}

void VKTUtil::wpPageDestroy(const wchar_t* pageName) {
    SendWaypoint({L"wp.page",
                  {L"wpPageDestroy", LoggedText(pageName)},
                  {{L"a.event.name", L"e.page.destroy"}, {L"a.page.name", pageName}},
                  kScope});
}

void VKTUtil::wpButtonClicked(const wchar_t* caption, buttonType type, bool state) {
    const wchar_t* typeText = ButtonTypeText(type);
    // Sent as a flag, logged as a word.
    SendWaypoint({L"wp.button",
                  {L"wpButtonClicked", LoggedText(caption), typeText, state ? L"Checked" : L"Unchecked"},
                  {{L"a.button.caption", caption},
                   {L"a.button.type", typeText},
                   {L"a.button.state", state ? L"1" : L"0"}},
                  kScope});
}

void VKTUtil::wpComboBoxChanged(const wchar_t* boxName, const wchar_t* newValue) {
    SendWaypoint({L"wp.combobox",
                  {L"wpComboBoxChanged", LoggedText(boxName), LoggedText(newValue)},
                  {{L"a.combobox.name", boxName}, {L"a.combobox.new.value", newValue}},
                  kScope});
}

void VKTUtil::wpEditBoxChanged(const wchar_t* boxName, const wchar_t* value) {
    SendWaypoint({L"wp.editbox",
                  {L"wpEditBoxChanged", LoggedText(boxName), LoggedText(value)},
                  {{L"a.editbox.name", boxName}, {L"a.editbox.value", value}},
                  kScope});
}

void VKTUtil::wpInfoLinkClicked(const wchar_t* link) {
    SendWaypoint(
        {L"wp.infolink", {L"wpInfoLinkClicked", LoggedText(link)}, {{L"a.infolink.link", link}}, kScope});
}

void VKTUtil::wpDocumentationLinkClicked() {
    SendWaypoint({L"wp.documentationlink", {L"wpDocumentationLinkClicked"}, {}, kScope});
}

void VKTUtil::wpSupportLinkClicked() {
    SendWaypoint({L"wp.supportlink", {L"wpSupportLinkClicked"}, {}, kScope});
}

void VKTUtil::wpRequirementLinkClicked() {
    SendWaypoint({L"wp.systemrequirelink", {L"wpRequirementLinkClicked"}, {}, kScope});
}

void VKTUtil::wpTabClicked(const wchar_t* tabName) {
    SendWaypoint({L"wp.tab", {L"wpTabClicked", LoggedText(tabName)}, {{L"a.tab.name", tabName}}, kScope});
}

void VKTUtil::wpAccordionClicked(const wchar_t* accordionName, bool open) {
    // The flag travels only in the component name.
    SendWaypoint({open ? L"wp.accordion.open" : L"wp.accordion.close",
                  {L"wpAccordionClicked", LoggedText(accordionName)},
                  {{L"a.accordion.name", accordionName}},
                  kScope});
}

// The alert members log the product name itself, so a null name ends the line
// after the function name; the integer is sent but not logged.
void VKTUtil::wpLeveledAlertRead(const wchar_t* productName, int alertType) {
    const std::string typeText = DecimalText(alertType);
    SendWaypoint(
        {L"wp.leveled.alert.read",
         {L"wpLeveledAlertRead", productName},
         {{L"a.leveled.alert.prodname", productName}, {L"a.leveled.alert.type", nullptr, typeText.c_str()}},
         kScope});
}

void VKTUtil::wpDependencyAlertRead(const wchar_t* productName, const wchar_t* message, int decision) {
    const std::string decisionText = DecimalText(decision);
    SendWaypoint({L"wp.dependency.alert.read",
                  {L"wpDependencyAlertRead", productName},
                  {{L"a.dependency.alert.prodname", productName},
                   {L"a.dependency.alert.message", message},
                   {L"a.dependency.alert.decision", nullptr, decisionText.c_str()}},
                  kScope});
}

void VKTUtil::wpPromptForReboot() {
    SendWaypoint({L"wp.install.reboot", {L"wpPromptForReboot"}, {}, kScope});
}

void VKTUtil::wpWarning(const wchar_t* message) {
    SendWaypoint(
        {L"wp.warning", {L"wpWarning", LoggedText(message)}, {{L"a.warning.message", message}}, kScope});
}

void VKTUtil::wpDownloadSP() { SendWaypoint({L"wp.downloadsp", {L"wpDownloadSP"}, {}, kScope}); }
