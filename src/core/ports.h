// The interfaces the core needs from the outside world. Everything here is
// plain C++: the real implementations live under src/platform/, the in-memory
// ones beside the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"

namespace murmex {

// The ordered list of messages shown in the main window. Indexes run from 0 to
// count() - 1; currentIndex() is -1 when no item is current.
class MessageList {
public:
    virtual ~MessageList() = default;
    virtual int count() const = 0;
    // The text at an index; nullopt when there is no item there.
    virtual std::optional<std::string> text(int index) const = 0;
    virtual int currentIndex() const = 0;
    // Makes the item current and highlighted; an index outside the list is ignored.
    virtual void select(int index) = 0;
    virtual void append(std::string text) = 0;
    // Appends many texts at once, in order; a list may do it faster than one by one.
    virtual void appendAll(std::vector<std::string> texts) {
        for (std::string& text : texts) append(std::move(text));
    }
    // Removing an item leaves no item current.
    [[nodiscard]] virtual bool removeAt(int index) = 0;
    [[nodiscard]] virtual bool replaceAt(int index, std::string text) = 0;
    virtual void clear() = 0;
};

// A repeating timer on the user-interface thread. While a handler runs, the
// same timer never raises its event again.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    virtual void setPeriod(int milliseconds) = 0;
    virtual int period() const = 0;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool isEnabled() const = 0;
    virtual void setHandler(std::function<void()> handler) = 0;
};

// Modal boxes captioned with the application title.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Critical icon, one OK button; returns when dismissed.
    virtual void critical(const std::string& text) = 0;
};

class InputBox {
public:
    virtual ~InputBox() = default;
    // OK gives the text of the entry field, Cancel the empty text.
    virtual std::string ask(const std::string& prompt, const std::string& defaultText) = 0;
};

// Whether a key is down at this moment, whichever window has the focus.
class KeyState {
public:
    virtual ~KeyState() = default;
    virtual bool isDown(NamedKey key) = 0;
};

// Pseudo-random numbers, re-seeded from the clock before a draw.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseedFromClock() = 0;
    // A single-precision draw r with 0 <= r < 1.
    virtual float next() = 0;
};

// One look at where typed keys would go at this moment.
struct FocusLook {
    enum class Kind : std::uint8_t {
        Window,        // a window has the focus
        NoWindow,      // no window has it: the focus is on none, or on the desktop's root
        NotReachable,  // a window that typed keys cannot reach has it (on a Wayland
                       // desktop, where the program types into X11 windows only, a
                       // native Wayland window)
        Unknown,       // it cannot be told (the display cannot be asked)
    };
    Kind kind = Kind::Unknown;
    // Kind::Window: the program window that has the focus (on X11 the client's
    // own window, not a window manager's frame around it; a program that
    // focuses a child window of its own, as Java does, counts as that window).
    std::uint64_t window = 0;
    // What tells the windows of one program from those of others (X11: the
    // WM_CLASS of that window); empty when the window says nothing.
    std::string program;
    // Another program holds the keyboard (a menu, a screen locker, a window
    // switcher): typed keys go to it, whichever window has the focus.
    bool keyboardTaken = false;
};

class FocusedWindow {
public:
    virtual ~FocusedWindow() = default;
    virtual FocusLook look() = 0;
    // Follows a window that look() named, in place of the one followed
    // before; nullopt follows none.
    virtual void follow(std::optional<std::uint64_t> window) = 0;
    // True once the followed window has been destroyed. Its id may name
    // another window since, of any program.
    virtual bool followedGone() = 0;
};

// Monotonic milliseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
};

// The user's regional number format, as UTF-8 texts.
struct NumberFormat {
    std::string decimalSeparator = ".";
    std::string plusSign = "+";
    std::string minusSign = "-";
    std::string exponent = "e";  // matched without regard to case
};

// What the talk control changes on the main window.
class TalkWindow {
public:
    virtual ~TalkWindow() = default;
    virtual std::string rateText() const = 0;
    virtual void minimize() = 0;
    virtual void setRateLocked(bool locked) = 0;
    // The four list buttons, in the order the caller hides or shows them.
    enum class Button { Delete, AddMsg, About, Edit };
    virtual void setButtonVisible(Button button, bool visible) = 0;
    virtual void setStartCaption(const std::string& caption) = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // True while one of the program's own windows has the keyboard focus.
    virtual bool programHasFocus() const = 0;
    // Whether a window that FocusedWindow::look() names is one of the
    // program's own (the system may know of the focus before the toolkit).
    virtual bool ownsWindow(std::uint64_t window) const {
        (void)window;
        return false;
    }
};

// Types messages into the focused window. Each message is followed by Enter.
class Typist {
public:
    virtual ~Typist() = default;
    virtual void typeMessage(const std::string& text) = 0;
    // True from typeMessage() until that message (and any waiting after it)
    // has been typed.
    virtual bool typing() const = 0;
    // Called each time typing() turns false; `typed` says whether the last
    // message went out whole.
    virtual void setDoneHandler(std::function<void(bool typed)> handler) = 0;
    // Asked right before a message's first key and before each later part of
    // it: while it says no, nothing is typed. A message it refuses at the
    // start is not typed; one it stops part way has every key let go at once
    // and counts as not typed.
    virtual void setGate(std::function<bool()> mayType) = 0;
    // True while a hot-key press may be one the typist made itself.
    virtual bool masksHotKey() const = 0;
    // Whether the last message ended because the system refused its keys (a
    // window of a program with higher rights has the focus, on Windows).
    virtual bool refusedBySystem() const { return false; }
    // Where its keys would go now (see KeyOutput::keyPath()).
    virtual KeyPath keyPath(PathQuery query) {
        (void)query;
        return KeyPath::Open;
    }
    // Talking stopped: any waiting message is dropped, and the message being
    // typed finishes, unless it is longer than any chat line could be: that
    // one ends at its next key release, with every key let go.
    virtual void stop() = 0;
};

}  // namespace murmex
