// A clock and a repeating timer for driving the player on a thread of one's
// own, without an event loop: the thread polls the timer between its other
// work, as the Win32 typing test and the Win32 typing bench do.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

#include "core/ports.h"

namespace murmex::testing {

class SteadyClock final : public Clock {
public:
    std::int64_t nowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// A repeating timer run by its owner's own loop, on the player's thread.
class LoopTimer final : public RepeatingTimer {
public:
    explicit LoopTimer(const Clock& clock) : clock_(clock) {}
    void setPeriod(int ms) override { period_ = ms; }
    int period() const override { return period_; }
    void enable() override {
        enabled_ = true;
        due_ = clock_.nowMs() + period_;
    }
    void disable() override { enabled_ = false; }
    bool isEnabled() const override { return enabled_; }
    void setHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
    // Raises the event once it is due.
    void poll() {
        if (!enabled_ || clock_.nowMs() < due_) return;
        due_ += period_;
        handler_();
    }

private:
    const Clock& clock_;
    int period_ = 0;
    bool enabled_ = false;
    std::int64_t due_ = 0;
    std::function<void()> handler_;
};

}  // namespace murmex::testing
