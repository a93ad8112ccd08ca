// The library's single state record: everything that outlives one call.
// Not guarded: callers make one call at a time from one thread.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "InstallerConfig.h"
#include "ProductKey.h"
#include "VktSDKWrapper.h"

using Kestrova::VKTDesktopSDK::VKTString;
namespace Facet = Kestrova::VKTDesktopSDK::Facet;

// Product waypoints by lower-cased product name. The components belong to the
// record and are deleted when the table is emptied or destroyed.
using ProductTable = std::map<ProductKey, Facet::Component*, ProductKeyLess>;

struct TelemetryRecord {
    // Plain fields come first so that they hold their load values before any
    // of the constructed fields below runs its constructor.
    Facet::Component* setupWaypoint = nullptr;
    Facet::Component* solutionOverErrorWaypoint = nullptr;
    bool loggingEnabled = false;
    HANDLE logFile = INVALID_HANDLE_VALUE;

    // Constructed in this order, destroyed in the reverse.
    std::wstring whitelistFileName{L"whitelist.xml"};
    VKTString sessionId = EmptySessionId();
    ProductTable products;
    std::wstring deviceId;  // the text GetDeviceId last handed out
    InstallerConfig config;  // reads the bridge

    TelemetryRecord() = default;
    ~TelemetryRecord();
    TelemetryRecord(const TelemetryRecord&) = delete;
    TelemetryRecord& operator=(const TelemetryRecord&) = delete;

    // Drops the accumulated waypoints without sending them.
    void DropWaypoints();

private:
    static VKTString EmptySessionId();
};

extern TelemetryRecord TelemetryState;
