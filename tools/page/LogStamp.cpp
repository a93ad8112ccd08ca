#include "LogStamp.h"

#include <cstdio>

#include "EventTime.h"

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
    if (year <= 9999) {
        char text[32];
        std::snprintf(text, sizeof text, "%04ld-%02ld-%02ldT%02ld:%02ld:%02ldZ", year, month, day, hour,
                      minute, second);
        // The event-time reader checks the calendar (days in a month, leap years).
        if (UtcMilliseconds(text)) stamp.utc = text;
    }
    return stamp;
}
