/*
 * Turns a fixed-layout UTC text into milliseconds since 1970. The layout is checked first, then
 * the ranges of the date and time, then the optional fraction and the closing Z; the arithmetic
 * runs only on values that passed.
 */
#include "EventTime.h"

#include <cctype>

namespace {

bool ReadNumber(const std::string& text, std::size_t at, std::size_t digits, int& value) {
    if (at + digits > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be known to be 1 to 12, as it indexes the table.
int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the date in the proleptic Gregorian calendar
// (the days_from_civil algorithm of H. Hinnant).
long long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so that a leap day is the last day of its year. For 1970-01-01
    // this gives year 1969, era 4, year of era 369, day of year 306 and day of era 135080; 4 *
    // 146097 + 135080 - 719468 is 0.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::optional<long long> UtcMilliseconds(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test comes before the first separator is indexed, and 20 characters also make the
    // look at position 19 valid.
    if (!ReadNumber(text, 0, 4, year) || text.size() < 20 || text[4] != '-' ||
        !ReadNumber(text, 5, 2, month) || text[7] != '-' || !ReadNumber(text, 8, 2, day) || text[10] != 'T' ||
        !ReadNumber(text, 11, 2, hour) || text[13] != ':' || !ReadNumber(text, 14, 2, minute) ||
        text[16] != ':' || !ReadNumber(text, 17, 2, second)) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59) {
        return std::nullopt;
    }
    std::size_t at = 19;
    int milliseconds = 0;
    if (text[at] == '.') {
        ++at;
        const std::size_t first = at;
        int scale = 100;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            milliseconds += (text[at] - '0') * scale;
            // The scale goes 100, 10, 1, 0, so ".5" gives 500 and ".1239" gives 123, and further
            // digits add nothing.
            scale /= 10;
            ++at;
        }
        if (at == first) return std::nullopt;
    }
    // The Z must be the very last character.
    if (at + 1 != text.size() || text[at] != 'Z') return std::nullopt;
    const long long seconds =
        DaysFromCivil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL + second;
    return seconds * 1000 + milliseconds;
}
