/*
 * Reads one line at a time by trying a strict one-pass Scanner first and falling back to
 * nlohmann/json whenever the Scanner refuses. Read empties the caller's event, moving its
 * attribute nodes to spare_, and the Scanner then takes nodes from there to hold the new
 * attributes. A refused line may leave the event half filled, so ReadGeneralLine starts it afresh
 * before filling it. The two paths have to agree on every line the Scanner accepts, so a change to
 * what one of them reads needs the same change in the other.
 */
#include "EventLineReader.h"

#include <nlohmann/json.hpp>

#include "EventBody.h"
#include "JsonReadableText.h"
#include "Utf8Text.h"

namespace {

// The one-pass scanner. Every method returns false at anything it does not
// expect, and the line then goes to the general reader: the scanner only
// has to be right about the lines it accepts.
using AttributeNode = std::map<std::string, std::string>::node_type;

// The bytes that end a run of plain text inside a JSON string: the quote,
// the backslash, control characters (which JSON forbids there) and bytes
// above 0x7F (which must be checked as UTF-8).
struct TextStops {
    bool stops[256] = {};
    TextStops() {
        for (int c = 0; c < 0x20; ++c) stops[c] = true;
        for (int c = 0x80; c < 0x100; ++c) stops[c] = true;
        stops[static_cast<unsigned char>('"')] = true;
        stops[static_cast<unsigned char>('\\')] = true;
    }
};
const TextStops kTextStops;

// The cast matters where char is signed: a byte such as 0xC3 would otherwise be a negative index
// into the table.
bool StopsText(char c) { return kTextStops.stops[static_cast<unsigned char>(c)]; }

class Scanner {
public:
    Scanner(std::string_view line, std::vector<AttributeNode>& spare)
        : at_(line.data()), end_(line.data() + line.size()), spare_(spare) {}

