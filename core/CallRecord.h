// The log line and the attributes of one call, both made from the call's
// descriptor (LoggedCall.h, SessionVocabulary.h), the one readers of the log
// read it back with. A writer hands over its arguments and nothing else, so
// what a call logs and what it sends cannot drift from what a reader expects.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "EventScopes.h"
#include "LoggedCall.h"
#include "SessionVocabulary.h"

// Names the component of a call whose descriptor leaves it to an argument
// (one of its componentChoices).
struct ChosenComponent {
    const wchar_t* name;
};

// One argument of a call: a text (null allowed), a number, one of a word
// piece's words, or the chosen component.
class CallArgument {
public:
    enum class Kind { Text, Number, Word, Component };

    CallArgument(const wchar_t* text) : kind_(Kind::Text), text_(text) {}
    CallArgument(int number) : kind_(Kind::Number), number_(number) {}
    CallArgument(const vocabulary::LoggedWord& word) : kind_(Kind::Word), word_(word) {}
    CallArgument(ChosenComponent component) : kind_(Kind::Component), text_(component.name) {}

    Kind kind() const { return kind_; }
    const wchar_t* text() const { return text_; }
    int number() const { return number_; }
    const vocabulary::LoggedWord& word() const { return word_; }

private:
    Kind kind_;
    const wchar_t* text_ = nullptr;
    int number_ = 0;
    vocabulary::LoggedWord word_ = {nullptr, nullptr};
};

// An attribute of the record: a wide value (null passed on as it came), or
// the narrow text of a number.
struct RecordedAttribute {
    const wchar_t* key;
    const wchar_t* value;
    const char* narrowValue;  // set for a number, which the attributes carry as narrow text
};

class CallRecord {
public:
    // Room for the longest call of the vocabularies; RecordOf checks each
    // call against it when it is compiled.
    static constexpr std::size_t kMostArguments = 6;
    static constexpr std::size_t kMostAttributes = 7;

    // Arguments as RecordOf checked them: the chosen component when the call
    // has choices, then one per piece, then one per unlogged key.
    CallRecord(const vocabulary::LoggedCall& call, const CallArgument* arguments, std::size_t count);
    // A line of the session: one argument per piece.
    CallRecord(const SessionLogLine& line, const CallArgument* arguments, std::size_t count);

    CallRecord(const CallRecord&) = delete;
    CallRecord& operator=(const CallRecord&) = delete;

    // Null for a session line.
    const wchar_t* ComponentName() const { return componentName_; }
    EventScopes::Core::Scope Scope() const { return EventScopes::ScopeOf(scope_); }
    // Label first; the line ends at the first null piece, as a null text
    // ends it.
    vocabulary::ConstList<const wchar_t*> LogPieces() const { return {logPieces_.data(), logPieceCount_}; }
    // In the order a gathering waypoint sets them.
    vocabulary::ConstList<RecordedAttribute> Attributes() const {
        return {attributes_.data(), attributeCount_};
    }

private:
    struct NumberText {
        wchar_t wide[12];
        char narrow[12];
    };

    void FormatNumbers(const CallArgument* arguments, std::size_t count);
    void AddLogPieces(const vocabulary::ConstList<vocabulary::LoggedPiece>& pieces,
                      vocabulary::NullText nullText, const CallArgument* arguments);
    void AddPieceAttributes(const vocabulary::ConstList<vocabulary::LoggedPiece>& pieces, std::size_t first,
                            const CallArgument* arguments);
    void AddPieceAttribute(const vocabulary::LoggedPiece& piece, const CallArgument& argument);
    void AddAttribute(const wchar_t* key, const CallArgument& argument);
    void AddAttribute(const RecordedAttribute& attribute);
    const NumberText& NumberOf(const CallArgument& argument) const {
        return numbers_[&argument - arguments_];
    }

    // The arguments while the record is made; null afterwards, as they are
    // the caller's temporaries.
    const CallArgument* arguments_;
    const wchar_t* pendingKey_ = nullptr;  // named by the piece before, for the next one
    const wchar_t* componentName_ = nullptr;
    int scope_ = 0;
    std::array<NumberText, kMostArguments> numbers_ = {};
    std::array<const wchar_t*, kMostArguments + 1> logPieces_ = {};
    std::size_t logPieceCount_ = 0;
    std::array<RecordedAttribute, kMostAttributes> attributes_ = {};
    std::size_t attributeCount_ = 0;
};

// Writes the record's line to the diagnostic log.
void LogLine(const CallRecord& record);

