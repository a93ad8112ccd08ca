// How long the runs and their phases took: count, shortest, mean and longest,
// and the runs in fixed bands of duration, so that memory stays the same
// however many runs there are. Durations come from the event times: a run
// lasts from its first to its latest readable time, a phase from its begin
// to its end.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TextMatch.h"

struct DurationRow {
    std::size_t count = 0;
    long long shortestMs = 0, longestMs = 0;
    long long totalMs = 0;
    void Add(long long ms);
    long long MeanMs() const { return count == 0 ? 0 : totalMs / static_cast<long long>(count); }
};

// Upper bounds of the bands of the run durations, in seconds; a last band
// holds the longer ones.
constexpr std::array<long long, 10> kDurationBandSeconds = {10,  30,   60,   120,  300,
                                                            600, 1200, 1800, 3600, 7200};

class RunDurations {
public:
    void AddRun(long long ms);
    void AddPhase(const std::string& phase, long long ms);

    const DurationRow& Runs() const { return runs_; }
    // In the order the runs first went through them.
    const std::vector<std::pair<std::string, DurationRow>>& Phases() const { return phases_; }
    const std::array<std::size_t, kDurationBandSeconds.size() + 1>& Bands() const { return bands_; }

private:
    DurationRow runs_;
    std::vector<std::pair<std::string, DurationRow>> phases_;
    std::map<std::string, std::size_t, TextOrder> phaseIndex_;
    std::array<std::size_t, kDurationBandSeconds.size() + 1> bands_{};
};
