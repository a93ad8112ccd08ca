#include "SessionLifecycle.h"

#include <utility>

#include "AttributeMap.h"
#include "CallRecord.h"
#include "DiagnosticLog.h"
#include "EventScopes.h"
#include "SessionVocabulary.h"
#include "SetupWaypoints.h"
#include "TelemetryState.h"
#include "VKTUtil.h"
#include "WhitelistStaging.h"

namespace sdk = Kestrova::VKTDesktopSDK;

bool VKTUtil::Initialize(const wchar_t* whitelistPath, bool enableLog) {
    TelemetryState.DropWaypoints();
    // A second Initialize without Destroy would otherwise leak the open log
    // handle and, since the log is opened without sharing, fail to create the
    // new one: close it so the new run is logged.
    CloseSetupLog();
    TelemetryState.logFile = INVALID_HANDLE_VALUE;
    TelemetryState.loggingEnabled = enableLog;
    OpenSetupLog();

    if (TelemetryState.sessionId.size() != 0) {
        LogSessionLine<session_lines::kAlreadyInitialized>();
        return true;
    }

    sdk::SetInstallerMode();
    LogSessionLine<session_lines::kStart>();
    {
        const InstallerConfig& config = TelemetryState.config;
        const VKTString value1 = NarrowText(config.configValue1.c_str());
        const VKTString value2 = NarrowText(config.configValue2.c_str());
        const VKTString value3 = NarrowText(config.configValue3.c_str());
        const VKTString value4 = NarrowText(config.configValue4.c_str());
        const VKTString value5 = NarrowText(config.configValue5.c_str());
        sdk::Initialize(value1, value2, value3, value4, value5, TelemetryState.sessionId);
    }
    CreateSetupWaypoint();
    LogSessionLine<session_lines::kWaypointCreated>();

    const StagingOutcome staging = StageWhitelistChecked(whitelistPath);
    if (!staging.staged) {
        // Which check refused a planted link, before the line that reports the failure.
        if (staging.refusal != PathRefusal::None) {
            LogSessionLine<session_lines::kWhitelistNotStaged>(PathRefusalText(staging.refusal),
                                                               staging.refusedPath.c_str());
        }
        LogSessionLine<session_lines::kInitializeFailed>();
        return false;
    }
    LogSessionLine<session_lines::kInitializeSucceeded>();
    return true;
}

bool CommitProducts() {
    for (auto& entry : TelemetryState.products) {
        VKTUtil::SendComponentEvent(TelemetryState.sessionId, *entry.second, EventScopes::kWaypointType,
                                    EventScopes::kCommit);
    }
    LogSessionLine<session_lines::kCommitProducts>();
    return true;
}

void VKTUtil::Destroy() {
    LogSessionLine<session_lines::kDestroy>();
    CommitSetupWaypoint();
    CommitProducts();
    CommitSolutionOverErrorWaypoint();
    sdk::UnInitialize(TelemetryState.sessionId);
    TelemetryState.sessionId = NarrowText("");
    CloseSetupLog();
}

VKTUtil::VKTString VKTUtil::GetSessionId() { return NarrowText(TelemetryState.sessionId.c_str()); }

const wchar_t* VKTUtil::GetDeviceId() {
    // The installer only receives the pointer and may keep it: the library
    // keeps its own copy of the text and replaces it only when the SDK reports
    // another id, so a pointer handed out earlier stays readable meanwhile.
    VKTString fresh;
    sdk::GetDeviceID(fresh);
    const wchar_t* reported = fresh.c_strw();
    if (TelemetryState.deviceId != reported) TelemetryState.deviceId = reported;
    return TelemetryState.deviceId.c_str();
}

void VKTUtil::OnCrash() {
    LogSessionLine<session_lines::kOnCrash>();
    const VKTString noDetails;
    sdk::OnCrash(TelemetryState.sessionId, 0u, 0LL, 0LL, noDetails);
    Destroy();
}
