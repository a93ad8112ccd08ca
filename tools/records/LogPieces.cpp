/*
 * Assigns the fields of a logged line to the pieces a call is known to log. Numbers and words take
 * exactly one field, while a text may span several, so more than one split can be possible.
 * ReadPieces counts the possible splits from the back of the line, then walks forward through the
 * counts to pick one and reports whether there were others. PieceValue afterwards translates a
 * logged word into the form that was sent.
 */
#include "LogPieces.h"

#include <cstdint>

#include "Utf16Text.h"

namespace {

using vocabulary::LoggedPiece;
using vocabulary::PieceForm;

bool SameText(const std::u16string& line, const FieldSpan& field, const wchar_t* text) {
    std::size_t at = field.begin;
    for (; *text != 0; ++text, ++at) {
        if (at >= field.end || line[at] != static_cast<char16_t>(*text)) return false;
    }
    // Without this, a field that merely starts with the text would match.
    return at == field.end;
}

// A number as "%d" writes it.
bool IsDecimal(const std::u16string& line, const FieldSpan& field) {
    // "-12" passes; "-", "+5" and an empty field do not.
    std::size_t at = field.begin;
    if (at < field.end && line[at] == u'-') ++at;
    if (at == field.end) return false;
    for (; at < field.end; ++at) {
        if (line[at] < u'0' || line[at] > u'9') return false;
    }
    return true;
}

bool Fits(const std::u16string& line, const FieldSpan& field, const LoggedPiece& piece) {
    switch (piece.form) {
        case PieceForm::Text:
            return true;
        case PieceForm::Decimal:
            return IsDecimal(line, field);
        case PieceForm::Word:
            for (const auto& word : piece.words) {
                if (SameText(line, field, word.logged)) return true;
            }
            return false;
    }
    return false;
}

std::string Utf8Of(const std::u16string& line, std::size_t begin, std::size_t end) {
    return Utf8FromUtf16(line.substr(begin, end - begin));
}

// Readings counted up to two: one, or more than one, is all that matters.
using Count = std::uint8_t;
Count Capped(unsigned value) { return static_cast<Count>(value > 2 ? 2 : value); }

}  // namespace

// A word missing from the piece's list comes back as it was logged.
std::string PieceValue(const LoggedPiece& piece, const std::string& logged) {
    if (piece.form != PieceForm::Word) return logged;
    for (const auto& word : piece.words) {
        if (Utf8FromUtf16(word.logged) == logged) return Utf8FromUtf16(word.sent);
    }
    return logged;
}

std::optional<PieceReading> ReadPieces(const std::u16string& line, const std::vector<FieldSpan>& fields,
                                       const vocabulary::ConstList<LoggedPiece>& pieces,
                                       vocabulary::NullText nullText) {
    const std::size_t pieceCount = pieces.size();
    const std::size_t fieldCount = fields.size();
    PieceReading reading;
    // Values are sized up front so that each index matches its piece; pieces without a field keep
    // an empty text.
    reading.values.resize(pieceCount);

    if (fieldCount < pieceCount) {
        // Only a null text shortens a line, and only for calls that log it
        // so: the first piece missing is a text (numbers and words are never null).
        if (nullText != vocabulary::NullText::EndsLine || pieces[fieldCount].form != PieceForm::Text)
            return std::nullopt;
        // In a shortened line each field belongs to the piece at the same index; texts are not
        // spread over several fields here.
        for (std::size_t i = 0; i < fieldCount; ++i) {
            if (!Fits(line, fields[i], pieces[i])) return std::nullopt;
            reading.values[i] = Utf8Of(line, fields[i].begin, fields[i].end);
            reading.spans.push_back(fields[i]);
        }
        reading.values[fieldCount] = std::string();
        reading.endedEarly = true;
        return reading;
    }

    // ways[i][j]: readings of pieces i.. over fields j.., counted up to two;
    // from[i][j]: the same summed over every start from j on.
    const std::size_t width = fieldCount + 2;
    std::vector<Count> ways((pieceCount + 1) * width, 0);
    std::vector<Count> from((pieceCount + 1) * width, 0);
    const auto at = [width](std::vector<Count>& table, std::size_t i, std::size_t j) -> Count& {
        return table[i * width + j];
    };
    // The one valid ending: no pieces left and no fields left.
    at(ways, pieceCount, fieldCount) = 1;
    for (std::size_t j = fieldCount + 1; j-- > 0;) {
        at(from, pieceCount, j) = Capped(at(ways, pieceCount, j) + at(from, pieceCount, j + 1));
    }
    // Row i depends on row i + 1, so the pieces are filled in from the last to the first.
    for (std::size_t i = pieceCount; i-- > 0;) {
        for (std::size_t j = fieldCount; j-- > 0;) {
            if (pieces[i].form == PieceForm::Text) {
                // A text takes at least one field, so the next piece may start at j + 1 or later.
                // For text, number, text over the fields a, 5, 6, b, the number can be 5 or 6,
                // which makes ways[0][0] 2 and the reading ambiguous.
                at(ways, i, j) = at(from, i + 1, j + 1);
            } else {
                at(ways, i, j) = Fits(line, fields[j], pieces[i]) ? at(ways, i + 1, j + 1) : 0;
            }
            at(from, i, j) = Capped(at(ways, i, j) + at(from, i, j + 1));
        }
    }
    if (pieceCount == 0) return fieldCount == 0 ? std::optional<PieceReading>(reading) : std::nullopt;
    if (at(ways, 0, 0) == 0) return std::nullopt;
    reading.ambiguous = at(ways, 0, 0) > 1;

    std::size_t field = 0;
    for (std::size_t i = 0; i < pieceCount; ++i) {
        std::size_t taken = 1;
        // A text gets the fewest fields that still let the rest fit, so the example reads as a, 5
        // and a last text from 6 to b. The search ends because the count for this piece at this
        // field is not zero.
        if (pieces[i].form == PieceForm::Text) {
            while (at(ways, i + 1, field + taken) == 0) ++taken;
        }
        // The span runs from the first field to the last one taken, so whatever stands between the
        // fields stays in the text.
        reading.spans.push_back({fields[field].begin, fields[field + taken - 1].end});
        reading.values[i] = Utf8Of(line, reading.spans.back().begin, reading.spans.back().end);
        field += taken;
    }
    return reading;
}
