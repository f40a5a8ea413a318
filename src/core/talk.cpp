#include "core/talk.h"

#include <climits>
#include <cmath>
#include <string_view>
#include <utility>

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
    p_.typist.setDoneHandler([this](bool typed) { messageDone(typed); });
    p_.typist.setGate([this] { return mayType(); });
    p_.f12Poll.setHandler([this] { pollF12(); });
    p_.f12Poll.setPeriod(kF12PollPeriodMs);
    p_.f12Poll.enable();
}

Talk::~Talk() {
    p_.typist.setDoneHandler({});
    p_.typist.setGate({});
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
    ++run_;
    if (target_ && p_.focusedWindow) p_.focusedWindow->follow(std::nullopt);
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
    caption_ = kCaptionStarted;
}

void Talk::switchToStopped() {
    p_.sendTimer.disable();
    tickHeld_ = false;
    caption_ = nullptr;
    // The target stays: the message that the stop lets finish keeps to it.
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
        sent_ = Sent{index, run_, talkingWay_};
        p_.typist.typeMessage(*text);  // may be done before it returns
    }

    p_.random.reseedFromClock();
    const float r = p_.random.next();
    p_.sendTimer.setPeriod(nextPeriod(leadingNumber(p_.window.rateText()), r, p_.values.delaySeconds));
}

void Talk::messageDone(bool typed) {
    const std::optional<Sent> sent = std::exchange(sent_, std::nullopt);
    if (talking_) {
        if (!typed && p_.typist.refusedBySystem())
            showCaption(kCaptionKeysRefused);
        else if (typed && caption_ == kCaptionKeysRefused)
            showCaption(kCaptionStarted);
    }
    if (sent && typed) {
        if (sent->way != SendWay::OnlySelected) p_.list.select(sent->index);
        // A message that a stop let finish leaves the place of the next run alone.
        if (talking_ && sent->run == run_) {
            if (sent->way == SendWay::TopToBottom) ++sendPosition_;
            if (sent->way == SendWay::BottomToTop) --sendPosition_;
        }
    }
    if (!talking_ || !tickHeld_) return;
    tickHeld_ = false;
    sendTick();
}

bool Talk::mayType() {
    const Hold hold = holdFor();
    if (talking_) {
        switch (hold) {
        case Hold::None:
            // Said until a message goes out whole.
            if (caption_ != kCaptionKeysRefused) showCaption(kCaptionStarted);
            break;
        case Hold::OwnWindow: break;  // the user sees the window: it needs no word
        case Hold::NoWindow: showCaption(kCaptionWaitingForFocus); break;
        case Hold::NotReachable: showCaption(kCaptionWaitingForX11); break;
        case Hold::Keyboard: showCaption(kCaptionWaitingForKeyboard); break;
        case Hold::GameWindow: showCaption(kCaptionWaitingForGameWindow); break;
        case Hold::PathChecking: break;  // known in a moment
        case Hold::Consent: showCaption(kCaptionWaitingForConsent); break;
        case Hold::Refused: showCaption(kCaptionConsentRefused); break;
        }
    }
    return hold == Hold::None;
}

Talk::Hold Talk::holdFor() {
    Hold hold = focusHold();
    if (hold == Hold::NoWindow || hold == Hold::NotReachable || hold == Hold::Keyboard) {
        pathAfresh_ = true;
        // While the desktop's question waits, answering it is what the user
        // has to do: its dialog may have the focus itself.
        const KeyPath known = p_.typist.keyPath(PathQuery::Known);
        return known == KeyPath::Open || known == KeyPath::Checking ? hold : pathHold(known);
    }
    if (hold != Hold::None) return hold;
    // Asked last: finding out may send a key, into the window that may have
    // it. Afresh at a new run, and once the focus is back from where keys
    // could not go (a key let through meanwhile went there).
    const bool afresh = pathRun_ != run_ || pathAfresh_;
    pathRun_ = run_;
    pathAfresh_ = false;
    return pathHold(p_.typist.keyPath(afresh ? PathQuery::FindAfresh : PathQuery::Find));
}

Talk::Hold Talk::pathHold(KeyPath path) {
    switch (path) {
    case KeyPath::Open: return Hold::None;
    case KeyPath::Checking: return Hold::PathChecking;
    case KeyPath::AwaitingConsent: return Hold::Consent;
    case KeyPath::Refused: return Hold::Refused;
    }
    return Hold::None;
}

Talk::Hold Talk::focusHold() {
    // Typing into the program's own windows would put the message into a box
    // of its own, or close a dialog with its Enter.
    if (p_.window.programHasFocus()) return Hold::OwnWindow;
    const bool keep = p_.values.keepToGameWindow;
    if (!p_.focusedWindow) return keep ? Hold::GameWindow : Hold::None;
    // One look decides, for the keys that follow it at once.
    const FocusLook focus = p_.focusedWindow->look();
    if (focus.keyboardTaken) return Hold::Keyboard;
    if (focus.kind == FocusLook::Kind::NotReachable) return Hold::NotReachable;
    const bool window = focus.kind == FocusLook::Kind::Window;
    // The system can know of the focus before the toolkit has heard of it.
    if (window && p_.window.ownsWindow(focus.window)) return Hold::OwnWindow;
    if (keep && target_ && p_.focusedWindow->followedGone()) {
        // The game window has closed, and its id may have gone to any other
        // window since. The next window of the same program takes its place.
        if (!window || target_->program.empty() || focus.program != target_->program) return Hold::GameWindow;
        takeTarget(focus);
        return Hold::None;
    }
    if (focus.kind == FocusLook::Kind::NoWindow) return Hold::NoWindow;
    if (!window) return keep ? Hold::GameWindow : Hold::None;  // nothing can be told
    if (!keep) return Hold::None;
    if (!target_) {
        if (talking_) takeTarget(focus);
        return Hold::None;
    }
    return focus.window == target_->window ? Hold::None : Hold::GameWindow;
}

void Talk::takeTarget(const FocusLook& focus) {
    target_ = Target{focus.window, focus.program};
    p_.focusedWindow->follow(focus.window);
}

void Talk::setKeepToGameWindow(bool on) {
    p_.values.keepToGameWindow = on;
    if (target_ && p_.focusedWindow) p_.focusedWindow->follow(std::nullopt);
    target_.reset();
}

void Talk::showCaption(const char* caption) {
    if (caption_ && std::string_view(caption_) == caption) return;
    caption_ = caption;
    p_.window.setCaption(caption);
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