// What RecordOf checks when it is compiled; plain constant functions.
namespace record_checks {

using Kind = CallArgument::Kind;

template <typename T>
constexpr Kind KindOf() {
    static_assert(std::is_same_v<T, const wchar_t*> || std::is_same_v<T, wchar_t*> ||
                      std::is_same_v<T, int> || std::is_same_v<T, vocabulary::LoggedWord> ||
                      std::is_same_v<T, ChosenComponent>,
                  "a call takes texts, ints, words of its vocabulary and a chosen component");
    if constexpr (std::is_same_v<T, int>) {
        return Kind::Number;
    } else if constexpr (std::is_same_v<T, vocabulary::LoggedWord>) {
        return Kind::Word;
    } else if constexpr (std::is_same_v<T, ChosenComponent>) {
        return Kind::Component;
    } else {
        return Kind::Text;
    }
}

constexpr bool Takes(vocabulary::PieceForm form, Kind kind) {
    switch (form) {
        case vocabulary::PieceForm::Text:
            return kind == Kind::Text;
        case vocabulary::PieceForm::Decimal:
            return kind == Kind::Number;
        case vocabulary::PieceForm::Word:
            return kind == Kind::Word;
    }
    return false;
}

constexpr std::size_t ChoiceArguments(const vocabulary::LoggedCall& call) {
    return call.componentName == nullptr ? 1 : 0;
}
constexpr std::size_t ArgumentCount(const vocabulary::LoggedCall& call) {
    return ChoiceArguments(call) + call.pieces.size() + call.unloggedKeys.size();
}
constexpr std::size_t ArgumentCount(const SessionLogLine& line) { return line.pieces.size(); }

template <std::size_t N>
constexpr bool KindsFit(const vocabulary::LoggedCall& call, const std::array<Kind, N>& kinds) {
    const std::size_t choice = ChoiceArguments(call);
    for (std::size_t i = 0; i < N; ++i) {
        if (i < choice) {
            if (kinds[i] != Kind::Component) return false;
        } else if (i < choice + call.pieces.size()) {
            if (!Takes(call.pieces[i - choice].form, kinds[i])) return false;
        } else if (kinds[i] != Kind::Text && kinds[i] != Kind::Number) {
            return false;
        }
    }
    return true;
}
template <std::size_t N>
constexpr bool KindsFit(const SessionLogLine& line, const std::array<Kind, N>& kinds) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!Takes(line.pieces[i].form, kinds[i])) return false;
    }
    return true;
}

constexpr bool SameText(const wchar_t* left, const wchar_t* right) {
    if (left == nullptr || right == nullptr) return left == right;
    for (; *left != 0 && *left == *right; ++left, ++right) {
    }
    return *left == *right;
}

// The attributes of a call: its event name, its pieces' values, its
// unlogged keys and its fixed attributes (the product a record's first
// piece names is its waypoint, not an attribute).
constexpr std::size_t AttributeCount(const vocabulary::LoggedCall& call) {
    std::size_t count =
        (call.eventName != nullptr ? 1 : 0) + call.unloggedKeys.size() + call.fixedAttributes.size();
    const std::size_t first = call.kind == vocabulary::CallKind::ProductRecord ? 1 : 0;
    for (std::size_t i = first; i < call.pieces.size(); ++i) {
        if (call.pieces[i].role != vocabulary::PieceRole::AttributeName) ++count;
    }
    return count;
}
constexpr std::size_t AttributeCount(const SessionLogLine& line) {
    std::size_t count = 0;
    for (const vocabulary::LoggedPiece& piece : line.pieces) {
        if (piece.role != vocabulary::PieceRole::AttributeName) ++count;
    }
    return count;
}

// A setting order names every keyed piece a record sets, each once, and
// nothing else.
constexpr bool SettingOrderFits(const vocabulary::LoggedCall& call) {
    if (call.settingOrder.empty()) return true;
    if (call.kind != vocabulary::CallKind::ProductRecord) return false;
    std::size_t keyed = 0;
    for (std::size_t i = 1; i < call.pieces.size(); ++i) {
        if (call.pieces[i].key == nullptr) return false;
        ++keyed;
        std::size_t named = 0;
        for (const wchar_t* key : call.settingOrder) {
            if (SameText(key, call.pieces[i].key)) ++named;
        }
        if (named != 1) return false;
    }
    return keyed == call.settingOrder.size();
}
constexpr bool SettingOrderFits(const SessionLogLine&) { return true; }

}  // namespace record_checks

// The record of one call of `Descriptor` (a LoggedCall or a SessionLogLine),
// its arguments checked against the descriptor's pieces when it is compiled.
template <const auto& Descriptor, typename... Arguments>
CallRecord RecordOf(Arguments... arguments) {
    constexpr std::array<CallArgument::Kind, sizeof...(Arguments)> kKinds = {
        record_checks::KindOf<Arguments>()...};
    static_assert(sizeof...(Arguments) == record_checks::ArgumentCount(Descriptor),
                  "one argument per piece and unlogged key of the call, after the chosen component");
    static_assert(record_checks::KindsFit(Descriptor, kKinds),
                  "a text for a text piece, an int for a decimal one, a word for a word piece");
    static_assert(sizeof...(Arguments) <= CallRecord::kMostArguments, "more arguments than a record holds");
    static_assert(record_checks::AttributeCount(Descriptor) <= CallRecord::kMostAttributes,
                  "more attributes than a record holds");
    static_assert(record_checks::SettingOrderFits(Descriptor),
                  "a setting order names each keyed piece of a product record once");
    const std::array<CallArgument, sizeof...(Arguments)> list = {CallArgument(arguments)...};
    return CallRecord(Descriptor, list.data(), list.size());
}

// Logs one line of the session.
template <const SessionLogLine& Line, typename... Arguments>
void LogSessionLine(Arguments... arguments) {
    LogLine(RecordOf<Line>(arguments...));
}
