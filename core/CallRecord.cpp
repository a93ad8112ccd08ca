#include "CallRecord.h"

#include <charconv>

#include "DiagnosticLog.h"

using vocabulary::LoggedPiece;
using vocabulary::PieceForm;
using vocabulary::PieceRole;

CallRecord::CallRecord(const vocabulary::LoggedCall& call, const CallArgument* arguments, std::size_t count)
    : arguments_(arguments), componentName_(call.componentName), scope_(call.scope) {
    FormatNumbers(arguments, count);
    const std::size_t choice = record_checks::ChoiceArguments(call);
    if (choice != 0) componentName_ = arguments[0].text();
    const CallArgument* pieceArguments = arguments + choice;
    const CallArgument* unloggedArguments = pieceArguments + call.pieces.size();

    logPieces_[logPieceCount_++] = call.logLabel;
    AddLogPieces(call.pieces, call.nullText, pieceArguments);

    if (call.eventName != nullptr) AddAttribute({vocabulary::kEventNameKey, call.eventName, nullptr});
    // A product record's first piece names its waypoint.
    const std::size_t first = call.kind == vocabulary::CallKind::ProductRecord ? 1 : 0;
    if (call.settingOrder.empty()) {
        AddPieceAttributes(call.pieces, first, pieceArguments);
    } else {
        for (const wchar_t* key : call.settingOrder) {
            for (std::size_t i = first; i < call.pieces.size(); ++i) {
                if (record_checks::SameText(call.pieces[i].key, key)) {
                    AddPieceAttribute(call.pieces[i], pieceArguments[i]);
                }
            }
        }
    }
    for (std::size_t i = 0; i < call.unloggedKeys.size(); ++i) {
        AddAttribute(call.unloggedKeys[i], unloggedArguments[i]);
    }
    for (const vocabulary::FixedAttribute& fixed : call.fixedAttributes) {
        AddAttribute({fixed.key, fixed.value, nullptr});
    }
    arguments_ = nullptr;
}

CallRecord::CallRecord(const SessionLogLine& line, const CallArgument* arguments, std::size_t count)
    : arguments_(arguments) {
    FormatNumbers(arguments, count);
    logPieces_[logPieceCount_++] = line.label;
    AddLogPieces(line.pieces, vocabulary::NullText::EndsLine, arguments);
    AddPieceAttributes(line.pieces, 0, arguments);
    arguments_ = nullptr;
}

void CallRecord::FormatNumbers(const CallArgument* arguments, std::size_t count) {
    for (std::size_t i = 0; i < count && i < numbers_.size(); ++i) {
        if (arguments[i].kind() != CallArgument::Kind::Number) continue;
        NumberText& number = numbers_[i];
        // As "%d" writes it: a minus sign when negative, then the digits. The
        // longest, "-2147483648", leaves room for the terminator.
        char* const end =
            std::to_chars(number.narrow, number.narrow + sizeof number.narrow - 1, arguments[i].number()).ptr;
        *end = 0;
        for (std::size_t at = 0; at <= static_cast<std::size_t>(end - number.narrow); ++at) {
            number.wide[at] = static_cast<wchar_t>(number.narrow[at]);
        }
    }
}

void CallRecord::AddLogPieces(const vocabulary::ConstList<LoggedPiece>& pieces, vocabulary::NullText nullText,
                              const CallArgument* arguments) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const CallArgument& argument = arguments[i];
        const wchar_t* logged = nullptr;
        switch (argument.kind()) {
            case CallArgument::Kind::Text:
                logged = argument.text();
                // Either the line ends at a null text (the log stops at a null
                // piece) or the call logs it as an empty piece.
                if (logged == nullptr && nullText == vocabulary::NullText::EmptyPiece) logged = L"";
                break;
            case CallArgument::Kind::Number:
                logged = NumberOf(argument).wide;
                break;
            case CallArgument::Kind::Word:
                logged = argument.word().logged;
                break;
            case CallArgument::Kind::Component:
                break;
        }
        logPieces_[logPieceCount_++] = logged;
    }
}

void CallRecord::AddPieceAttributes(const vocabulary::ConstList<LoggedPiece>& pieces, std::size_t first,
                                    const CallArgument* arguments) {
    for (std::size_t i = first; i < pieces.size(); ++i) AddPieceAttribute(pieces[i], arguments[i]);
}

void CallRecord::AddPieceAttribute(const LoggedPiece& piece, const CallArgument& argument) {
    switch (piece.role) {
        case PieceRole::Value:
            if (piece.form == PieceForm::Word) {
                AddAttribute({piece.key, argument.word().sent, nullptr});
            } else {
                AddAttribute(piece.key, argument);
            }
            break;
        case PieceRole::AttributeName:
            pendingKey_ = argument.text();
            break;
        case PieceRole::AttributeValue:
            // The caller's key is used as it is, null included.
            AddAttribute(pendingKey_, argument);
            break;
    }
}

void CallRecord::AddAttribute(const wchar_t* key, const CallArgument& argument) {
    if (argument.kind() == CallArgument::Kind::Number) {
        AddAttribute({key, nullptr, NumberOf(argument).narrow});
    } else {
        AddAttribute({key, argument.text(), nullptr});
    }
}

void CallRecord::AddAttribute(const RecordedAttribute& attribute) {
    if (attributeCount_ < attributes_.size()) attributes_[attributeCount_++] = attribute;
}

void LogLine(const CallRecord& record) {
    const vocabulary::ConstList<const wchar_t*> pieces = record.LogPieces();
    LogMessage(pieces.begin(), pieces.size());
}
