/*
 * Turns the records of a setup log, one call of Read each, into timed events and notes for the
 * receiver. Read checks the stamp and the closing ";", splits the rest into fields and looks up
 * the first as a label, which leads on to ReadCall or ReadSessionLine. ReadCall sends an event at
 * once, except for a product record, which it gathers; ReadSessionLine gathers setup and solution
 * attributes and sends what is gathered when a commit line comes. The gathered maps, the sequence
 * number and the current line are shared by these steps, so records must come in file order.
 */
#include "SetupLogRun.h"

#include <optional>
#include <utility>

#include "LogStamp.h"
#include "ProductVocabulary.h"
#include "Utf16Text.h"
#include "Utf8Text.h"

namespace {

using vocabulary::LoggedCall;
using vocabulary::LoggedPiece;
using vocabulary::PieceRole;

constexpr std::size_t kTextShown = 60;

// A text from the log quoted in a note: notes are one line each, so control
// characters (a line break a text held) show as U+FFFD.
std::string Quoted(const std::string& text) {
    std::string shown;
    for (char c : Shortened(text, kTextShown)) {
        // The cast matters where char is signed: the bytes of multi-byte UTF-8 characters (0x80
        // and above) would be negative there and pass for control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            shown += "\xEF\xBF\xBD";
        } else {
            shown += c;
        }
    }
    return "\"" + shown + "\"";
}

// The texts between the ";" that end every piece; the last ";" ends the line.
std::vector<FieldSpan> SplitFields(const std::u16string& text, std::size_t begin) {
    // Spans are half-open and leave the ";" out: "a;;b;" gives "a", an empty field and "b". The
    // text must not be empty, or size() - 1 wraps around; Read has made sure that it ends with
    // ";", so nothing is left behind the last span.
    std::vector<FieldSpan> fields;
    const std::size_t end = text.size() - 1;
    std::size_t start = begin;
    for (std::size_t at = begin; at <= end; ++at) {
        if (text[at] == u';') {
            fields.push_back({start, at});
            start = at + 1;
        }
    }
    return fields;
}

// The component of a call whose name an unlogged argument chooses: what the
// choices share ("wp.accordion" of "wp.accordion.open" and ".close").
std::string ComponentOf(const LoggedCall& call) {
    if (call.componentName != nullptr) return Utf8FromUtf16(call.componentName);
    if (call.componentChoices.empty()) return {};
    // The shared prefix shrinks with each choice and is then cut back to before its last dot,
    // because choices may also share the first letters of their last part: "x.open" and "x.other"
    // share "x.o", which gives "x". A prefix without a dot is returned whole.
    std::string shared = Utf8FromUtf16(call.componentChoices[0]);
    for (const wchar_t* choice : call.componentChoices) {
        const std::string text = Utf8FromUtf16(choice);
        std::size_t length = 0;
        while (length < shared.size() && length < text.size() && shared[length] == text[length]) ++length;
        shared.resize(length);
    }
    const std::size_t dot = shared.rfind('.');
    return dot == std::string::npos ? shared : shared.substr(0, dot);
}

// The attributes the pieces from `first` on stand for; a piece the line does
// not hold leaves its attribute out.
template <typename TextOf>
void AddPieceAttributes(const PieceReading& reading, const vocabulary::ConstList<LoggedPiece>& pieces,
                        std::size_t first, std::map<std::string, std::string>& attributes, TextOf&& textOf) {
    // Holds the latest AttributeName piece until its AttributeValue piece comes, so the name has
    // to stand before the value in the list. If either is absent from the line, the pair is left
    // out.
    std::optional<std::string> name;
    for (std::size_t i = first; i < pieces.size(); ++i) {
        const std::optional<std::string>& value = reading.values[i];
        switch (pieces[i].role) {
            case PieceRole::Value:
                // Assignment, not insertion: when a key comes again, in this line or in a later
                // one gathered into the same map, the last value wins.
                if (value) attributes[textOf(pieces[i].key)] = PieceValue(pieces[i], *value);
                break;
            case PieceRole::AttributeName:
                name = value;
                break;
            case PieceRole::AttributeValue:
                if (name && value) attributes[*name] = *value;
                break;
        }
    }
}

