#include "TelemetryState.h"

TelemetryRecord TelemetryState;

VKTString TelemetryRecord::EmptySessionId() {
    VKTString id;
    id.SetString("");
    return id;
}

void TelemetryRecord::DropWaypoints() {
    for (auto& entry : products) delete entry.second;
    products.clear();
    delete setupWaypoint;
    setupWaypoint = nullptr;
    delete solutionOverErrorWaypoint;
    solutionOverErrorWaypoint = nullptr;
}

TelemetryRecord::~TelemetryRecord() {
    // Unloading sends nothing and ends no session. The components are only
    // released: nothing refers to them afterwards.
    DropWaypoints();
}
