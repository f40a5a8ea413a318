// The player types messages through the platform's key output, one step at a
// time, paced by a precise timer on the user-interface thread. Pauses that the
// output can leave itself (X11: between two key events) are left to it, so a
// message may go out in a single wake-up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/held_keys.h"
#include "core/planner.h"
#include "core/ports.h"

namespace murmex {

class Player final : public Typist {
public:
    // How long a message waits for the user to let go of Shift, Ctrl or Alt.
    static constexpr int kModifierWaitMs = 500;
    static constexpr int kModifierPollMs = 10;
    // How long after its own F12 the program ignores the key.
    static constexpr int kHotKeyMaskMs = 300;
    // How much of a pause may go to make up for a timer that fired late.
    static constexpr int kCatchUpMs = 1;
    // How far ahead an output that leaves pauses to the system is given steps.
    // The system plays them in turn and holds back everything sent after them
    // meanwhile, the program's own requests included: more would stall the
    // window.
    static constexpr int kOutputAheadMs = 50;
    // How often an output that has fallen behind is asked again.
    static constexpr int kBehindPollMs = 5;
    // A stop lets a message finish that has at most this long still to go,
    // and cuts a longer one at its next key release.
    static constexpr int kStopCutMs = 500;

    Player(KeyOutput& output, RepeatingTimer& timer, const Clock& clock, Pacing pacing = kDefaultPacing);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Queues a message and its Enter. Messages never interleave; a message that
    // is still waiting when a newer one comes is dropped.
    void typeMessage(const std::string& text) override;
    // From typeMessage() until every message given has been typed or
    // dropped: one is in hand (waiting for the user or being typed) or
    // queued. Talking goes by it.
    bool typing() const override;
    void setDoneHandler(std::function<void(bool typed)> handler) override {
        doneHandler_ = std::move(handler);
    }
    void setGate(std::function<bool()> mayType) override { gate_ = std::move(mayType); }
    bool masksHotKey() const override;
    KeyPath keyPath(PathQuery query) override { return output_.keyPath(query); }
    bool refusedBySystem() const override { return refusedLast_; }
    void stop() override;

    // Stops at once: whatever is held goes up and every spare key is given back.
    void abort();

    // While a message is in hand, and after it until the output has played
    // the steps it kept back: for waiting until the keys have reached the
    // target. A queued message alone does not count, as it does for typing().
    bool busy() const;
    // Messages given up because the system refused their input.
    int blockedMessages() const { return blocked_; }
    int droppedMessages() const { return dropped_; }
    // Messages the gate held back at their start or stopped part way.
    int gatedMessages() const { return gated_; }
    // Messages given up part way because someone changed the keyboard layout.
    int layoutChangedMessages() const { return layoutChanged_; }

private:
    // What the player is doing with the message in hand. Every phase but
    // Idle ends through finishMessage() (or abort()), and then the queued
    // message, if any, begins.
    enum class Phase : std::uint8_t {
        Idle,            // no message in hand (the output may still play the last one)
        WaitingForUser,  // until the user lets go of a modifier, or userDeadline_
        Typing,          // sending steps_ from next_ on, to their schedule
        // Stopped with more than kStopCutMs to go: typing on until the next
        // key release, then winding down.
        CuttingAtRelease,
        // Cut short: what is left of steps_ lets go of every key held and
        // gives back every spare key; the message ends as not typed.
        WindingDown,
    };
    // Steps go out: Typing, CuttingAtRelease or WindingDown.
    bool sending() const { return phase_ != Phase::Idle && phase_ != Phase::WaitingForUser; }

    void begin(std::string text);
    void plan(const LiveKeyboard& live);
    void onTimer();
    void run();
    bool mayType() const { return !gate_ || gate_(); }
    // True while a key of the message being typed is still to be pressed.
    bool pressesLeft() const;
    // Lets go of every key at once and ends the message as not typed.
    void giveUpMessage();
    // Counts and logs a message given up because the system refused it.
    void refused(const char* what);
    // Ends the message here, as not typed (WindingDown): the rest of its
    // steps give way to the release of every key held and, once the target
    // has had time to read them, the give-back of every spare key.
    void windDown();
    // Any phase to Idle.
    void finishMessage(bool typed);
    void releaseAll();
    void notifyDone(bool typed);
    void schedule(int ms);

    KeyOutput& output_;
    RepeatingTimer& timer_;
    const Clock& clock_;
    Pacing pacing_;

    std::function<void(bool typed)> doneHandler_;
    std::function<bool()> gate_;
    std::optional<std::string> waiting_;  // queued behind the message in hand
    Phase phase_ = Phase::Idle;
    std::string current_;            // the message in hand
    std::int64_t userDeadline_ = 0;  // WaitingForUser: when the message goes all the same
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::int64_t due_ = 0;                   // when the next step is due
    std::int64_t playedAt_ = INT64_MIN / 2;  // when the output has played the last message

    HeldKeys held_;  // by the steps that went out
    bool hotKeyDown_ = false;
    std::int64_t hotKeyUpAt_ = INT64_MIN / 2;
    int blocked_ = 0;
    bool refusedLast_ = false;
    int dropped_ = 0;
    int gated_ = 0;
    int layoutChanged_ = 0;
};

}  // namespace murmex