// Lists the pieces that were found, for the note on an ambiguous line, as in: name = "a", value =
// "b;c". A piece without a key of its own is called by its role.
std::string DescribeReading(const PieceReading& reading, const vocabulary::ConstList<LoggedPiece>& pieces) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!reading.values[i]) continue;
        const std::string name = pieces[i].key                                ? Utf8FromUtf16(pieces[i].key)
                                 : pieces[i].role == PieceRole::AttributeName ? "name"
                                                                              : "value";
        text += (text.empty() ? "" : ", ") + name + " = " + Quoted(*reading.values[i]);
    }
    return text;
}

// Folds A to Z only, whatever the locale; other letters stay as they are, so names that differ in
// the case of an accented letter remain two products.
void FoldProductName(std::u16string& name) {
    for (char16_t& unit : name) {
        if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
}

}  // namespace

bool SetupLogRun::Read(const LogRecord& record) {
    const std::size_t line = record.line;
    // Set before anything is sent, because Send takes the event's line from here. For a record
    // joined from several lines it is the first of them.
    line_ = line;
    if (record.overlong) {
        Note(line, true, "longer than the reader takes; left out");
        return false;
    }
    const std::optional<LogStamp>& stamp = record.stamp;
    if (!stamp) {
        Note(line, true, "no time stamp");
        return false;
    }
    // Past this check at least one character follows the stamp and the last one is ";", so
    // SplitFields returns at least one field and fields[0] below exists.
    if (record.text.size() == stamp->length || record.text.back() != u';') {
        Note(line, true, "cut short: it does not end with \";\"");
        return false;
    }
    std::vector<FieldSpan> fields = SplitFields(record.text, stamp->length);
    const std::u16string label = record.text.substr(fields[0].begin, fields[0].end - fields[0].begin);
    const LogLineMeaning meaning = FindLogLabel(label);
    if (meaning.call == nullptr && meaning.session == nullptr) {
        Note(line, true, "unknown text " + Quoted(Utf8FromUtf16(label)) + " (from another version?)");
        return false;
    }
    // The label is done with; the fields left are the texts that ReadPieces matches to the pieces
    // of the call or session line.
    fields.erase(fields.begin());
    const bool read = meaning.call ? ReadCall(record, *meaning.call, stamp->utc, fields)
                                   : ReadSessionLine(record, *meaning.session, stamp->utc, fields);
    // The line still counts as read: its event, if it makes one, goes out with an empty time. A
    // line that was refused already has its own note.
    if (read && stamp->utc.empty()) Note(line, false, "time stamp out of range: drawn at the time before it");
    return read;
}

bool SetupLogRun::ReadCall(const LogRecord& record, const LoggedCall& call, const std::string& time,
                           const std::vector<FieldSpan>& fields) {
    const std::string label = Utf8FromUtf16(call.logLabel);
    const std::optional<PieceReading> reading = ReadPieces(record.text, fields, call.pieces, call.nullText);
    // A product record also needs its first span, since that is the product's name and the key it
    // is gathered under.
    if (!reading || (call.kind == vocabulary::CallKind::ProductRecord && reading->spans.empty())) {
        Note(record.line, true, "does not read as the texts " + label + " logs");
        return false;
    }
    if (reading->ambiguous) {
        // Only a remark (leftOut is false): the reading that was chosen is used, and the note
        // shows it so that a wrong split can be recognised.
        Note(
            record.line, false,
            "ambiguous " + label + ": a text holds \";\"; read as " + DescribeReading(*reading, call.pieces));
    }
    if (call.kind == vocabulary::CallKind::ProductRecord) {
        const FieldSpan& product = reading->spans[0];
        std::u16string key = record.text.substr(product.begin, product.end - product.begin);
        // Lines that write one product's name in different case meet in one entry this way. The
        // folded name is also what the event reports as the product's name.
        FoldProductName(key);
        auto entry = products_.find(key);
        if (entry == products_.end()) {
            entry = products_.emplace(key, Attributes{}).first;
            entry->second[Utf8FromUtf16(vocabulary::kProductNameKey)] = Utf8FromUtf16(key);
        }
        // Starts at piece 1 because piece 0 is the name, already stored above. Nothing is sent
        // here; the entry waits for the CommitProducts line.
        AddPieceAttributes(*reading, call.pieces, 1, entry->second,
                           [this](const wchar_t* key) -> const std::string& { return Text(key); });
        return true;
    }
    // Filled in the order event name, fixed attributes, logged pieces, so a later source replaces
    // an earlier one that uses the same key.
    Attributes attributes;
    if (call.eventName != nullptr) {
        attributes[Text(vocabulary::kEventNameKey)] = Text(call.eventName);
    }
    for (const vocabulary::FixedAttribute& fixed : call.fixedAttributes) {
        attributes[Text(fixed.key)] = Text(fixed.value);
    }
    AddPieceAttributes(*reading, call.pieces, 0, attributes,
                       [this](const wchar_t* key) -> const std::string& { return Text(key); });
    Send(call.componentName ? Text(call.componentName) : ComponentOf(call), call.scope, std::move(attributes),
         time);
    return true;
}

