#include "core/talk.h"

#include <climits>
#include <cmath>

#include "core/numbers.h"

namespace murmex {
namespace {

int toPeriod(double ms) {
    double rounded = roundHalfEven(ms);
    if (!(rounded >= 1.0)) return 1;  // NaN included
    if (rounded > INT_MAX) return INT_MAX;
    return static_cast<int>(rounded);
}

}  // namespace

Talk::Talk(TalkPorts ports) : p_(std::move(ports)) {
    p_.sendTimer.disable();
    p_.sendTimer.setHandler([this] { sendTick(); });
    p_.typist.setDoneHandler([this] {
        if (!talking_ || !tickHeld_) return;
        tickHeld_ = false;
        sendTick();
    });
    p_.f12Poll.setHandler([this] { pollF12(); });
    p_.f12Poll.setPeriod(kF12PollPeriodMs);
    p_.f12Poll.enable();
}

Talk::~Talk() {
    p_.typist.setDoneHandler({});
    for (RepeatingTimer* t : {&p_.sendTimer, &p_.f12Poll}) {
        t->disable();
        t->setHandler({});
    }
}

std::optional<std::string> Talk::startRefusal() const {
    const std::string rate = p_.window.rateText();
    if (!isNumeric(rate, p_.numberFormat)) return kRateNotNumber;
    const double v = leadingNumber(rate);
    if (v > 10 || v < 1) return kRateOutOfRange;
    if (p_.list.count() < 1) return kNoMessage;
    return std::nullopt;
}

void Talk::toggleTalking() {
    if (talking_) {
        switchToStopped();
        return;
    }
    if (const std::optional<std::string> refusal = startRefusal()) {
        p_.messageBox.critical(*refusal);
        return;
    }
    // Only an edited settings store gives an unknown way; it talks top to bottom.
    talkingWay_ = isKnownSendWay(p_.values.sendWay) ? p_.values.sendWay : SendWay::TopToBottom;
    p_.sendTimer.setPeriod(toPeriod(leadingNumber(p_.window.rateText()) * 1000.0));
    p_.sendTimer.enable();
    target_.reset();
    switchToStarted();
}

void Talk::switchToStarted() {
    p_.window.minimize();
    p_.window.setRateLocked(true);
    for (auto b : {TalkWindow::Button::Delete, TalkWindow::Button::AddMsg, TalkWindow::Button::About,
                   TalkWindow::Button::Edit})
        p_.window.setButtonVisible(b, false);
    p_.window.setStartCaption("&Stop (F12)");
    talking_ = true;
    p_.window.setCaption(kCaptionStarted);
}

void Talk::switchToStopped() {
    p_.sendTimer.disable();
    tickHeld_ = false;
    waitingCaption_ = false;
    p_.typist.stop();
    p_.window.setRateLocked(false);
    for (auto b : {TalkWindow::Button::Delete, TalkWindow::Button::AddMsg, TalkWindow::Button::About,
                   TalkWindow::Button::Edit})
        p_.window.setButtonVisible(b, true);
    p_.window.setStartCaption("&Start (F12)");
    talking_ = false;
    sendPosition_ = 0;
    p_.window.setCaption(kCaptionStopped);
}

void Talk::sendTick() {
    if (p_.typist.typing()) {
        tickHeld_ = true;
        return;
    }
    // Typing into the program's own windows would put the message into a box
    // of its own, or close a dialog with its Enter.
    if (p_.window.programHasFocus()) return;
    const bool reachable = !p_.focusedWindow || p_.focusedWindow->typingReachesFocus();
    if (reachable != !waitingCaption_) {
        waitingCaption_ = !reachable;
        p_.window.setCaption(waitingCaption_ ? kCaptionWaitingForX11 : kCaptionStarted);
    }
    if (!reachable) return;
    if (p_.values.keepToGameWindow) {
        const std::optional<std::uint64_t> focused =
            p_.focusedWindow ? p_.focusedWindow->topLevel() : std::nullopt;
        if (!focused) return;
        if (!target_) target_ = focused;
        if (*focused != *target_) return;
    }
    const int count = p_.list.count();
    int index = -1;
    switch (talkingWay_) {
    case SendWay::TopToBottom:
        if (sendPosition_ > count - 1) sendPosition_ = 0;
        index = sendPosition_;
        break;
    case SendWay::BottomToTop:
        if (sendPosition_ < 0 || sendPosition_ > count - 1) sendPosition_ = count - 1;
        index = sendPosition_;
        break;
    case SendWay::Random: {
        p_.random.reseedFromClock();
        const float r1 = p_.random.next();
        const double product = static_cast<double>(r1) * static_cast<double>(static_cast<float>(count));
        index = static_cast<int>(std::floor(product));
        if (index >= count) index = count - 1;
        break;
    }
    case SendWay::OnlySelected: index = p_.list.currentIndex(); break;
    }

    // No item there (the list was cleared or shortened while talking, or
    // nothing is selected): nothing is typed and talking goes on.
    if (std::optional<std::string> text = p_.list.text(index)) {
        p_.typist.typeMessage(*text);
        switch (talkingWay_) {
        case SendWay::TopToBottom:
            p_.list.select(index);
            ++sendPosition_;
            break;
        case SendWay::BottomToTop:
            p_.list.select(index);
            --sendPosition_;
            break;
        case SendWay::Random: p_.list.select(index); break;
        case SendWay::OnlySelected: break;
        }
    }

    p_.random.reseedFromClock();
    const float r = p_.random.next();
    p_.sendTimer.setPeriod(nextPeriod(leadingNumber(p_.window.rateText()), r, p_.values.delaySeconds));
}

int Talk::nextPeriod(double rateSeconds, float r, int delaySeconds) {
    // A negative delay adds nothing: a period never falls below the rate.
    const double extra = delaySeconds > 0 ? static_cast<double>(r) * 1000.0 * delaySeconds : 0.0;
    return toPeriod(rateSeconds * 1000.0 + extra);
}

void Talk::pollF12() {
    const bool down = p_.keyState.isDown(NamedKey::F12) && !p_.typist.masksHotKey();
    if (down) {
        f12Latched_ = true;
        return;
    }
    if (f12Latched_) {
        toggleTalking();
        f12Latched_ = false;
    }
}

}  // namespace murmex
