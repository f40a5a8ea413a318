#include "recording/balanced_steps.h"

#include <algorithm>
#include <utility>

#include "core/held_keys.h"

namespace murmex {

bool isBalanced(const std::vector<Step>& steps, const std::vector<KeyCode>& releasedFirst, int settleMs) {
    HeldKeys held;
    std::vector<KeyCode> mayRelease = releasedFirst;
    auto releasedFirstNow = [&](KeyCode key) {
        auto it = std::find(mayRelease.begin(), mayRelease.end(), key);
        if (it == mayRelease.end()) return false;
        mayRelease.erase(it);
        return true;
    };
    // Spare keys released since the last wait for the system to play
    // everything, each with the time of its last release.
    std::vector<std::pair<KeyCode, long>> unread;
    long now = 0;
    auto readBy = [&](KeyCode key) {
        auto it = std::find_if(unread.begin(), unread.end(), [&](const auto& u) { return u.first == key; });
        return it == unread.end() || now - it->second >= settleMs;
    };
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Kind::Up:
            if (!held.takeIn(s) && !releasedFirstNow(s.key)) return false;
            if (held.isBound(s.key)) {
                std::erase_if(unread, [&](const auto& u) { return u.first == s.key; });
                unread.emplace_back(s.key, now);
            }
            break;
        case Step::Kind::Bind:
        case Step::Kind::Unbind:
            // Never rebind or give back a key that is down, or whose press may be unread.
            if (held.isDown(s.key) || !readBy(s.key) || !held.takeIn(s)) return false;
            break;
        default:
            if (!held.takeIn(s)) return false;
            break;
        }
        // A wait from when the system has played every step is time the
        // targets had too.
        if (leftToTheSystem(s) || s.afterPlayed) now += s.pauseMs;
    }
    return held.empty();
}

}  // namespace murmex
