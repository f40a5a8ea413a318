// In-memory stand-ins for the ports, for the core's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ports.h"
#include "core/texts.h"

namespace murmex::testing {

class FakeTimer final : public RepeatingTimer {
public:
    void setPeriod(int ms) override {
        period_ = ms;
        periods.push_back(ms);
    }
    int period() const override { return period_; }
    void enable() override {
        enabled_ = true;
        ++enables;
    }
    void disable() override { enabled_ = false; }
    bool isEnabled() const override { return enabled_; }
    void setHandler(std::function<void()> h) override { handler_ = std::move(h); }
    // Raises one event, as the toolkit would when the period has passed.
    void fire() {
        if (enabled_ && handler_) handler_();
    }
    std::vector<int> periods;
    int enables = 0;

private:
    int period_ = 0;
    bool enabled_ = false;
    std::function<void()> handler_;
};

class FakeClock final : public Clock {
public:
    std::int64_t nowMs() const override { return now; }
    std::int64_t now = 1'000'000;
};

// A timer that keeps time by a FakeClock; runTimers() raises its events in
// the order of their due times, as the event loop would.
class ClockedTimer final : public RepeatingTimer {
public:
    explicit ClockedTimer(FakeClock& clock) : clock_(clock) {}
    void setPeriod(int ms) override {
        period_ = ms;
        if (enabled_) due_ = (handling_ ? handlingDue_ : clock_.now) + period_;
    }
    int period() const override { return period_; }
    void enable() override {
        if (enabled_) return;
        enabled_ = true;
        due_ = clock_.now + period_;
    }
    void disable() override { enabled_ = false; }
    bool isEnabled() const override { return enabled_; }
    void setHandler(std::function<void()> h) override { handler_ = std::move(h); }
    std::int64_t due() const { return due_; }
    void fire() {
        handling_ = true;
        handlingDue_ = due_;
        due_ += period_ > 0 ? period_ : 1;
        if (handler_) handler_();
        handling_ = false;
    }

private:
    FakeClock& clock_;
    int period_ = 0;
    bool enabled_ = false;
    bool handling_ = false;
    std::int64_t due_ = 0;
    std::int64_t handlingDue_ = 0;
    std::function<void()> handler_;
};

// Moves the clock on to `until`, raising each timer's events when due.
inline void runTimers(FakeClock& clock, std::initializer_list<ClockedTimer*> timers, std::int64_t until) {
    for (;;) {
        ClockedTimer* next = nullptr;
        for (ClockedTimer* t : timers)
            if (t->isEnabled() && (!next || t->due() < next->due())) next = t;
        if (!next || next->due() > until) break;
        clock.now = std::max(clock.now, next->due());
        next->fire();
    }
    clock.now = until;
}

class FakeList final : public MessageList {
public:
    explicit FakeList(std::vector<std::string> initial = {}) : items(std::move(initial)) {}
    int count() const override { return static_cast<int>(items.size()); }
    std::optional<std::string> text(int i) const override {
        if (i < 0 || i >= count()) return std::nullopt;
        return items[static_cast<std::size_t>(i)];
    }
    int currentIndex() const override { return current; }
    void select(int i) override {
        if (i >= 0 && i < count()) current = i;
    }
    void append(std::string t) override { items.push_back(std::move(t)); }
    bool removeAt(int i) override {
        if (i < 0 || i >= count()) return false;
        items.erase(items.begin() + i);
        current = -1;
        return true;
    }
    bool replaceAt(int i, std::string t) override {
        if (i < 0 || i >= count()) return false;
        items[static_cast<std::size_t>(i)] = std::move(t);
        return true;
    }
    void clear() override {
        items.clear();
        current = -1;
    }
    std::vector<std::string> items;
    int current = -1;
};

class FakeWindow final : public TalkWindow {
public:
    std::string rateText() const override { return rate; }
    void minimize() override {
        minimized = true;
        calls.push_back("minimize");
    }
    void setRateLocked(bool l) override {
        rateLocked = l;
        calls.push_back(l ? "lock" : "unlock");
    }
    void setButtonVisible(Button b, bool v) override {
        static const char* names[] = {"Delete", "AddMsg", "About", "Edit"};
        calls.push_back(std::string(v ? "show " : "hide ") + names[static_cast<int>(b)]);
        hidden[static_cast<int>(b)] = !v;
    }
    void setStartCaption(const std::string& c) override {
        startCaption = c;
        calls.push_back("start caption " + c);
    }
    void setCaption(const std::string& c) override {
        caption = c;
        calls.push_back("caption " + c);
    }
    bool programHasFocus() const override { return focused; }
    bool ownsWindow(std::uint64_t window) const override {
        return std::find(own.begin(), own.end(), window) != own.end();
    }
    std::string rate = "5";
    std::vector<std::uint64_t> own;  // the program's own windows
    bool focused = false;
    bool minimized = false;
    bool rateLocked = false;
    bool hidden[4] = {false, false, false, false};
    std::string startCaption = "Start (F12)";
    std::string caption = kMainWindowTitle;
    std::vector<std::string> calls;
};

class FakeMessageBox final : public MessageBox {
public:
    void critical(const std::string& text) override {
        shown.push_back(text);
        if (onShow) onShow();
    }
    std::vector<std::string> shown;
    std::function<void()> onShow;  // runs while the box is "open"
};

// The focus as a test sets it; follows one window as the real ones do.
class FakeFocusedWindow final : public FocusedWindow {
public:
    FocusLook look() override {
        ++looks;
        return focus;
    }
    void follow(std::optional<std::uint64_t> window) override {
        followed = window;
        gone = false;
    }
    bool followedGone() override { return gone; }
    // A window of a program takes the focus.
    void focusOn(std::uint64_t window, std::string program = "game") {
        focus = {FocusLook::Kind::Window, window, std::move(program), focus.keyboardTaken};
    }
    void focusOn(FocusLook::Kind kind) { focus = {kind, 0, "", focus.keyboardTaken}; }
    // The window closes; its id is free for the next window.
    void destroy(std::uint64_t window) {
        if (followed == window) gone = true;
    }
    FocusLook focus;  // nothing can be told, until a test says
    std::optional<std::uint64_t> followed;
    bool gone = false;
    int looks = 0;
};

class FakeKeyState final : public KeyState {
public:
    bool isDown(NamedKey key) override { return key == NamedKey::F12 && f12Down; }
    bool f12Down = false;
};

class FakeRandom final : public RandomSource {
public:
    void reseedFromClock() override { ++reseeds; }
    float next() override {
        if (draws.empty()) return 0.0f;
        float r = draws.front();
        draws.pop_front();
        return r;
    }
    std::deque<float> draws;
    int reseeds = 0;
};

// Takes each message at once, or, with slow set, keeps typing it until
// finish(). Like the real typist it asks the gate before a message.
class FakeTypist final : public Typist {
public:
    void typeMessage(const std::string& text) override {
        if (gate && !gate()) {
            refused.push_back(text);
            if (done) done(false);
            return;
        }
        if (refusing) {
            if (done) done(false);
            return;
        }
        typed.push_back(text);
        busy = slow;
        if (!busy && done) done(true);
    }
    bool typing() const override { return busy; }
    void setDoneHandler(std::function<void(bool)> handler) override { done = std::move(handler); }
    void setGate(std::function<bool()> mayType) override { gate = std::move(mayType); }
    bool masksHotKey() const override { return masking; }
    bool refusedBySystem() const override { return refusing; }
    KeyPath keyPath(PathQuery query) override {
        pathAsks.push_back(query);
        return path;
    }
    void stop() override { ++stops; }
    // The message being typed ends: whole, or stopped part way.
    void finish(bool whole = true) {
        busy = false;
        if (done) done(whole);
    }
    std::vector<std::string> typed;
    std::vector<std::string> refused;  // held back by the gate
    bool slow = false;
    bool busy = false;
    bool masking = false;
    int stops = 0;
    KeyPath path = KeyPath::Open;
    bool refusing = false;  // every message ends refused by the system
    std::vector<PathQuery> pathAsks;
    std::function<void(bool)> done;
    std::function<bool()> gate;
};

}  // namespace murmex::testing
