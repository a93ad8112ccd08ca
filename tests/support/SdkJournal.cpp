/*
 * Turns the journal's recorded calls and the SDK's events files into values that tests can
 * compare. CallsOf filters the journal by function name, and AttributesSet and TrackedEvents pick
 * the arguments out of its result by position. SentEventsIn takes the file route through
 * ReadJsonLines, but reads names and attributes through TrackedEvent as well, so both routes
 * interpret an event alike.
 */
#include "SdkJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ScratchEnvironment.h"

Kestrova::VKTDesktopSDK::VKTString SdkText(const char* utf8) {
    Kestrova::VKTDesktopSDK::VKTString text;
    text.SetString(utf8);
    return text;
}

std::vector<sdktest::Call> CallsOf(const std::string& function) {
    std::vector<sdktest::Call> result;
    for (auto& call : sdktest::Journal()) {
        if (call.function == function) result.push_back(call);
    }
    return result;
}

std::vector<std::string> CallSequence(const std::vector<std::string>& keep) {
    std::vector<std::string> result;
    for (auto& call : sdktest::Journal()) {
        // Order and repeats come from the journal; the order of keep has no effect.
        if (std::find(keep.begin(), keep.end(), call.function) != keep.end()) result.push_back(call.function);
    }
    return result;
}

AttributePairs AttributesSet() {
    AttributePairs pairs;
    // A call recorded with fewer than two arguments makes at() throw instead of being skipped.
    for (const auto& call : CallsOf("Component::SetComponentAttribute")) pairs.emplace_back(call.args.at(0), call.args.at(1));
    return pairs;
}

std::map<std::string, std::string> TrackedEvent::attributes() const {
    std::map<std::string, std::string> result;
    // A value that is not a JSON string throws here. The map sorts by key, so comparisons do not
    // depend on the order in the event.
    for (const auto& item : component().at("attributes").items()) result[item.key()] = item.value().get<std::string>();
    return result;
}

std::vector<TrackedEvent> TrackedEvents() {
    std::vector<TrackedEvent> events;
    for (auto& call : CallsOf("TrackEvent")) {
        // Only the exact text "no context" in the fourth argument counts as null; a call without
        // that argument counts as having a context.
        const bool contextGiven = call.args.size() < 4 || call.args[3] != "no context";
        if (contextGiven) {
            ADD_FAILURE() << "TrackEvent was given a context (" << call.args.at(2)
                          << "); the library passes null, and a context changes the event's line";
        }
        events.push_back({call.args.at(0), nlohmann::json::parse(call.args.at(1)), contextGiven});
    }
    return events;
}

std::vector<nlohmann::json> ReadJsonLines(const std::wstring& path) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(ReadFileBytes(path));
    std::string line;
    while (std::getline(in, line)) {
        try {
            lines.push_back(nlohmann::json::parse(line));
        } catch (const std::exception& error) {
            // The failure is recorded and reading goes on, so one bad line does not hide the rest.
            // An empty line is invalid too.
            ADD_FAILURE() << "invalid JSON line: " << error.what() << "\n" << line;
        }
    }
    return lines;
}

std::ostream& operator<<(std::ostream& out, const SentEvent& event) {
    out << event.name << " {";
    for (const auto& [key, value] : event.attributes) out << " " << key << "=" << value;
    return out << " }";
}

std::vector<SentEvent> SentEventsIn(const std::wstring& eventFile) {
    std::vector<SentEvent> events;
    for (const auto& line : ReadJsonLines(eventFile)) {
        // contextGiven keeps its default, as a file line does not come from a recorded call.
        const TrackedEvent tracked{line.at("session_id"), line.at("event")};
        events.push_back({tracked.name(), tracked.attributes()});
    }
    return events;
}
