#include "core/player.h"

#include <algorithm>
#include <utility>

#include "core/keystrings.h"
#include "core/log.h"

namespace murmex {

Player::Player(KeyOutput& output, RepeatingTimer& timer, const Clock& clock, Pacing pacing)
    : output_(output), timer_(timer), clock_(clock), pacing_(pacing) {
    timer_.disable();
    timer_.setHandler([this] { onTimer(); });
}

Player::~Player() {
    doneHandler_ = {};
    gate_ = {};
    abort();
    timer_.setHandler({});
}

void Player::typeMessage(const std::string& text) {
    // A message still queued gives way to this one, even when the wake-up
    // that was to begin it is late: newer messages never go first.
    if (busy() || waiting_) {
        if (waiting_) ++dropped_;
        waiting_ = text;
        // No message in hand: this one starts once the output has played the
        // last one (at the next wake-up, when that is late).
        if (phase_ == Phase::Idle) schedule(static_cast<int>(playedAt_ - clock_.nowMs()));
        return;
    }
    begin(text);
}

bool Player::busy() const {
    return phase_ != Phase::Idle || clock_.nowMs() < playedAt_;
}

bool Player::typing() const {
    return phase_ != Phase::Idle || waiting_.has_value();
}

bool Player::masksHotKey() const {
    return hotKeyDown_ || clock_.nowMs() < hotKeyUpAt_ + kHotKeyMaskMs;
}

void Player::stop() {
    const bool wasTyping = typing();
    if (waiting_) ++dropped_;
    waiting_.reset();
    if (phase_ == Phase::Typing) {
        // The time still to go, as planned: what the output was given ahead
        // of it is played anyway. A message waiting for the user is typed
        // whole once it starts; one that is being cut stays so.
        long left = 0;
        for (std::size_t i = next_; i < steps_.size(); ++i) left += steps_[i].pauseMs;
        if (left > kStopCutMs) phase_ = Phase::CuttingAtRelease;
    }
    if (wasTyping && !typing()) notifyDone(false);
}

void Player::abort() {
    const bool wasTyping = typing();
    waiting_.reset();
    timer_.disable();
    steps_.clear();
    next_ = 0;
    phase_ = Phase::Idle;
    releaseAll();
    if (wasTyping) notifyDone(false);
}

void Player::notifyDone(bool typed) {
    if (doneHandler_) doneHandler_(typed);
}

void Player::begin(std::string text) {
    current_ = std::move(text);
    refusedLast_ = false;
    LiveKeyboard live = output_.liveState();
    if (!live.heldModifiers.empty()) {
        // Give the user a moment to let go of a modifier before typing.
        phase_ = Phase::WaitingForUser;
        userDeadline_ = clock_.nowMs() + kModifierWaitMs;
        schedule(kModifierPollMs);
        return;
    }
    plan(live);
}

void Player::plan(const LiveKeyboard& live) {
    PlanContext context;
    context.capsLockOn = live.capsLock;
    context.releaseFirst = live.heldModifiers;  // still held after the wait: released, never pressed again
    std::unique_ptr<KeyboardLayout> layout = output_.readLayout();
    steps_ = planKeys(messageKeyEvents(current_).events, *layout, context, pacing_);
    next_ = 0;
    phase_ = Phase::Typing;
    due_ = clock_.nowMs();
    // Asked at the last moment before the first key, not when the message
    // was queued: the focus may have moved during the wait for the user.
    if (!mayType()) {
        giveUpMessage();
        return;
    }
    run();
}

void Player::onTimer() {
    switch (phase_) {
    case Phase::WaitingForUser: {
        LiveKeyboard live = output_.liveState();
        if (!live.heldModifiers.empty() && clock_.nowMs() < userDeadline_) return;
        timer_.disable();
        plan(live);
        return;
    }
    case Phase::Typing:
    case Phase::CuttingAtRelease:
    case Phase::WindingDown:
        timer_.disable();
        // An output that has fallen behind is given nothing more until it
        // has caught up: what it holds goes out whatever is seen meanwhile,
        // so it holds no more than a part or two.
        if (output_.behind()) {
            schedule(kBehindPollMs);
            return;
        }
        // Each later part of a message is asked for again: a menu or a
        // screen locker may have taken the keyboard since the last one.
        // Once every key of it has been pressed the message has gone out,
        // and what is left (releases, spare keys given back after the
        // receiver's pause) is played wherever the focus is now.
        if (pressesLeft() && !mayType()) {
            giveUpMessage();
            return;
        }
        // Keys planned for a layout that someone has since switched would
        // type other characters: the rest of the message is left out.
        if (pressesLeft() && output_.layoutChanged()) {
            ++layoutChanged_;
            windDown();
        }
        run();
        return;
    case Phase::Idle:
        // The output has played the last message: the queued one begins.
        timer_.disable();
        if (waiting_) {
            std::string text = std::move(*waiting_);
            waiting_.reset();
            begin(std::move(text));
        }
        return;
    }
}

bool Player::pressesLeft() const {
    return std::any_of(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(),
                       [](const Step& step) {
                           return step.kind == Step::Kind::Down || step.kind == Step::Kind::UnicodeDown;
                       });
}

void Player::schedule(int ms) {
    // A timer of period 0 never fires. A wait worked out from a clock read
    // a moment earlier may have run out already: it is one more millisecond.
    timer_.setPeriod(std::max(ms, 1));
    timer_.enable();
}

void Player::run() {
    int kept = 0;           // the pause before this step, left to the output
    bool buffered = false;  // a step went out: the output may hold it in a buffer
    // Whatever the output holds in a buffer goes out before the player waits.
    struct FlushOnReturn {
        KeyOutput& output;
        const bool& buffered;
        ~FlushOnReturn() {
            if (buffered) output.flush();
        }
    } flushOnReturn{output_, buffered};
    while (sending() && next_ < steps_.size()) {
        const Step& step = steps_[next_++];
        if (step.afterPlayed) {
            // The pause counts from when the system has played what went
            // before: first sleep until it is due to have, then make sure.
            const std::int64_t now = clock_.nowMs();
            if (due_ > now) {
                --next_;
                schedule(static_cast<int>(due_ - now));
                return;
            }
            if (!output_.sync()) {
                refused("the system could not be reached");
                releaseAll();
                finishMessage(false);
                return;
            }
            due_ = clock_.nowMs();
        }
        if (step.kind != Step::Kind::Wait) buffered = true;
        if (step.kind != Step::Kind::Wait &&
            !(kept > 0 ? output_.sendAfter(step, kept) : output_.send(step))) {
            // The system refused the input: give this message up.
            refused("the system refused a key");
            releaseAll();
            finishMessage(false);
            return;
        }
        kept = 0;
        held_.takeIn(step);
        if (step.hotKey) {
            hotKeyDown_ = step.kind == Step::Kind::Down;
            // A step the output keeps back is played at its time in the schedule.
            if (!hotKeyDown_) hotKeyUpAt_ = std::max(clock_.nowMs(), due_);
        }
        if (phase_ == Phase::CuttingAtRelease &&
            (step.kind == Step::Kind::Up || step.kind == Step::Kind::UnicodeUp)) {
            windDown();
            continue;
        }
        // The pause after the last step also keeps a waiting message apart.
        if (step.pauseMs > 0 && (next_ < steps_.size() || waiting_)) {
            // Steps keep to a schedule, so that the timer's own lateness does
            // not add up over a message; a pause is shortened by at most
            // kCatchUpMs to get back to it.
            const std::int64_t now = clock_.nowMs();
            due_ = std::max(due_ + step.pauseMs, now + step.pauseMs - kCatchUpMs);
            if (next_ < steps_.size() && due_ - now <= kOutputAheadMs &&
                output_.keepsPauseBetween(step, steps_[next_])) {
                // The output leaves the pause itself: no wake-up for it.
                kept = step.pauseMs;
                continue;
            }
            if (due_ > now) {
                schedule(static_cast<int>(due_ - now));
                return;
            }
        }
    }
    if (sending()) finishMessage(phase_ != Phase::WindingDown);
}

void Player::windDown() {
    phase_ = Phase::WindingDown;
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end());
    const std::vector<Step> releases = held_.releases(pacing_.keyGapMs);
    steps_.insert(steps_.end(), releases.begin(), releases.end());
    if (held_.anyBound()) {
        Step settle{Step::Kind::Wait, 0, 0, pacing_.spareReleaseMs};
        settle.afterPlayed = true;
        steps_.push_back(settle);
        const std::vector<Step> giveBacks = held_.giveBacks();
        steps_.insert(steps_.end(), giveBacks.begin(), giveBacks.end());
    }
}

void Player::refused(const char* what) {
    ++blocked_;
    refusedLast_ = true;
    logWarning(LogArea::Keys, std::string(what) + ": the message is given up");
}

void Player::giveUpMessage() {
    ++gated_;
    releaseAll();
    finishMessage(false);
}

void Player::finishMessage(bool typed) {
    phase_ = Phase::Idle;
    steps_.clear();
    next_ = 0;
    // Steps the output keeps back are still being played until then.
    playedAt_ = due_;
    if (waiting_) {
        std::string text = std::move(*waiting_);
        waiting_.reset();
        begin(std::move(text));
    } else {
        timer_.disable();
        notifyDone(typed);
    }
}

void Player::releaseAll() {
    // Every one is tried, whatever the system refuses: it is the last word.
    bool all = true;
    for (const Step& step : held_.releases()) all = output_.send(step) && all;
    for (const Step& step : held_.giveBacks()) all = output_.send(step) && all;
    if (!all) logWarning(LogArea::Keys, "the system refused to let go of a key or to take back a spare key");
    if (hotKeyDown_) {
        hotKeyDown_ = false;
        hotKeyUpAt_ = clock_.nowMs();
    }
    held_.clear();
    output_.flush();
}

}  // namespace murmex
