// A table written as RFC 4180 CSV in UTF-8: a header row, then one record per
// row, fields separated by "," and records ended by CR LF. A field that holds
// a comma, a quote, a line break or ";" (the separator of spreadsheets in
// many locales) is quoted, its quotes doubled; texts that are not valid
// UTF-8 are mended. A row is made whole before any of it is written: no file
// of the summary ends in a row cut by a file that holds no run.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

class CsvTable {
public:
    CsvTable(const std::filesystem::path& path, std::initializer_list<const char*> header);
    bool Ok() const { return static_cast<bool>(out_); }

    // Fields are added one at a time, then the row is ended.
    CsvTable& Text(const std::string& text);
    CsvTable& Number(unsigned long long number);
    CsvTable& SignedNumber(long long number);
    CsvTable& Empty();
    void EndRow();

    // False when any row could not be written.
    bool Close();

private:
    std::ofstream out_;
    std::string row_;
    bool first_ = true;
};

// One field as it is written.
std::string CsvField(const std::string& text);
