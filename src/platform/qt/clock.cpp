#include "platform/qt/clock.h"

#include <chrono>

namespace murmex {

std::int64_t QtClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace murmex
