/*
 * Turns one line of text into a TimedEvent by two routes with the same target. ReadEventLine first
 * lets Scanner walk the line, where each nested JSON object is read by Object with a callback that
 * picks the reader for a member by its key. A refusal at any depth runs back up through the nested
 * calls as false, and ReadGeneralLine then parses the line again from its start. Both routes fill
 * the caller's event object, so each clears it first, and its content counts when the result is
 * EventLine::Event.
 */
#include "SummaryEventLine.h"

#include <nlohmann/json.hpp>

#include "EventBody.h"
#include "HtmlText.h"

namespace {

// The one-pass scanner. Every method returns false at anything it does not
// expect, and the line then goes to the general reader: the scanner only
// has to be right about the lines it accepts.
class Scanner {
public:
    // Holds pointers into the caller's text, which must stay in place while the scanner and the
    // keys it hands out are in use.
    explicit Scanner(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}

    bool Line(TimedEvent& timed) {
        bool sawEvent = false;
        bool ok = Object([&](std::string_view key) {
            if (key == "event") {
                // A second "event" would be filled in on top of the first and mix their
                // attributes, so the line is refused; the same guard stands on facets, component
                // and attributes. A repeated text member such as "time" just overwrites.
                if (sawEvent) return false;
                sawEvent = true;
                return Event(timed.event);
            }
            if (key == "session_id") return String(timed.event.sessionId);
            if (key == "time") return String(timed.time);
            if (key == "sequence") {
                haveSequence_ = true;
                return Integer(timed.event.sequence, 18);
            }
            return false;
        });
        SkipBlanks();
        // Text after the closing brace refuses the line: {"event":{}} x leaves at_ short of end_.
        return ok && sawEvent && at_ == end_;
    }

    bool HaveSequence() const { return haveSequence_; }

private:
    // The callback must consume exactly the value of the key it is given, leaving at_ just behind
    // it. After a comma the loop demands another key, so {"a":1,} is refused, while {} is accepted
    // without a call to member.
    template <typename Member>
    bool Object(Member&& member) {
        SkipBlanks();
        if (!Take('{')) return false;
        SkipBlanks();
        if (Take('}')) return true;
        for (;;) {
            SkipBlanks();
            std::string_view key;
            if (!Key(key)) return false;
            SkipBlanks();
            if (!Take(':')) return false;
            SkipBlanks();
            if (!member(key)) return false;
            SkipBlanks();
            if (Take('}')) return true;
            if (!Take(',')) return false;
        }
    }

    bool Event(TrackedEvent& event) {
        bool sawFacets = false;
        return Object([&](std::string_view key) {
            if (key == "type") return SmallInteger(event.type);
            if (key == "scope") return SmallInteger(event.scope);
            if (key == "facets" && !sawFacets) {
                sawFacets = true;
                return Facets(event);
            }
            return false;
        });
    }

    bool Facets(TrackedEvent& event) {
        bool sawComponent = false;
        return Object([&](std::string_view key) {
            if (key != "component" || sawComponent) return false;
            sawComponent = true;
            event.hasComponent = true;
            return Component(event);
        });
    }

    bool Component(TrackedEvent& event) {
        bool sawAttributes = false;
        std::string ignored;
        const bool ok = Object([&](std::string_view key) {
            if (key == "name") return String(event.component);
            if (key == "type") return String(ignored);
            if (key != "attributes" || sawAttributes) return false;
            sawAttributes = true;
            return Object(
                [&](std::string_view attribute) { return String(event.attributes[std::string(attribute)]); });
        });
        // The event's name is itself an attribute; looked up after the object has been read, it is
        // found wherever it stood among the others.
        const auto eventName = event.attributes.find("a.event.name");
        if (eventName != event.attributes.end()) event.eventName = eventName->second;
        return ok;
    }

    bool String(std::string& out) {
        if (!Take('"')) return false;
        out.clear();
        for (;;) {
            const char* start = at_;
            // Plain runs are copied in one piece between escapes: a\nb is appended as a, a line
            // feed and b. The cast keeps UTF-8 bytes, negative where char is signed, from passing
            // for control characters.
            while (at_ != end_ && *at_ != '"' && *at_ != '\\' && static_cast<unsigned char>(*at_) >= 0x20)
                ++at_;
            out.append(start, static_cast<std::size_t>(at_ - start));
            if (at_ == end_) return false;
            if (*at_ == '"') {
                ++at_;
                return true;
            }
            // What stopped the run is a backslash or a raw control character, which JSON forbids
            // in a text; a backslash that ends the line is refused too.
            if (*at_ != '\\' || ++at_ == end_) return false;
            // \u escapes (and their surrogate pairs) are left to the general reader.
            switch (*at_++) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return false;
            }
        }
    }