bool SetupLogRun::ReadSessionLine(const LogRecord& record, const SessionLogLine& line,
                                  const std::string& time, const std::vector<FieldSpan>& fields) {
    const std::string label = Utf8FromUtf16(line.label);
    const std::optional<PieceReading> reading =
        ReadPieces(record.text, fields, line.pieces, vocabulary::NullText::EndsLine);
    if (!reading) {
        Note(record.line, true, "does not read as the texts " + label + " logs");
        return false;
    }
    if (reading->ambiguous) {
        Note(
            record.line, false,
            "ambiguous " + label + ": a text holds \";\"; read as " + DescribeReading(*reading, line.pieces));
    }
    using namespace session_lines;
    switch (line.what) {
        case SessionLine::Start:
        case SessionLine::AlreadyInitialized:
            // What was gathered before this line belongs to no later commit. The sequence number
            // is not reset and goes on across the whole log.
            DropGathered();
            break;
        case SessionLine::SetupAttribute:
            AddPieceAttributes(*reading, line.pieces, 0, setup_,
                               [this](const wchar_t* key) -> const std::string& { return Text(key); });
            break;
        case SessionLine::SolutionAttribute:
            AddPieceAttributes(*reading, line.pieces, 0, solution_,
                               [this](const wchar_t* key) -> const std::string& { return Text(key); });
            break;
        case SessionLine::CommitSetup:
            // Sends a copy: setup_ keeps its attributes until the next DropGathered, and a second
            // commit line would send them again. The same holds for products and solution below.
            Send(Utf8FromUtf16(kSetupComponent), vocabulary::kCommitScope, setup_, time);
            break;
        case SessionLine::CommitProducts:
            // One event per product, in the order of the folded names and not of the log lines;
            // with no products gathered, none is sent. All of them carry the time and line of the
            // commit.
            for (const auto& product : products_) {
                Send(Utf8FromUtf16(vocabulary::kProductComponent), vocabulary::kCommitScope, product.second,
                     time);
            }
            break;
        case SessionLine::CommitSolution:
            Send(Utf8FromUtf16(kSolutionComponent), vocabulary::kCommitScope, solution_, time);
            break;
        case SessionLine::Plain:
            break;
    }
    return true;
}

void SetupLogRun::Send(const std::string& component, int scope, Attributes attributes,
                       const std::string& time) {
    TimedEvent timed;
    // Incremented first, so events are numbered from 1 and Events() equals the number sent.
    timed.event.sequence = static_cast<long long>(++sequence_);
    timed.event.type = vocabulary::kWaypointType;
    timed.event.scope = scope;
    timed.event.hasComponent = true;
    timed.event.component = component;
    // The event name is copied out of the attributes before they are moved into the event; the
    // iterator must not be used after that.
    const auto name = attributes.find(Text(vocabulary::kEventNameKey));
    if (name != attributes.end()) timed.event.eventName = name->second;
    timed.event.attributes = std::move(attributes);
    timed.time = time;
    timed.line = line_;
    sink_.Event(std::move(timed));
}

void SetupLogRun::Note(std::size_t line, bool leftOut, const std::string& what) {
    sink_.Note({line, leftOut, what});
}

// The cache is keyed by the pointer, not by the characters, so it must be given texts that stay in
// place unchanged, such as the vocabulary's constants; a reused buffer would get the old
// conversion back. The returned reference outlasts later insertions, as an unordered_map does not
// move its elements when it grows, so two results can be used in one expression.
const std::string& SetupLogRun::Text(const wchar_t* text) {
    auto found = texts_.find(text);
    if (found == texts_.end()) found = texts_.emplace(text, Utf8FromUtf16(text)).first;
    return found->second;
}

void SetupLogRun::DropGathered() {
    setup_.clear();
    solution_.clear();
    products_.clear();
}
