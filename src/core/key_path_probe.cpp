#include "core/key_path_probe.h"

#include <algorithm>

namespace murmex {

void KeyPathProbe::startOver() {
    if (state_ == State::Open) state_ = State::Unknown;
}

void KeyPathProbe::keysHeld() {
    if (state_ == State::Open) state_ = State::Unknown;
}

void KeyPathProbe::probeSent(std::int64_t nowMs) {
    state_ = State::Out;
    sentAtMs_ = nowMs;
}

void KeyPathProbe::answered(Via via, std::int64_t nowMs) {
    if (state_ != State::Out) return;
    if (via == Via::System && nowMs - sentAtMs_ > kAnswerMs) {
        // Held, then let out past the desktop: the user refused, or the
        // system was only slow. The next probe tells.
        state_ = State::Unknown;
        maybeRefused_ = true;
        return;
    }
    state_ = State::Open;
    maybeRefused_ = false;
}

std::int64_t KeyPathProbe::answerWaitMs(std::int64_t nowMs) const {
    if (state_ != State::Out) return 0;
    return std::max<std::int64_t>(0, sentAtMs_ + kAnswerMs - nowMs);
}

KeyPath KeyPathProbe::path(std::int64_t nowMs) const {
    switch (state_) {
    case State::Open: return KeyPath::Open;
    case State::Unknown: return KeyPath::Checking;
    case State::Out: break;
    }
    if (answerWaitMs(nowMs) > 0) return KeyPath::Checking;
    // A probe after a refusal is held: the desktop asks the user again.
    return maybeRefused_ ? KeyPath::Refused : KeyPath::AwaitingConsent;
}

}  // namespace murmex
