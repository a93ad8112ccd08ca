/*
 * Folds each duration into running totals and band counts, keeping no single duration.
 */
#include "SummaryDurations.h"

void DurationRow::Add(long long ms) {
    if (count == 0 || ms < shortestMs) shortestMs = ms;
    if (count == 0 || ms > longestMs) longestMs = ms;
    ++count;
    totalMs += ms;
}

void RunDurations::AddRun(long long ms) {
    runs_.Add(ms);
    // A bound belongs to the band above it: 9999 ms falls in band 0, 10000 ms in band 1, and
    // 7200000 ms or more in band 10.
    std::size_t band = 0;
    while (band < kDurationBandSeconds.size() && ms >= kDurationBandSeconds[band] * 1000) ++band;
    ++bands_[band];
}

void RunDurations::AddPhase(const std::string& phase, long long ms) {
    const auto found = phaseIndex_.emplace(phase, phases_.size());
    if (found.second) phases_.push_back({phase, {}});
    phases_[found.first->second].second.Add(ms);
}
