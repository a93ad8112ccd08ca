// The SDK's free functions: one session at a time, every tracked event
// appended to the session's events file before TrackEvent returns.
#include <map>
#include <set>
#include <string>

#include "AppendLock.h"
#include "EventFile.h"
#include "JsonImpl.h"
#include "JsonText.h"
#include "LinkCheck.h"
#include "Observer.h"
#include "SdkFiles.h"
#include "VktSDKTesting.h"

namespace Kestrova {
namespace VKTDesktopSDK {
namespace {

struct SdkState {
    bool installerMode = false;
    bool initializeLeavesSessionEmpty = false;
    // Keyed by session id, looked up by the caller's text as it is.
    std::map<std::string, long long, std::less<>> nextSequence;
    // Ids Initialize made: fresh GUIDs, so their files have one writer.
    std::set<std::string, std::less<>> issuedIds;
    // Open from a session's first event to its UnInitialize, or to unload.
    std::map<std::string, vktsdk::EventFile, std::less<>> eventFiles;
    // The line TrackEvent writes, kept to reuse its capacity.
    std::string line;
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

// The line TrackEvent appends, written into line: the compact JSON of the object {context?,
// event, sequence, session_id, time}, members in nlohmann/json's (sorted)
// order, and a line end. Written out member by member so that the event is
// serialised where it is, not first copied into a new object.
void WriteStampedLine(std::string& line, const std::string& id, long long sequence,
                      const std::string& eventText, const JsonValue* context) {
    line.clear();
    line += '{';
    if (context) {
        std::string storage;
        line += "\"context\":";
        line += JsonAccess::Text(*context, storage);
        line += ',';
    }
    line += "\"event\":";
    line += eventText;
    line += ",\"sequence\":";
    line += std::to_string(sequence);
    line += ",\"session_id\":";
    if (!vktsdk::AppendJsonString(line, id)) line += vktsdk::Dump(nlohmann::json(id));
    line += ",\"time\":\"";
    vktsdk::AppendUtcTimestamp(line);
    line += "\"}\n";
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
    std::string storage;
    const std::string& body = JsonAccess::Text(event, storage);
    vktsdk::Enter("TrackEvent", [&] {
        // The fourth entry tells a null context from a context holding null,
        // which reads "null" as well but puts "context" in the event's line.
        return vktsdk::CallArguments{sessionId.c_str(), body, context ? JsonAccess::Text(*context) : "null",
                                     context ? "context" : "no context"};
    });
    SdkState& state = State();
    const char* id = sessionId.c_str();
    auto sequence = state.nextSequence.find(id);
    if (sequence == state.nextSequence.end()) sequence = state.nextSequence.emplace(id, 1).first;
    long long& next = sequence->second;
    if (next == 0) next = 1;
    const std::string& key = sequence->first;
    WriteStampedLine(state.line, key, next++, body, context);
    auto file = state.eventFiles.find(key);
    if (file == state.eventFiles.end()) {
        const auto access = state.issuedIds.count(key) != 0 ? vktsdk::EventFile::Access::Sole
                                                            : vktsdk::EventFile::Access::Shared;
        file = state.eventFiles.emplace(key, vktsdk::EventFile(key, access)).first;
    }
    switch (file->second.Append(SessionEventsFolder(), state.line)) {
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
        // A device.id that is a link is not read, and is replaced by a
        // plain file: the rename takes the link's name, not its target.
        if (!vktsdk::ReadPlainFile(folder, L"device.id", id) || id.empty()) {
            id = vktsdk::NewGuidText();
            vktsdk::ReplacePlainFile(folder, L"device.id", id);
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
    vktsdk::ForgetAppendLocks();  // after the files that use them
}

void Reset() {
    ClearJournal();
    FailNext("");
    ShortenNextWrite(-1);
    EndProcessInNextWrite(-1);
    State() = SdkState{};
    vktsdk::ForgetAppendLocks();
}

}  // namespace Testing
}  // namespace VKTDesktopSDK
}  // namespace Kestrova
