// The repeating timer port over a precise QTimer.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>

#include "core/ports.h"

class QTimer;

namespace murmex {

// A repeating timer on the thread that owns it. The period is in whole
// milliseconds; a period of 0 or less raises no events, even while enabled.
// Setting the period of an enabled timer restarts the wait, so the next event
// comes one new period after the call. Enabling an enabled timer changes
// nothing.
//
// Events keep to a schedule: each falls due one period after the one before
// (a period set inside the handler counts from the event being handled), so the
// toolkit's lateness in delivering one event does not push back the next.
//
// While its handler runs (it may wait in a modal box), the timer raises no
// further events; the ones that fall due meanwhile are dropped. Qt has a guard
// of its own, but it is lost as soon as the handler restarts its timer, so this
// class keeps one that does not depend on the handler leaving the timer alone.
// The handler may disable, restart, re-enable or even destroy its timer.
class QtRepeatingTimer : public QObject, public RepeatingTimer {
    Q_OBJECT

public:
    explicit QtRepeatingTimer(QObject* parent = nullptr);
    ~QtRepeatingTimer() override;

    void setPeriod(int milliseconds) override;
    int period() const override { return period_; }
    void enable() override;
    void disable() override;
    bool isEnabled() const override { return enabled_; }
    void setHandler(std::function<void()> handler) override;

private:
    using SteadyClock = std::chrono::steady_clock;
    void restart(SteadyClock::time_point from);
    void arm();
    void onTimeout();

    QTimer* timer_;
    std::function<void()> handler_;
    int period_ = 0;
    bool enabled_ = false;
    bool handling_ = false;
    SteadyClock::time_point due_{};          // when the next event falls due
    SteadyClock::time_point handlingDue_{};  // when the event being handled fell due
    // Points at a flag on the stack of a running onTimeout(), which the
    // destructor sets so that the handler's caller knows not to touch us again.
    bool* destroyedFlag_ = nullptr;
};

}  // namespace murmex
