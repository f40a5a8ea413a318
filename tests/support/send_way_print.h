// Lets GoogleTest print a send way as its stored number in a failure message.
#pragma once

#include <ostream>

#include "core/talk.h"

namespace murmex {

inline void PrintTo(SendWay way, std::ostream* out) {
    *out << "SendWay " << static_cast<int>(way);
}

}  // namespace murmex
