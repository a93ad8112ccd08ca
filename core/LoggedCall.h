// How one exported function shows in the diagnostic log and what it sends.
// The writers make their log lines and attributes from these entries
// (CallRecord.h), and readers of the log turn a line back into the same event
// from them, so the two directions share one vocabulary. Plain constant data:
// no SDK types.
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
    constexpr ConstList(const T* items, std::size_t count) : items_(items), count_(count) {}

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

// Made by the named builders below (SentEvent, ProductRecord and the With...
// steps), never field by field: an entry says what it sets, and a field
// added here cannot shift the meaning of the others.
struct LoggedCall {
    const wchar_t* logLabel = nullptr;  // the first piece of the line
    CallKind kind = CallKind::Event;
    // The component name; null when an argument that is not logged chooses
    // one of componentChoices.
    const wchar_t* componentName = nullptr;
    ConstList<const wchar_t*> componentChoices;
    const wchar_t* eventName = nullptr;      // the value of "a.event.name"; null when the event has none
    int scope = 0;                           // of the event sent; 0 for product records
    ConstList<LoggedPiece> pieces;           // after the label, in log order
    ConstList<const wchar_t*> unloggedKeys;  // attributes sent whose values the line does not show
    NullText nullText = NullText::EndsLine;
    ConstList<FixedAttribute> fixedAttributes;  // sent, and not logged, by every call
    // The keys of the attributes in the order a product record sets them;
    // empty when that is the order of the pieces.
    ConstList<const wchar_t*> settingOrder;

private:
    // Defined ahead of the builders: clang 16 otherwise takes it as undefined
    // where a vocabulary's constant uses a builder.
    template <typename Field>
    constexpr LoggedCall With(Field LoggedCall::*field, Field value) const {
        LoggedCall call = *this;
        call.*field = value;
        return call;
    }

public:
    constexpr LoggedCall WithEventName(const wchar_t* name) const {
        return With(&LoggedCall::eventName, name);
    }
    constexpr LoggedCall Logging(ConstList<LoggedPiece> logged) const {
        return With(&LoggedCall::pieces, logged);
    }
    constexpr LoggedCall AlsoSending(ConstList<const wchar_t*> keys) const {
        return With(&LoggedCall::unloggedKeys, keys);
    }
    constexpr LoggedCall AlwaysSending(ConstList<FixedAttribute> attributes) const {
        return With(&LoggedCall::fixedAttributes, attributes);
    }
    constexpr LoggedCall LoggingNullTextEmpty() const {
        return With(&LoggedCall::nullText, NullText::EmptyPiece);
    }
    constexpr LoggedCall SettingInOrder(ConstList<const wchar_t*> keys) const {
        return With(&LoggedCall::settingOrder, keys);
    }
};

// An event sent at once under one component name.
constexpr LoggedCall SentEvent(const wchar_t* logLabel, const wchar_t* componentName, int scope) {
    LoggedCall call;
    call.logLabel = logLabel;
    call.componentName = componentName;
    call.scope = scope;
    return call;
}

// An event sent at once under one of `choices`, which an argument the log
// does not show picks.
constexpr LoggedCall SentEventChoosing(const wchar_t* logLabel, ConstList<const wchar_t*> choices,
                                       int scope) {
    LoggedCall call;
    call.logLabel = logLabel;
    call.componentChoices = choices;
    call.scope = scope;
    return call;
}

// Attributes gathered on the product waypoint `componentName` that the first
// piece names.
constexpr LoggedCall GatheredRecord(const wchar_t* logLabel, const wchar_t* componentName) {
    LoggedCall call;
    call.logLabel = logLabel;
    call.kind = CallKind::ProductRecord;
    call.componentName = componentName;
    return call;
}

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
// The caller's attribute key and the value it gets, as two pieces in a row.
constexpr LoggedPiece AttributeNamePiece() {
    return {nullptr, PieceRole::AttributeName, PieceForm::Text, {}};
}
constexpr LoggedPiece AttributeValuePiece() {
    return {nullptr, PieceRole::AttributeValue, PieceForm::Text, {}};
}
template <std::size_t N>
constexpr LoggedPiece WordPiece(const wchar_t* key, const LoggedWord (&words)[N]) {
    return {key, PieceRole::Value, PieceForm::Word, words};
}

}  // namespace vocabulary
