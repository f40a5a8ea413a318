// Which way a program's keys take on a desktop that may hold them until the
// user allows the program to type, found from a harmless probe key sent the
// way the message keys go. The system tells every program of every key
// that reaches a window, and from which device: a probe that comes back at
// once from the system's device for sent keys went straight through; one
// that comes back from the desktop's own keyboard went through the desktop,
// which lets it pass; one that does not come back waits for the user's
// answer. Once refused, a desktop lets the held keys out the old way, late;
// a slow system does that too, and a second probe tells them apart: a
// refusing desktop asks the user again at the next key.
#pragma once

#include <cstdint>

#include "core/keys.h"

namespace murmex {

class KeyPathProbe {
public:
    // How long a probe has to come back before it counts as held.
    static constexpr std::int64_t kAnswerMs = 250;
    enum class Via : std::uint8_t { System, Desktop };

    // A new run of talking, or the focus back from where keys could not go:
    // the path is found out again (the user may have taken back a consent
    // since; a probe held until the user answered may have gone to a window
    // that never tells of it), unless a probe may still come back at once.
    void startOver(std::int64_t nowMs);
    // Keys that went out on an open path did not come back in time: the
    // desktop holds them (the user has taken the consent back).
    void keysHeld();
    // Whether a probe must go out to know the path.
    bool wantsProbe() const { return state_ == State::Unknown; }
    void probeSent(std::int64_t nowMs);
    // The probe has come back (its release: a press may be dropped on the way).
    void answered(Via via, std::int64_t nowMs);
    // How long the probe that is out may still take to count as answered at
    // once; 0 when none is out or its time is up.
    std::int64_t answerWaitMs(std::int64_t nowMs) const;
    // Checking while a probe is to go out, or while it may still come back
    // at once.
    KeyPath path(std::int64_t nowMs) const;

private:
    enum class State : std::uint8_t { Unknown, Open, Out };
    State state_ = State::Unknown;
    std::int64_t sentAtMs_ = 0;
    // A probe came back late the system's way: refused, or a slow system.
    bool maybeRefused_ = false;
};

}  // namespace murmex
