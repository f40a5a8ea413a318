// The planner turns the key events of one message into the exact steps the
// platform sends, for the keyboard layout that is live when the message starts.
#pragma once

#include <vector>

#include "core/keys.h"

namespace murmex {

// Every pause of key output lives here. The values are the smallest at which
// every character arrived in xterm and in a Java text field, with a margin
// (bench/typing measures them).
struct Pacing {
    int keyHoldMs = 1;         // key down -> key up
    int keyGapMs = 1;          // key up -> next key
    int modifierSettleMs = 0;  // after a modifier goes down or up
    int spareBindMs = 1;       // after binding a spare key, before pressing it
    // After the system has played the last release of a spare key, before the
    // key is bound anew or given back: time for the target to read the key.
    int spareReleaseMs = 60;
};

inline constexpr Pacing kDefaultPacing{};

struct PlanContext {
    bool capsLockOn = false;
    // Modifier keys the user still holds: released first, never pressed again.
    std::vector<KeyCode> releaseFirst;
};

std::vector<Step> planKeys(const std::vector<KeyEvent>& events, const KeyboardLayout& layout,
                           const PlanContext& context, const Pacing& pacing = kDefaultPacing);

// Whether the pause after a step is one the system can play with it, in
// order with the other key events (X11 does: XTest's delay).
inline bool leftToTheSystem(const Step& s) {
    return s.kind == Step::Kind::Down || s.kind == Step::Kind::Up || s.kind == Step::Kind::UnicodeDown ||
           s.kind == Step::Kind::UnicodeUp;
}

}  // namespace murmex
