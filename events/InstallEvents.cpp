// Install events: one "wp.product" waypoint per step of a product's
// installation. They share the component name and key of the product records
// but never touch the product table, and send the name exactly as passed.
// The words are in InstallVocabulary.h, which readers of the log share.
#include "InstallVocabulary.h"
#include "VKTUtil.h"
#include "VocabularyScope.h"
#include "WaypointPattern.h"

namespace {

using namespace vocabulary;

// A null product name ends the log line after the function name.
void SendInstallStep(const LoggedCall& step, const wchar_t* productName) {
    SendWaypoint({step.componentName,
                  {step.logLabel, productName},
                  {{kEventNameKey, step.eventName}, {step.pieces[0].key, productName}},
                  ScopeOf(step)});
}

}  // namespace

void VKTUtil::InstallBegin(const wchar_t* productName) { SendInstallStep(kInstallBegin, productName); }

void VKTUtil::InstallEnd(const wchar_t* productName) { SendInstallStep(kInstallEnd, productName); }

void VKTUtil::InstallCancel(const wchar_t* productName) { SendInstallStep(kInstallCancel, productName); }

void VKTUtil::InstallError(const wchar_t* productName, const wchar_t* message) {
    // The message is sent but not logged.
    SendWaypoint({kInstallError.componentName,
                  {kInstallError.logLabel, productName},
                  {{kEventNameKey, kInstallError.eventName},
                   {kInstallError.pieces[0].key, productName},
                   {kInstallMessageKey, message}},
                  ScopeOf(kInstallError)});
}