    // Members may come in any order, but an unknown one, such as "context", makes the scan fail. A
    // repeated text or number overwrites the earlier one, as it does in the general reader.
    bool Line(TimedEvent& timed) {
        bool sawEvent = false;
        bool ok = Object([&](std::string_view key) {
            if (key == "event") {
                // A second "event" object would be merged into the first, while the JSON library
                // keeps the last one alone. The same holds for the repeated "facets", "component"
                // and "attributes" refused below.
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
        // Text after the closing brace or a missing "event" also counts as a refusal; the general
        // reader then words the problem.
        return ok && sawEvent && at_ == end_;
    }

    bool HaveSequence() const { return haveSequence_; }
    // Texts held bytes above 0x7F: the line must still be checked as UTF-8.
    bool NonAscii() const { return nonAscii_; }

private:
    // Walks one JSON object and calls member with each key, at_ standing on the first byte of the
    // value. member must consume exactly that value and return false if it cannot. A comma must be
    // followed by another key, so {"a":1,} is refused. Keys are views into the line and stay valid
    // as long as the line does.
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
        // The component's own "type" is not kept, but it still has to be read as a string to move
        // at_ past it.
        std::string ignored;
        const bool ok = Object([&](std::string_view key) {
            if (key == "name") return String(event.component);
            if (key == "type") return String(ignored);
            if (key != "attributes" || sawAttributes) return false;
            sawAttributes = true;
            return Object([&](std::string_view attribute) { return Attribute(attribute, event.attributes); });
        });
        // Looked up once the whole object is read, so that a repeated "a.event.name" has already
        // settled on its last value.
        if (const std::string* eventName = FindAttribute(event, "a.event.name")) event.eventName = *eventName;
        return ok;
    }

    // Into a spare node when there is one; a repeated key keeps the last value.
    bool Attribute(std::string_view key, std::map<std::string, std::string>& attributes) {
        // Without a spare node the map allocates one. String clears its target first, so a
        // repeated key is overwritten here too.
        if (spare_.empty()) return String(attributes[std::string(key)]);
        AttributeNode node = std::move(spare_.back());
        spare_.pop_back();
        node.key().assign(key.data(), key.size());
        const bool ok = String(node.mapped());
        if (ok) {
            // insert does not replace: when the key is already there it hands the node back.
            // Swapping the texts puts the new value in the map, and the node returns to spare_
            // with the old one. For "k":"1" followed by "k":"2", the map ends with "2".
            auto inserted = attributes.insert(std::move(node));
            if (inserted.inserted) return true;
            inserted.position->second.swap(inserted.node.mapped());
            node = std::move(inserted.node);
        }
        spare_.push_back(std::move(node));
        return ok;
    }

    bool String(std::string& out) {
        if (!Take('"')) return false;
        out.clear();
        for (;;) {
            const char* start = at_;
            while (at_ != end_ && !StopsText(*at_)) ++at_;
            out.append(start, static_cast<std::size_t>(at_ - start));
            if (at_ == end_) return false;
            if (static_cast<unsigned char>(*at_) >= 0x80) {
                nonAscii_ = true;
                // Taken over unchecked, one byte at a time; nonAscii_ makes Read check the whole
                // line as UTF-8 afterwards.
                out += *at_++;
                continue;
            }
            if (*at_ == '"') {
                ++at_;
                return true;
            }
            // Of the stopping bytes only a control character or the backslash is left here, and a
            // control character is refused. The increment steps over the backslash, and a line
            // that ends right after it is refused as well.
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
        // Bytes above 0x7F are part of the key, so only a quote, a backslash or a control
        // character ends the loop. Anything but the quote is refused, because a view cannot hold
        // an unescaped copy.
        for (; at_ != end_; ++at_) {
            if (!StopsText(*at_)) continue;
            if (static_cast<unsigned char>(*at_) < 0x80) break;
            nonAscii_ = true;
        }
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
        // JSON allows no leading zeros: "0" passes, "07" goes to the general reader, which rejects
        // the line.
        if (digits == 0 || digits > maxDigits || (digits > 1 && *start == '0')) return false;
        // A fraction or an exponent makes it a number that is not an integer.
        if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) return false;
        out = negative ? -value : value;
        return true;
    }

    bool SmallInteger(int& out) {
        long long value = 0;
        // Nine digits reach 999999999 at most, which a 32-bit int holds; longer numbers are left
        // to the general reader.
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
    std::vector<AttributeNode>& spare_;
    bool haveSequence_ = false;
    bool nonAscii_ = false;
};

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// What ReadEventFile does with one line, through nlohmann/json.
EventLine ReadGeneralLine(std::string_view line, long long sequenceIfMissing, TimedEvent& timed,
                          std::string& problem) {
    using Json = nlohmann::json;
    // Exceptions are off, so text that does not parse gives a discarded value, tested next.
    const Json parsed = Json::parse(JsonReadableText(std::string(line)), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        problem = "not a JSON object";
        return EventLine::NotEvent;
    }
    const auto body = parsed.find("event");
    if (body == parsed.end() || !body->is_object()) {
        problem = "no \"event\" object";
        return EventLine::NotEvent;
    }
    // Drops what the Scanner stored before it gave up. ReadEventBody leaves missing parts as they
    // are, so leftovers would pass for values of this line. The returns above come before this, so
    // after NotEvent the event's content means nothing.
    timed = TimedEvent();
    const auto session = parsed.find("session_id");
    if (session != parsed.end() && session->is_string()) timed.event.sessionId = session->get<std::string>();
    const auto sequence = parsed.find("sequence");
    // A number written as 7.0 or 7e0 is not an integer to the library, so such an event gets
    // sequenceIfMissing.
    timed.event.sequence = sequence != parsed.end() && sequence->is_number_integer()
                               ? sequence->get<long long>()
                               : sequenceIfMissing;
    const auto time = parsed.find("time");
    if (time != parsed.end() && time->is_string()) timed.time = time->get<std::string>();
    ReadEventBody(*body, timed.event);
    return EventLine::Event;
}

}  // namespace

// Resets each field the Scanner can write, since it touches only those the line has; a time left
// from the line before would otherwise show up on an event without one. Type and scope stay -1
// when the line gives none. Texts are cleared rather than replaced, which lets them keep their
// memory, and a new field filled by the Scanner must be reset here too.
void EventLineReader::Empty(TimedEvent& timed) {
    // A line with a great many attributes leaves no more than this many spare.
    constexpr std::size_t kMostSpare = 64;
    TrackedEvent& event = timed.event;
    while (!event.attributes.empty()) {
        AttributeNode node = event.attributes.extract(event.attributes.begin());
        if (spare_.size() < kMostSpare) spare_.push_back(std::move(node));
    }
    event.sequence = 0;
    event.sessionId.clear();
    event.type = -1;
    event.scope = -1;
    event.hasComponent = false;
    event.component.clear();
    event.eventName.clear();
    timed.time.clear();
}

EventLine EventLineReader::Read(std::string_view line, long long sequenceIfMissing, TimedEvent& event,
                                std::string& problem) {
    // A blank line returns before Empty, so event still holds the previous line's content. A lone
    // "\r" is not blank here and ends as NotEvent, so the caller should strip line endings first,
    // as ReadEventFile does.
    if (IsBlank(line)) return EventLine::Blank;
    Empty(event);
    Scanner scanner(line, spare_);
    // Texts that are not valid UTF-8 are mended by the general reader.
    if (scanner.Line(event) && (!scanner.NonAscii() || ValidUtf8(std::string(line)) == line)) {
        if (!scanner.HaveSequence()) event.event.sequence = sequenceIfMissing;
        return EventLine::Event;
    }
    return ReadGeneralLine(line, sequenceIfMissing, event, problem);
}
