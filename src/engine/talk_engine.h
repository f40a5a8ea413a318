// Talking as the programs run it: the send timer, the F12 poll, the pace of
// the keys, the clock, the random source, the player and the talk rules, made
// from the platform's ports and owned in one place. Whatever shows talking (the
// main window, the talk demo) makes one over its own window, list and box.
#pragma once

#include "core/player.h"
#include "core/ports.h"
#include "core/program_values.h"
#include "core/talk.h"
#include "platform/qt/clock.h"
#include "platform/qt/random_source.h"
#include "platform/qt/timer.h"

namespace murmex {

// What talking needs from the platform and from the rest of the program; each
// must outlive the engine.
struct TalkEngineDeps {
    KeyOutput& keyOutput;  // where the keys of a message go
    KeyState& keyState;    // how F12 is read
    // Where typed keys would go at this moment: the checks before each part
    // of a message, and Keep to the Game Window. Without one, keys go to
    // whichever window has the focus.
    FocusedWindow* focusedWindow = nullptr;
    ProgramValues& values;  // the send way, the delay, keeping to the game window
    NumberFormat numberFormat;
};

class TalkEngine {
public:
    // F12 is polled from here on. The window, the list and the box must
    // outlive the engine.
    TalkEngine(const TalkEngineDeps& deps, TalkWindow& window, MessageList& list, MessageBox& box);
    // The talk rules go first, with their timers; then the player lets every
    // key go and gives back every spare key.
    ~TalkEngine() = default;
    TalkEngine(const TalkEngine&) = delete;
    TalkEngine& operator=(const TalkEngine&) = delete;

    // Stops at once, as the program ends: no more ticks or polls, every key
    // held goes up and every spare key bound is given back.
    void halt();

    Talk& talk() { return talk_; }
    const Talk& talk() const { return talk_; }
    Player& player() { return player_; }
    const QtRepeatingTimer& sendTimer() const { return sendTimer_; }
    const QtRepeatingTimer& f12Poll() const { return f12Poll_; }

private:
    QtRepeatingTimer sendTimer_;
    QtRepeatingTimer f12Poll_;
    QtRepeatingTimer pace_;  // the pauses between the keys of a message
    QtClock clock_;
    QtRandomSource random_;
    // The player outlives the talk rules, which hand it messages and answer
    // its gate, and is outlived by its timer and clock.
    Player player_;
    Talk talk_;
};

}  // namespace murmex
