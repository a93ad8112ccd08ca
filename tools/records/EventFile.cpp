/*
 * Splits the bytes of an event file into lines and turns each line that holds an "event" object
 * into a TimedEvent, in file order. Blank lines are passed over, and a line that cannot be used
 * adds a note to problems while the read goes on with the next. Session, sequence and time come
 * from the outer object here; ReadEventBody fills in the rest from the inner one.
 */
#include "EventFile.h"

#include <nlohmann/json.hpp>

#include "EventBody.h"
#include "JsonReadableText.h"

namespace {

using Json = nlohmann::json;

// Empty lines are kept, so that index plus one is the line's number in the file. A final "\n"
// starts no further line: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

EventFileContents ReadEventFile(const std::string& bytes) {
    EventFileContents contents;
    const std::vector<std::string> lines = Lines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsBlank(lines[i])) continue;
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        const Json line = Json::parse(JsonReadableText(lines[i]), nullptr, false);
        if (line.is_discarded() || !line.is_object()) {
            contents.problems.push_back(where + "not a JSON object");
            continue;
        }
        const auto body = line.find("event");
        if (body == line.end() || !body->is_object()) {
            contents.problems.push_back(where + "no \"event\" object");
            continue;
        }
        TimedEvent timed;
        timed.line = i + 1;
        const auto session = line.find("session_id");
        if (session != line.end() && session->is_string())
            timed.event.sessionId = session->get<std::string>();
        const auto sequence = line.find("sequence");
        // The fallback counts events kept, not lines: after one good line and one bad line, an
        // event without an integer sequence gets 2.
        timed.event.sequence = sequence != line.end() && sequence->is_number_integer()
                                   ? sequence->get<long long>()
                                   : static_cast<long long>(contents.events.size() + 1);
        const auto time = line.find("time");
        if (time != line.end() && time->is_string()) timed.time = time->get<std::string>();
        ReadEventBody(*body, timed.event);
        contents.events.push_back(std::move(timed));
    }
    return contents;
}
