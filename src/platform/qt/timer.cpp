#include "platform/qt/timer.h"

#include <QTimer>
#include <algorithm>
#include <utility>

namespace murmex {

QtRepeatingTimer::QtRepeatingTimer(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setTimerType(Qt::PreciseTimer);
    // Every event is armed on its own, against the schedule kept in due_.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QtRepeatingTimer::onTimeout);
}

QtRepeatingTimer::~QtRepeatingTimer() {
    if (destroyedFlag_) *destroyedFlag_ = true;
}

void QtRepeatingTimer::setPeriod(int milliseconds) {
    period_ = milliseconds;
    // A running timer given a new period inside its handler counts it from the
    // event being handled; anywhere else, and after an enable, from now.
    if (enabled_) restart(handling_ ? handlingDue_ : SteadyClock::now());
}

void QtRepeatingTimer::enable() {
    if (enabled_) return;
    enabled_ = true;
    restart(SteadyClock::now());
}

void QtRepeatingTimer::disable() {
    enabled_ = false;
    timer_->stop();
}

void QtRepeatingTimer::setHandler(std::function<void()> handler) {
    handler_ = std::move(handler);
}

void QtRepeatingTimer::restart(SteadyClock::time_point from) {
    if (period_ <= 0) {
        timer_->stop();
        return;
    }
    due_ = from + std::chrono::milliseconds(period_);
    arm();
}

void QtRepeatingTimer::arm() {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due_ - SteadyClock::now());
    timer_->start(std::max(wait, std::chrono::milliseconds(0)));
}

void QtRepeatingTimer::onTimeout() {
    if (!enabled_ || period_ <= 0) return;
    // The next event falls due one period after this one; events missed while
    // the program was busy are skipped, not made up in a burst.
    const SteadyClock::time_point thisDue = due_;
    const auto period = std::chrono::milliseconds(period_);
    const SteadyClock::time_point now = SteadyClock::now();
    due_ += period;
    if (due_ <= now) due_ = now + period;
    arm();
    // An event that falls due while the handler still runs is dropped; the
    // schedule goes on, and whatever the handler sets stays in force.
    if (handling_ || !handler_) return;
    handlingDue_ = thisDue;

    bool destroyed = false;
    destroyedFlag_ = &destroyed;
    handling_ = true;
    // A copy, so the handler may replace itself or destroy us while it runs.
    std::function<void()> handler = handler_;
    handler();
    if (destroyed) return;
    handling_ = false;
    destroyedFlag_ = nullptr;
}

}  // namespace murmex
