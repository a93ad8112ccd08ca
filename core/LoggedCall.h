// How one exported function shows in the diagnostic log and what it sends.
// The family sources build their log lines and events from these entries, and
// readers of the log turn a line back into the same event from them, so the
// two directions share one vocabulary. Plain constant data: no SDK types.
#pragma once

#include <cstddef>

namespace vocabulary {

// A constant array seen as a list.
template <typename T>
class ConstList {
public:
    constexpr ConstList() = default;
    template <std::size_t N>
    constexpr ConstList(const T (&items)[N]) : items_(items), count_(N) {}

    constexpr std::size_t size() const { return count_; }
    constexpr bool empty() const { return count_ == 0; }
    constexpr const T& operator[](std::size_t index) const { return items_[index]; }
    constexpr const T* begin() const { return items_; }
    constexpr const T* end() const { return items_ + count_; }

private:
    const T* items_ = nullptr;
    std::size_t count_ = 0;
};

// A piece logged as a word that stands for the attribute's value.
struct LoggedWord {
    const wchar_t* logged;
    const wchar_t* sent;
};

enum class PieceRole {
    Value,           // the value of the attribute `key`, as sent (or as one of `words`)
    AttributeName,   // the caller's attribute key, whose value the next piece is
    AttributeValue,  // the value of the key the piece before named
};

enum class PieceForm {
    Text,     // any text, ";" included
    Decimal,  // an integer as "%d" writes it
    Word,     // one of `words`
};

struct LoggedPiece {
    const wchar_t* key;  // for PieceRole::Value
    PieceRole role;
    PieceForm form;
    ConstList<LoggedWord> words;  // for PieceForm::Word
};

enum class CallKind {
    Event,          // sends one event at once
    ProductRecord,  // gathers attributes on the product waypoint its first piece names; Destroy sends it
};

// What the log shows for a null text argument.
enum class NullText {
    EndsLine,    // the line ends before it: later pieces are missing too
    EmptyPiece,  // an empty piece; the attribute still gets the null
};

// An attribute every event of a call carries with the same value.
struct FixedAttribute {
    const wchar_t* key;
    const wchar_t* value;
};

struct LoggedCall {
    const wchar_t* logLabel;  // the first piece of the line
    CallKind kind;
    // The component name; null when an argument that is not logged chooses
    // one of componentChoices.
    const wchar_t* componentName;
    ConstList<const wchar_t*> componentChoices;
    const wchar_t* eventName;                // the value of "a.event.name"; null when the event has none
    int scope;                               // of the event sent; 0 for product records
    ConstList<LoggedPiece> pieces;           // after the label, in log order
    ConstList<const wchar_t*> unloggedKeys;  // attributes sent whose values the line does not show
    NullText nullText;
    ConstList<FixedAttribute> fixedAttributes;  // sent, and not logged, by every call
};

constexpr const wchar_t* kEventNameKey = L"a.event.name";

// The type and scopes of the events, as the SDK numbers them. Written only
// here: the library's SDK-typed constants (EventScopes.h) are made from them.
constexpr int kWaypointType = 9;
constexpr int kInterfaceScope = 35;
constexpr int kProductScope = 36;
// The commits of Destroy and the set-up phase events.
constexpr int kCommitScope = 37;

constexpr LoggedPiece TextPiece(const wchar_t* key) { return {key, PieceRole::Value, PieceForm::Text, {}}; }
constexpr LoggedPiece DecimalPiece(const wchar_t* key) {
    return {key, PieceRole::Value, PieceForm::Decimal, {}};
}
template <std::size_t N>
constexpr LoggedPiece WordPiece(const wchar_t* key, const LoggedWord (&words)[N]) {
    return {key, PieceRole::Value, PieceForm::Word, words};
}

}  // namespace vocabulary
