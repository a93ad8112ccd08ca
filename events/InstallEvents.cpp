// Install events: one "wp.product" waypoint per step of a product's
// installation. They share the component name and key of the product records
// but never touch the product table, and send the name exactly as passed.
// The words are in InstallVocabulary.h, which readers of the log share.
#include "InstallVocabulary.h"
#include "VKTUtil.h"
#include "WaypointPattern.h"

using namespace vocabulary;

// A null product name ends the log line after the function name.
void VKTUtil::InstallBegin(const wchar_t* productName) { SendWaypoint(RecordOf<kInstallBegin>(productName)); }

void VKTUtil::InstallEnd(const wchar_t* productName) { SendWaypoint(RecordOf<kInstallEnd>(productName)); }

void VKTUtil::InstallCancel(const wchar_t* productName) {
    SendWaypoint(RecordOf<kInstallCancel>(productName));
}

void VKTUtil::InstallError(const wchar_t* productName, const wchar_t* message) {
    // The message is sent but not logged.
    SendWaypoint(RecordOf<kInstallError>(productName, message));
}
