// Where each event sits on the page's time axis. Positions follow the event
// times, but every event is at least kMinimumGap to the right of the one
// before it: events with the same time (a replay makes dozens in one
// millisecond) keep their order and none hides another. A run whose events
// all carry one time (a quick run read from a log, whose times are to the
// second) has no scale to follow: its events are spread evenly across
// kTimeWidth, so that it fills the frame as a longer run does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "TimedEvent.h"

class TimeAxis {
public:
    static constexpr double kMinimumGap = 14.0;   // pixels between neighbouring events
    static constexpr double kTimeWidth = 900.0;   // pixels the run's duration spans before spreading
    static constexpr double kTickSpacing = 64.0;  // least distance between two labelled ticks

    struct Tick {
        double x = 0;
        std::string label;  // time since the first event, "+250 ms", "+1.5 s", "+2 min 5 s"
    };

    // left: where the first event is drawn. An event without a readable time
    // takes that of the event before it; a time earlier than the one before
    // (a clock set back) counts as equal to it.
    TimeAxis(const std::vector<TimedEvent>& events, double left);

    double X(std::size_t event) const { return x_.at(event); }
    double Start() const { return left_ - kMinimumGap; }
    double End() const { return (x_.empty() ? left_ : x_.back()) + kMinimumGap; }
    long long DurationMs() const { return times_.empty() ? 0 : times_.back() - times_.front(); }
    // The first readable time of the events, as written; empty when none is.
    const std::string& StartText() const { return startText_; }
    std::vector<Tick> Ticks() const;

private:
    double XOfTime(long long ms) const;

    double left_;
    double scale_ = 0;              // pixels per millisecond
    std::vector<long long> times_;  // per event, from the first readable time, never decreasing
    std::vector<double> x_;
    std::string startText_;
};
