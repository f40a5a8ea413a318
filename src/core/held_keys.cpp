#include "core/held_keys.h"

namespace murmex {

std::vector<Step> HeldKeys::releases(int pauseMs) const {
    std::vector<Step> steps;
    for (std::uint32_t unit : unicodeDown_.sorted())
        steps.push_back({Step::Kind::UnicodeUp, 0, unit, pauseMs});
    for (KeyCode key : down_.sorted()) steps.push_back({Step::Kind::Up, key, 0, pauseMs});
    return steps;
}

std::vector<Step> HeldKeys::giveBacks() const {
    std::vector<Step> steps;
    for (KeyCode key : bound_.sorted()) steps.push_back({Step::Kind::Unbind, key, 0, 0});
    return steps;
}

}  // namespace murmex
