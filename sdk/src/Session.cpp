// The SDK's free functions: one session at a time, every tracked event
// appended to the session's events file before TrackEvent returns.
#include <map>
#include <set>
#include <string>

#include "EventFile.h"
#include "JsonImpl.h"
#include "JsonText.h"
#include "Observer.h"
#include "SdkFiles.h"
#include "VktSDKTesting.h"

namespace Kestrova {
namespace VKTDesktopSDK {
namespace {

struct SdkState {
    bool installerMode = false;
    bool initializeLeavesSessionEmpty = false;
    std::map<std::string, long long> nextSequence;  // per session id
    // Ids Initialize made: fresh GUIDs, so their files have one writer.
    std::set<std::string> issuedIds;
    // Open from a session's first event to its UnInitialize, or to unload.
    std::map<std::string, vktsdk::EventFile> eventFiles;
    // Resolved again by each Initialize: the shell's folder query costs
    // hundreds of microseconds, too much for every open and session record.
    std::wstring eventsFolder;
};

SdkState& State() {
    static SdkState state;
    return state;
}

const std::wstring& SessionEventsFolder() {
    std::wstring& folder = State().eventsFolder;
    if (folder.empty()) folder = vktsdk::EventsFolderPath();
    return folder;
}

// One line of the session log "sessions.jsonl": starts, ends and crashes.
void RecordSession(nlohmann::json record) {
    const std::wstring& folder = SessionEventsFolder();
    if (folder.empty()) return;
    record["time"] = vktsdk::UtcTimestamp();
    vktsdk::AppendToFile(folder, L"sessions.jsonl", vktsdk::Dump(record) + "\n");
}

std::string Number(long long value) { return std::to_string(value); }

// The line TrackEvent appends: the compact JSON of the object {context?,
// event, sequence, session_id, time}, members in nlohmann/json's (sorted)
// order, and a line end. Written out member by member so that the event is
// serialised where it is, not first copied into a new object.
std::string StampedLine(const std::string& id, long long sequence, const std::string& eventText,
                        const JsonValue* context) {
    std::string line;
    line.reserve(eventText.size() + id.size() + 96);
    line += '{';
    if (context) {
        line += "\"context\":";
        line += JsonAccess::Text(*context);
        line += ',';
    }
    line += "\"event\":";
    line += eventText;
    line += ",\"sequence\":";
    line += std::to_string(sequence);
    line += ",\"session_id\":";
    if (!vktsdk::AppendJsonString(line, id)) line += vktsdk::Dump(nlohmann::json(id));
    line += ",\"time\":\"";
    line += vktsdk::UtcTimestamp();
    line += "\"}\n";
    return line;
}

}  // namespace

int SetInstallerMode() {
    vktsdk::Enter("SetInstallerMode", vktsdk::NoArguments);
    State().installerMode = true;
    return 0;
}

int Initialize(const VKTString& value1, const VKTString& value2, const VKTString& value3, const VKTString& value4,
               const VKTString& value5, VKTString& sessionId) {
    vktsdk::Enter("Initialize", [&] {
        return vktsdk::CallArguments{value1.c_str(), value2.c_str(), value3.c_str(),
                                     value4.c_str(), value5.c_str(), sessionId.c_str()};
    });
    if (State().initializeLeavesSessionEmpty) {
        sessionId.SetString("");
        return 1;
    }
    State().eventsFolder.clear();
    const std::string id = vktsdk::NewGuidText();
    sessionId.SetString(id.c_str());
    State().nextSequence[id] = 1;
    State().issuedIds.insert(id);
    RecordSession({{"record", "start"},
                   {"session_id", id},
                   {"installer_mode", State().installerMode},
                   {"config", {value1.c_str(), value2.c_str(), value3.c_str(), value4.c_str(), value5.c_str()}}});
    return 0;
}

int TrackEvent(const VKTString& sessionId, const JsonValue& event, const JsonValue* context) {
    const std::string body = JsonAccess::Text(event);
    vktsdk::Enter("TrackEvent", [&] {
        return vktsdk::CallArguments{sessionId.c_str(), body, context ? JsonAccess::Text(*context) : "null"};
    });
    const std::string id = sessionId.c_str();
    long long& next = State().nextSequence[id];
    if (next == 0) next = 1;
    const std::string line = StampedLine(id, next++, body, context);
    auto file = State().eventFiles.find(id);
    if (file == State().eventFiles.end()) {
        const auto access = State().issuedIds.count(id) != 0 ? vktsdk::EventFile::Access::Sole
                                                             : vktsdk::EventFile::Access::Shared;
        file = State().eventFiles.emplace(id, vktsdk::EventFile(id, access)).first;
    }
    switch (file->second.Append(SessionEventsFolder(), line)) {
        case vktsdk::EventFile::Result::Appended:
            return 0;
        case vktsdk::EventFile::Result::NoFolder:
            return 2;
        case vktsdk::EventFile::Result::NotWritten:
            break;
    }
    return 3;
}

int UnInitialize(const VKTString& sessionId) {
    vktsdk::Enter("UnInitialize", [&] { return vktsdk::CallArguments{sessionId.c_str()}; });
    State().eventFiles.erase(sessionId.c_str());
    RecordSession({{"record", "end"}, {"session_id", sessionId.c_str()}});
    return 0;
}

int GetDeviceID(VKTString& deviceId) {
    vktsdk::Enter("GetDeviceID", [&] { return vktsdk::CallArguments{deviceId.c_str()}; });
    // A stable id per user: made once, then read back from the SDK's folder.
    const std::wstring folder = vktsdk::SdkFolder();
    std::string id;
    if (!folder.empty()) {
        const std::wstring path = folder + L"\\device.id";
        if (!vktsdk::ReadWholeFile(path, id) || id.empty()) {
            id = vktsdk::NewGuidText();
            vktsdk::EventsFolder();  // creates the SDK folder on the way
            vktsdk::WriteWholeFile(path, id);
        }
    } else {
        id = vktsdk::NewGuidText();
    }
    deviceId.SetString(id.c_str());
    return 0;
}

int OnCrash(const VKTString& sessionId, unsigned int code, long long address, long long offset,
            const VKTString& details) {
    vktsdk::Enter("OnCrash", [&] {
        return vktsdk::CallArguments{sessionId.c_str(), Number(code), Number(address), Number(offset),
                                     details.c_str()};
    });
    RecordSession({{"record", "crash"},
                   {"session_id", sessionId.c_str()},
                   {"code", code},
                   {"address", address},
                   {"offset", offset},
                   {"details", details.c_str()}});
    return 0;
}

namespace Testing {

void SetInitializeLeavesSessionEmpty(bool on) { State().initializeLeavesSessionEmpty = on; }

std::wstring DataFolder() { return vktsdk::EventsFolder(); }

std::wstring EventFilePath(const std::string& sessionId) {
    return vktsdk::EventsFolder() + L"\\" + vktsdk::EventFileName(sessionId);
}

void CloseEventFiles() {
    State().eventFiles.clear();
    State().eventsFolder.clear();
}

void Reset() {
    ClearJournal();
    FailNext("");
    State() = SdkState{};
}

}  // namespace Testing
}  // namespace VKTDesktopSDK
}  // namespace Kestrova
