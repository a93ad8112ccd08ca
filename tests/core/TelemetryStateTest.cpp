#include <gtest/gtest.h>

#include "TelemetryState.h"
#include "VktSDKTesting.h"

// Each test runs in a process of its own under CTest, so this is the state as
// the library's static construction left it.
TEST(TelemetryState, FieldsHoldTheirLoadValues) {
    EXPECT_EQ(TelemetryState.sessionId.size(), 0u);
    EXPECT_EQ(TelemetryState.setupWaypoint, nullptr);
    EXPECT_EQ(TelemetryState.solutionOverErrorWaypoint, nullptr);
    EXPECT_TRUE(TelemetryState.products.empty());
    EXPECT_FALSE(TelemetryState.loggingEnabled);
    EXPECT_EQ(TelemetryState.logFile, INVALID_HANDLE_VALUE);
    EXPECT_EQ(TelemetryState.whitelistFileName, L"whitelist.xml");
}

TEST(TelemetryState, DroppingWaypointsReleasesThem) {
    const long facetsBefore = Kestrova::VKTDesktopSDK::Testing::Live().facets;
    TelemetryState.setupWaypoint = new Facet::Component();
    TelemetryState.solutionOverErrorWaypoint = new Facet::Component();
    TelemetryState.products[L"p"] = new Facet::Component();
    TelemetryState.DropWaypoints();
    EXPECT_EQ(TelemetryState.setupWaypoint, nullptr);
    EXPECT_EQ(TelemetryState.solutionOverErrorWaypoint, nullptr);
    EXPECT_TRUE(TelemetryState.products.empty());
    EXPECT_EQ(Kestrova::VKTDesktopSDK::Testing::Live().facets, facetsBefore);
}
