// The times of a run's events, read as UtcMilliseconds reads them, but the
// date and minute only when they change: the events of a run mostly share
// their minute with the event before, and the summary reads millions.
#pragma once

#include <optional>
#include <string>

class EventTimeReader {
public:
    std::optional<long long> Milliseconds(const std::string& text);

private:
    std::string minute_;  // "YYYY-MM-DDTHH:MM" of the last time read whole
    long long minuteMs_ = 0;
};