    // A key without escapes, as it stands in the line.
    bool Key(std::string_view& out) {
        if (!Take('"')) return false;
        const char* start = at_;
        while (at_ != end_ && *at_ != '"' && *at_ != '\\' && static_cast<unsigned char>(*at_) >= 0x20) ++at_;
        if (at_ == end_ || *at_ != '"') return false;
        out = std::string_view(start, static_cast<std::size_t>(at_ - start));
        ++at_;
        return true;
    }

    // A JSON integer of at most maxDigits digits, so that it fits.
    bool Integer(long long& out, int maxDigits) {
        const bool negative = Take('-');
        const char* start = at_;
        long long value = 0;
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9') value = value * 10 + (*at_++ - '0');
        const auto digits = at_ - start;
        // Refuses a bare minus, too many digits and a leading zero: 0 and -5 pass, 05 does not,
        // since JSON has no such number.
        if (digits == 0 || digits > maxDigits || (digits > 1 && *start == '0')) return false;
        // A fraction or an exponent makes it a number that is not an integer.
        if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) return false;
        out = negative ? -value : value;
        return true;
    }

    bool SmallInteger(int& out) {
        long long value = 0;
        // Nine digits give at most 999999999, which fits a 32-bit int; a longer number sends the
        // line to the general reader.
        if (!Integer(value, 9)) return false;
        out = static_cast<int>(value);
        return true;
    }

    void SkipBlanks() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\r' || *at_ == '\n')) ++at_;
    }
    bool Take(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }

    const char* at_;
    const char* end_;
    bool haveSequence_ = false;
};

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Lets a pure ASCII line skip the copy that the UTF-8 check in ReadEventLine makes.
bool IsAscii(std::string_view line) {
    for (char c : line) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// What ReadEventFile does with one line, through nlohmann/json.
EventLine ReadGeneralLine(std::string_view line, long long sequenceIfMissing, TimedEvent& timed,
                          std::string& problem) {
    using Json = nlohmann::json;
    // The JSON reader refuses invalid UTF-8; a stray byte should cost one
    // character, not the whole event.
    const Json parsed = Json::parse(ValidUtf8(std::string(line)), nullptr, false);
    // With exceptions turned off a syntax error comes back as a discarded value; valid JSON that
    // is no object, such as [1], is turned away here as well.
    if (parsed.is_discarded() || !parsed.is_object()) {
        problem = "not a JSON object";
        return EventLine::NotEvent;
    }
    const auto body = parsed.find("event");
    if (body == parsed.end() || !body->is_object()) {
        problem = "no \"event\" object";
        return EventLine::NotEvent;
    }
    timed = TimedEvent();
    const auto session = parsed.find("session_id");
    if (session != parsed.end() && session->is_string()) timed.event.sessionId = session->get<std::string>();
    const auto sequence = parsed.find("sequence");
    // A sequence of 1.5 or "7" gets the fallback number here; the scanner refuses such values and
    // leaves the decision to this line.
    timed.event.sequence = sequence != parsed.end() && sequence->is_number_integer()
                               ? sequence->get<long long>()
                               : sequenceIfMissing;
    const auto time = parsed.find("time");
    if (time != parsed.end() && time->is_string()) timed.time = time->get<std::string>();
    ReadEventBody(*body, timed.event);
    return EventLine::Event;
}

}  // namespace

EventLine ReadEventLine(std::string_view line, long long sequenceIfMissing, TimedEvent& event,
                        std::string& problem) {
    if (IsBlank(line)) return EventLine::Blank;
    // Texts that are not valid UTF-8 are mended by the general reader.
    if (IsAscii(line) || ValidUtf8(std::string(line)) == line) {
        // Callers may pass the same event for line after line, and the scanner sets just the
        // members it meets, so leftovers have to go first.
        event = TimedEvent();
        Scanner scanner(line);
        if (scanner.Line(event)) {
            if (!scanner.HaveSequence()) event.event.sequence = sequenceIfMissing;
            return EventLine::Event;
        }
    }
    return ReadGeneralLine(line, sequenceIfMissing, event, problem);
}
