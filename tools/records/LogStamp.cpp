#include "LogStamp.h"

namespace {

// Up to maxDigits decimal digits at `at`; false when there is none.
bool ReadField(const std::u16string& line, std::size_t& at, std::size_t maxDigits, long& value) {
    const std::size_t first = at;
    value = 0;
    while (at < line.size() && at - first < maxDigits && line[at] >= u'0' && line[at] <= u'9') {
        value = value * 10 + (line[at] - u'0');
        ++at;
    }
    return at > first;
}

bool Expect(const std::u16string& line, std::size_t& at, const char16_t* text) {
    for (; *text != 0; ++text, ++at) {
        if (at >= line.size() || line[at] != *text) return false;
    }
    return true;
}

}  // namespace

std::optional<LogStamp> ReadLogStamp(const std::u16string& line) {
    long month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    std::size_t at = 0;
    // Five digits of year leave room for any clock; more would not be a stamp.
    if (!ReadField(line, at, 2, month) || !Expect(line, at, u"/") || !ReadField(line, at, 2, day) ||
        !Expect(line, at, u"/") || !ReadField(line, at, 5, year) || !Expect(line, at, u"; ") ||
        !ReadField(line, at, 2, hour) || !Expect(line, at, u":") || !ReadField(line, at, 2, minute) ||
        !Expect(line, at, u":") || !ReadField(line, at, 2, second) || !Expect(line, at, u"; ")) {
        return std::nullopt;
    }
    LogStamp stamp;
    stamp.length = at;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const bool inRange = year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                         day <= (month == 2 && !leap ? 28 : kDays[month - 1]) && hour <= 23 && minute <= 59 &&
                         second <= 59;
    if (inRange) {
        // By hand: a stamp starts every line, and formatting it is most of
        // the cost of a short one.
        char text[] = "0000-00-00T00:00:00Z";
        const auto put = [&text](std::size_t at, std::size_t digits, long value) {
            for (std::size_t i = digits; i-- > 0; value /= 10)
                text[at + i] = static_cast<char>('0' + value % 10);
        };
        put(0, 4, year);
        put(5, 2, month);
        put(8, 2, day);
        put(11, 2, hour);
        put(14, 2, minute);
        put(17, 2, second);
        stamp.utc = text;
    }
    return stamp;
}
