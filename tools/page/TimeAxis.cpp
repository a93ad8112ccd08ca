#include "TimeAxis.h"

#include <algorithm>
#include <optional>

#include "EventTime.h"

namespace {

std::string TickLabel(long long ms) {
    if (ms < 1000) return "+" + std::to_string(ms) + " ms";
    if (ms < 120000) {
        const long long tenths = ms / 100;
        return "+" + std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") +
               " s";
    }
    const long long seconds = ms / 1000;
    return "+" + std::to_string(seconds / 60) + " min" +
           (seconds % 60 ? " " + std::to_string(seconds % 60) + " s" : "");
}

// A step of 1, 2 or 5 times a power of ten that cuts the duration into at
// most eight parts.
long long TickStep(long long durationMs) {
    long long step = 1;
    while (true) {
        for (long long factor : {1, 2, 5}) {
            if (durationMs / (step * factor) <= 8) return step * factor;
        }
        step *= 10;
    }
}

}  // namespace

TimeAxis::TimeAxis(const std::vector<TimedEvent>& events, double left) : left_(left) {
    std::vector<std::optional<long long>> absolute;
    std::optional<long long> first;
    for (const TimedEvent& event : events) {
        absolute.push_back(UtcMilliseconds(event.time));
        if (absolute.back() && !first) {
            first = absolute.back();
            startText_ = event.time;
        }
    }
    long long previous = 0;
    for (const auto& time : absolute) {
        previous = std::max(previous, time ? *time - *first : previous);
        times_.push_back(previous);
    }
    const long long duration = DurationMs();
    scale_ = duration > 0 ? kTimeWidth / static_cast<double>(duration) : 0.0;
    if (duration == 0 && times_.size() > 1) {
        const double gap = std::max(kMinimumGap, kTimeWidth / static_cast<double>(times_.size() - 1));
        for (std::size_t i = 0; i < times_.size(); ++i) x_.push_back(left_ + static_cast<double>(i) * gap);
        return;
    }
    for (std::size_t i = 0; i < times_.size(); ++i) {
        const double byTime = left_ + static_cast<double>(times_[i]) * scale_;
        x_.push_back(i == 0 ? left_ : std::max(byTime, x_.back() + kMinimumGap));
    }
}

double TimeAxis::XOfTime(long long ms) const {
    // The last event at or before the time, then on at the time scale, never
    // past the next event (spreading may have pushed it right).
    const auto after = std::upper_bound(times_.begin(), times_.end(), ms);
    if (after == times_.begin()) return left_;
    const std::size_t at = static_cast<std::size_t>(after - times_.begin()) - 1;
    const double x = x_[at] + static_cast<double>(ms - times_[at]) * scale_;
    return at + 1 < x_.size() ? std::min(x, x_[at + 1]) : x;
}

std::vector<TimeAxis::Tick> TimeAxis::Ticks() const {
    std::vector<Tick> ticks;
    if (times_.empty()) return ticks;
    const long long duration = DurationMs();
    // All at one time: the one tick marks where the run starts.
    if (duration == 0) return {{left_, TickLabel(0)}};
    const long long step = TickStep(duration);
    for (long long ms = 0; ms <= duration; ms += step) {
        const double x = XOfTime(ms);
        // Spreading can crowd ticks together; a label needs room.
        if (!ticks.empty() && x - ticks.back().x < kTickSpacing) continue;
        ticks.push_back({x, TickLabel(ms)});
    }
    return ticks;
}
