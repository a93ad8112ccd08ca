// A scratch environment with a whitelist to stage, a clean SDK journal and a
// state record returned to its load values afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiagnosticLog.h"
#include "LogReader.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "TelemetryState.h"
#include "VKTUtil.h"

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdktest::Reset();
        whitelist = scratch.WriteFile(L"installer\\whitelist.xml", "<whitelist/>");
    }
    void TearDown() override {
        CloseSetupLog();
        TelemetryState.loggingEnabled = false;
        TelemetryState.DropWaypoints();
        TelemetryState.sessionId.SetString("");
        sdktest::Reset();
    }

    // The log lines without their stamps; closes the log first, since it is
    // held without sharing while open.
    std::vector<std::wstring> Log() {
        CloseSetupLog();
        return LogLines(scratch.TempFolder());
    }

    std::string SessionIdFromSdk() {
        return VKTUtil::GetSessionId().c_str();
    }

    ScratchEnvironment scratch;
    std::wstring whitelist;
};
