// Random choices for generated test corpora, the same on every run and every
// standard library: std::mt19937 is specified to the bit, its distributions
// are not, so the dice draw from the raw generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    // 0 ... bound - 1; 0 for a bound of 0.
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : engine_() % bound; }
    bool Chance(unsigned percent) { return Below(100) < percent; }
    template <typename T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(N)];
    }

private:
    std::mt19937 engine_;
};
