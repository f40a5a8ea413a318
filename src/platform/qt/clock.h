// The monotonic clock port.
#pragma once

#include <cstdint>

#include "core/ports.h"

namespace murmex {

// Milliseconds of the steady clock: never goes back, whatever happens to the
// time of day. All instances read the same clock.
class QtClock : public Clock {
public:
    std::int64_t nowMs() const override;
};

}  // namespace murmex
