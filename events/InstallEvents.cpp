// Install events: one "wp.product" waypoint per step of a product's
// installation. They share the component name and key of the product records
// but never touch the product table, and send the name exactly as passed.
#include "VKTUtil.h"
#include "WaypointPattern.h"

namespace {

constexpr auto kScope = EventScopes::kProduct;

// A null product name ends the log line after the function name.
void SendInstallStep(const wchar_t* logText, const wchar_t* eventName, const wchar_t* productName) {
    SendWaypoint({L"wp.product",
                  {logText, productName},
                  {{L"a.event.name", eventName}, {L"a.product.name", productName}},
                  kScope});
}

}  // namespace

void VKTUtil::InstallBegin(const wchar_t* productName) {
    SendInstallStep(L"InstallBegin", L"e.install.begin", productName);
}

void VKTUtil::InstallEnd(const wchar_t* productName) {
    SendInstallStep(L"InstallEnd", L"e.install.end", productName);
}

void VKTUtil::InstallCancel(const wchar_t* productName) {
    SendInstallStep(L"InstallCancel", L"e.install.cancel", productName);
}

void VKTUtil::InstallError(const wchar_t* productName, const wchar_t* message) {
    // The message is sent but not logged.
    SendWaypoint({L"wp.product",
                  {L"InstallError", productName},
                  {{L"a.event.name", L"e.install.error"},
                   {L"a.product.name", productName},
                   {L"a.install.errmsg", message}},
                  kScope});
}
