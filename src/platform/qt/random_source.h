// The random source port.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "core/ports.h"

namespace murmex {

// A float in [0, 1) from the top 24 of 32 random bits: exactly the multiples of
// 2^-24 below 1, so that no rounding can ever give 1.0 (which
// std::generate_canonical<float> can).
float unitFloat(std::uint32_t randomBits);

// Reads the time of day in the clock's finest unit; the seed of a re-seed.
using ClockReading = std::function<std::int64_t()>;

// The system clock's current time, in nanoseconds since its epoch.
std::int64_t systemClockReading();

// A Mersenne Twister, seeded from the clock when made and at every
// reseedFromClock(). Two re-seeds at the same clock reading give the same
// draws.
class QtRandomSource : public RandomSource {
public:
    explicit QtRandomSource(ClockReading clock = systemClockReading);

    void reseedFromClock() override;
    float next() override;

private:
    ClockReading clock_;
    std::mt19937 engine_;
};

}  // namespace murmex
