// Helpers over the SDK stand-in's journal and files for assertions.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "VktSDKTesting.h"

namespace sdktest = Kestrova::VKTDesktopSDK::Testing;

// Sets whether the SDK's journal records for one scope, then restores what
// was set before. The test programs record by default; a test of a normal
// run turns it off.
class ScopedJournalRecording {
public:
    explicit ScopedJournalRecording(bool on) : previous_(sdktest::JournalRecording()) {
        sdktest::SetJournalRecording(on);
    }
    ~ScopedJournalRecording() { sdktest::SetJournalRecording(previous_); }
    ScopedJournalRecording(const ScopedJournalRecording&) = delete;
    ScopedJournalRecording& operator=(const ScopedJournalRecording&) = delete;

private:
    bool previous_;
};

// An SDK string set from narrow (UTF-8) text.
Kestrova::VKTDesktopSDK::VKTString SdkText(const char* utf8);

// The journal entries of one function, in order.
std::vector<sdktest::Call> CallsOf(const std::string& function);

// Function names of the journal, in order, keeping only those listed.
std::vector<std::string> CallSequence(const std::vector<std::string>& keep);

// The key and value of every SetComponentAttribute call, in call order.
using AttributePairs = std::vector<std::pair<std::string, std::string>>;
AttributePairs AttributesSet();

// One tracked event as TrackEvent received it.
struct TrackedEvent {
    std::string sessionId;
    nlohmann::json event;  // as built by the core facet
    bool contextGiven = false;  // a non-null context pointer, even to a null value
    int type() const { return event.value("type", -1); }
    int scope() const { return event.value("scope", -1); }
    const nlohmann::json& component() const { return event.at("facets").at("component"); }
    std::string name() const { return component().value("name", std::string("<none>")); }
    std::map<std::string, std::string> attributes() const;
};
// Every TrackEvent call of the journal. Each must have had a null context,
// as every event path of the library passes: a context, even one holding
// null, adds "context" to the event's line. One that had fails the test.
std::vector<TrackedEvent> TrackedEvents();

// Every line of a JSON Lines file, parsed; fails the test on an invalid line.
std::vector<nlohmann::json> ReadJsonLines(const std::wstring& path);

// An event as a test of a whole program expects it: its component's name and
// attributes.
struct SentEvent {
    std::string name;
    std::map<std::string, std::string> attributes;
    bool operator==(const SentEvent& other) const {
        return name == other.name && attributes == other.attributes;
    }
};
std::ostream& operator<<(std::ostream& out, const SentEvent& event);
// The events of an SDK events file, in file order.
std::vector<SentEvent> SentEventsIn(const std::wstring& eventFile);
