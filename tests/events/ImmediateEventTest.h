// Shared fixture of the immediate-event tests: a scratch environment, the log
// on as Initialize turns it on, the session id "sid-1", and a check of one
// event row against what leaves the library (SDK journal and log bytes).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ScratchEnvironment.h"

// One call of an event member and what it must send and log.
struct EventCase {
    const char* label;
    std::function<void()> call;
    std::string componentName;
    std::map<std::string, std::string> attributes;  // UTF-8, as the SDK records them
    int scope;
    std::vector<std::wstring> logPieces;  // the line after the stamp, each piece followed by ";"
};

class ImmediateEventTest : public ::testing::Test {
protected:
    static constexpr const char* kSessionId = "sid-1";

    void SetUp() override;
    void TearDown() override;

    // What Initialize does with its second argument; an open log is closed first.
    static void StartLog(bool enableLog);

    // Runs the row against a fresh log and journal and checks the one event it
    // sends, the order in which its attributes reach the component, the log
    // line, and that every SDK object the call made was released.
    void ExpectEvent(const EventCase& row);
    void ExpectEvents(const std::vector<EventCase>& rows);

    // Runs every row with logging off: no log file appears, and every row
    // still sends its event.
    void ExpectSentWithLoggingOff(const std::vector<EventCase>& rows);

    std::wstring LogPath() const;

    ScratchEnvironment scratch_;
};
