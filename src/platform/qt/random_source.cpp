#include "platform/qt/random_source.h"

#include <chrono>
#include <utility>

namespace murmex {

float unitFloat(std::uint32_t randomBits) {
    constexpr float kStep = 1.0f / 16777216.0f;  // 2^-24
    return static_cast<float>(randomBits >> 8) * kStep;
}

std::int64_t systemClockReading() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

QtRandomSource::QtRandomSource(ClockReading clock) : clock_(std::move(clock)) {
    reseedFromClock();
}

void QtRandomSource::reseedFromClock() {
    // Both halves of the reading go into the seed, so readings a nanosecond
    // apart start the engine far apart.
    const auto reading = static_cast<std::uint64_t>(clock_());
    std::seed_seq seed{static_cast<std::uint32_t>(reading), static_cast<std::uint32_t>(reading >> 32)};
    engine_.seed(seed);
}

float QtRandomSource::next() {
    return unitFloat(static_cast<std::uint32_t>(engine_()));
}

}  // namespace murmex
