// The time stamp that starts every line of the diagnostic log:
// "M/D/YYYY; h:m:s; " in UTC, the numbers in decimal without leading zeros.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct LogStamp {
    std::size_t length = 0;  // code units of the stamp, the closing blank included
    // The time as event files write it, "2024-03-07T09:05:03Z"; empty when
    // the fields are out of range or the year does not have four digits.
    std::string utc;
};

// The stamp at the start of a line, when the line has the shape of one.
std::optional<LogStamp> ReadLogStamp(const std::u16string& line);
