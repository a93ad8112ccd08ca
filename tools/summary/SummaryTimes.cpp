/*
 * Reads event times through a one-minute cache: a time in the same minute as the last one read
 * whole needs only its seconds parsed, and any other goes through UtcMilliseconds and renews the
 * cache.
 */
#include "SummaryTimes.h"

#include "EventTime.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<long long> EventTimeReader::Milliseconds(const std::string& text) {
    constexpr std::size_t kMinute = 16;  // "YYYY-MM-DDTHH:MM"
    // The shortest full time, with seconds and "Z", has 20 characters, which makes the fixed
    // positions up to 19 readable.
    if (!minute_.empty() && text.size() >= 20 && text.compare(0, kMinute, minute_) == 0) {
        // ":SS[.fraction]Z", digits of the fraction past the third ignored.
        if (text[16] != ':' || !IsDigit(text[17]) || !IsDigit(text[18])) return std::nullopt;
        const int second = (text[17] - '0') * 10 + (text[18] - '0');
        if (second > 59) return std::nullopt;
        std::size_t at = 19;
        int milliseconds = 0;
        if (text[at] == '.') {
            const std::size_t first = ++at;
            // The scale goes 100, 10, 1 and then 0, so ".25" gives 250 and ".1239" gives 123.
            for (int scale = 100; at < text.size() && IsDigit(text[at]); ++at, scale /= 10) {
                milliseconds += (text[at] - '0') * scale;
            }
            if (at == first) return std::nullopt;
        }
        if (at + 1 != text.size() || text[at] != 'Z') return std::nullopt;
        return minuteMs_ + second * 1000LL + milliseconds;
    }
    const std::optional<long long> ms = UtcMilliseconds(text);
    if (ms) {
        // An unreadable time leaves the cached minute as it was.
        minute_ = text.substr(0, kMinute);
        minuteMs_ = UtcMilliseconds(minute_ + ":00Z").value_or(0);
    }
    return ms;
}
