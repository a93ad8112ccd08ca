/*
 * Turns the journal that the SDK keeps into a record of tracked events and session calls, and
 * prints such data as a table, as JSON lines or as a list of calls. ReadSdkRecord walks the
 * journal once and sorts its entries by function name; facet operations end up in neither list.
 * Sequence numbers are counted during that walk, one counter per session, so they hold only if the
 * journal is read from its start and in order. The printers share no state with the reader and
 * take plain vectors, so events from another source can be printed too.
 */
#include "EventReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "EventBody.h"
#include "SdkTestingHooks.h"

namespace {

using Json = nlohmann::json;
namespace sdktest = Kestrova::VKTDesktopSDK::Testing;

// The replace handler puts U+FFFD where the text is not valid UTF-8; the default handler would
// throw and end the report.
std::string JsonQuoted(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// For the table, readable before exact: Windows paths keep single
// backslashes; only quotes and control characters are escaped.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Plain char may be signed. Without the cast, the bytes of a UTF-8 letter would be
        // negative, pass the test below 0x20 and be escaped.
        const auto unit = static_cast<unsigned char>(c);
        if (c == '"') {
            quoted += "\\\"";
        } else if (unit < 0x20) {
            // An escape takes four characters and a terminator, e.g. \x09 for a tab, so eight
            // bytes are enough.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", unit);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The first argument is the session id and the second the event's JSON body. Parsing runs with
// exceptions off, so malformed JSON reaches ReadEventBody as a discarded value instead of
// throwing.
TrackedEvent FromTrackEvent(const sdktest::Call& call, std::map<std::string, long long>& nextSequence) {
    TrackedEvent event;
    event.sessionId = call.args.empty() ? "" : call.args[0];
    long long& next = nextSequence[event.sessionId];
    // The map creates a counter as 0, which marks a session not seen before. Events of sessions A,
    // B, A are therefore numbered 1, 1, 2.
    if (next == 0) next = 1;
    event.sequence = next++;
    if (call.args.size() > 1) ReadEventBody(Json::parse(call.args[1], nullptr, false), event);
    return event;
}

bool IsSessionCall(const std::string& function) {
    // Free functions of the SDK; facet operations carry a class prefix.
    return function.find("::") == std::string::npos && function != "TrackEvent";
}

// Widths count bytes: names and event names are ASCII in practice.
std::string PadLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string PadRight(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string SessionLabel(const std::string& id) { return id.empty() ? "no session (empty session id)" : id; }

}  // namespace

std::optional<SdkRecord> ReadSdkRecord() {
    const sdktest::Hooks* hooks = SdkTestingHooks();
    // No hooks gives no record at all, which callers can tell from a record that is empty.
    if (hooks == nullptr) return std::nullopt;
    SdkRecord record;
    std::map<std::string, long long> nextSequence;
    for (const sdktest::Call& call : hooks->journal()) {
        if (call.function == "TrackEvent") {
            record.events.push_back(FromTrackEvent(call, nextSequence));
            const std::string& id = record.events.back().sessionId;
            // A linear search over a vector keeps the order of first use, which a sorted set would
            // lose.
            if (std::find(record.sessionIds.begin(), record.sessionIds.end(), id) ==
                record.sessionIds.end()) {
                record.sessionIds.push_back(id);
            }
        } else if (IsSessionCall(call.function)) {
            record.sessionCalls.push_back({call.function, call.args});
        }
    }
    return record;
}

void PrintEventTable(std::FILE* out, const std::vector<TrackedEvent>& events, bool sessionsKnown) {
    std::size_t componentWidth = std::string("component").size();
    std::size_t eventWidth = std::string("event").size();
    for (const auto& event : events) {
        componentWidth = std::max(componentWidth, event.component.size());
        eventWidth = std::max(eventWidth, event.eventName.size());
    }
    std::fprintf(out, "  %s  %s  %s  %s  attributes\n", PadLeft("seq", 4).c_str(),
                 PadLeft("scope", 5).c_str(), PadRight("component", componentWidth).c_str(),
                 PadRight("event", eventWidth).c_str());
    // Null means that no session line was printed yet, so a first event with an empty session id
    // still gets its line. Sessions that alternate A, B, A get three lines.
    const std::string* session = nullptr;
    for (const auto& event : events) {
        if (sessionsKnown && (session == nullptr || *session != event.sessionId)) {
            session = &event.sessionId;
            std::fprintf(out, "  session %s\n", SessionLabel(event.sessionId).c_str());
        }
        std::string attributes;
        for (const auto& [key, value] : event.attributes) {
            if (key == "a.event.name") continue;
            attributes += (attributes.empty() ? "" : "  ") + key + "=" + Quoted(value);
        }
        // Keeps an event without a component apart from one whose component is empty text.
        const std::string component = !event.hasComponent       ? "(no component)"
                                      : event.component.empty() ? "\"\""
                                                                : event.component;
        const std::string name = event.eventName.empty() ? "-" : event.eventName;
        std::string row = "  " + PadLeft(std::to_string(event.sequence), 4) + "  " +
                          PadLeft(std::to_string(event.scope), 5) + "  " +
                          PadRight(component, componentWidth) + "  " +
                          (attributes.empty() ? name : PadRight(name, eventWidth) + "  " + attributes);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        std::fprintf(out, "%s\n", row.c_str());
    }
}

void PrintEventJsonLines(std::FILE* out, const std::vector<TrackedEvent>& events) {
    for (const auto& event : events) {
        // Each element is a pair that starts with a string, so the library builds an object here
        // and not an array.
        Json line = {{"sequence", event.sequence},
                     {"session_id", event.sessionId},
                     {"type", event.type},
                     {"scope", event.scope}};
        // A missing component becomes null while an empty one stays "". For the event name, empty
        // is what becomes null.
        line["component"] = event.hasComponent ? Json(event.component) : Json();
        line["event"] = event.eventName.empty() ? Json() : Json(event.eventName);
        line["attributes"] = Json::object();
        for (const auto& [key, value] : event.attributes) line["attributes"][key] = value;
        std::fprintf(out, "%s\n", line.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
    }
}

void PrintSessionCalls(std::FILE* out, const std::vector<SessionCall>& calls) {
    for (const auto& call : calls) {
        std::string args;
        for (const auto& arg : call.args) args += (args.empty() ? "" : ", ") + JsonQuoted(arg);
        std::fprintf(out, "  %s(%s)\n", call.function.c_str(), args.c_str());
    }
}
