// Reading the texts of one log line back into the pieces its call logs.
// The library writes every piece followed by ";" and escapes nothing, so a
// piece that holds ";" itself splits into several fields. The pieces whose
// form is fixed (a word, a number) anchor the reading; when free texts still
// share the extra fields, the line is ambiguous: the reading taken gives
// every free text one field and the extra ones to the last of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "LoggedCall.h"

// One field of the line: [begin, end) in the line's units.
struct FieldSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct PieceReading {
    // Per piece of the call, as UTF-8; none when the line ended before it.
    std::vector<std::optional<std::string>> values;
    std::vector<FieldSpan> spans;  // per piece present in the line, where it is
    bool ambiguous = false;        // more than one reading fits the fields
    bool endedEarly = false;       // a null text ended the line: the first missing piece was null
};

// The reading of `fields` (the texts after the label, in `line`) as the
// pieces of a call; none when no reading fits.
std::optional<PieceReading> ReadPieces(const std::u16string& line, const std::vector<FieldSpan>& fields,
                                       const vocabulary::ConstList<vocabulary::LoggedPiece>& pieces,
                                       vocabulary::NullText nullText);

// The value a piece stands for: a word's sent value, else the text itself.
std::string PieceValue(const vocabulary::LoggedPiece& piece, const std::string& logged);
