/*
 * Text quotes each field and gathers it in row_, and EndRow alone hands the row to the stream. A
 * failed write raises no error there: it stays in the stream's state, which Close reports.
 */
#include "CsvTable.h"

#include "Utf8Text.h"

std::string CsvField(const std::string& text) {
    const std::string valid = ValidUtf8(text);
    if (valid.find_first_of(",\";\r\n") == std::string::npos) return valid;
    std::string quoted = "\"";
    for (char c : valid) {
        // For example, a"b is written as "a""b".
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

CsvTable::CsvTable(const std::filesystem::path& path, std::initializer_list<const char*> header)
    : out_(path, std::ios::binary | std::ios::trunc) {
    for (const char* column : header) Text(column);
    EndRow();
}

CsvTable& CsvTable::Text(const std::string& text) {
    // Testing row_ for emptiness would lose the comma after an empty first field.
    if (!first_) row_ += ',';
    first_ = false;
    row_ += CsvField(text);
    return *this;
}

CsvTable& CsvTable::Number(unsigned long long number) { return Text(std::to_string(number)); }
CsvTable& CsvTable::SignedNumber(long long number) { return Text(std::to_string(number)); }
CsvTable& CsvTable::Empty() { return Text(std::string()); }

void CsvTable::EndRow() {
    row_ += "\r\n";
    if (out_) out_.write(row_.data(), static_cast<std::streamsize>(row_.size()));
    row_.clear();
    first_ = true;
}

bool CsvTable::Close() {
    // A file that never opened still has its failed state here, so the result is false.
    if (out_.is_open()) out_.close();
    return static_cast<bool>(out_);
}
