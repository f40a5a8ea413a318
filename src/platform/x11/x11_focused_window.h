// The window with the focus on X11, on a connection of our own: the input
// focus (XGetInputFocus), and the client window that holds it (the one with a
// WM_CLASS on the way from the focus up to the child of the root window: the
// client's own window, inside a window manager's frame if there is one; a
// Java program that focuses a child window of its own counts as its frame).
// Whether another client holds the keyboard is asked with a grab that the
// server can never grant (see keyboardTaken()), and a followed window is
// known to be destroyed from its DestroyNotify, which the server sends before
// it can hand the id to another window.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/ports.h"

namespace murmex {

namespace x11 {
class Connection;
}

class X11FocusedWindow final : public FocusedWindow {
public:
    // For the display by name (nullptr: $DISPLAY). The connection opens at the
    // first question, so that the program's start does not wait for it; while
    // it cannot be opened, nothing can be told. Never fails: `error` is left
    // alone.
    static std::unique_ptr<X11FocusedWindow> open(const char* display, std::string* error);
    ~X11FocusedWindow() override;
    X11FocusedWindow(const X11FocusedWindow&) = delete;
    X11FocusedWindow& operator=(const X11FocusedWindow&) = delete;

    // The focus on None, PointerRoot or the root window is on no window: on
    // a Wayland desktop ($WAYLAND_DISPLAY set) that is a native Wayland window
    // having it, which typed keys cannot reach.
    FocusLook look() override;
    void follow(std::optional<std::uint64_t> window) override;
    bool followedGone() override;

private:
    X11FocusedWindow(std::string display, bool onWayland);
    // The connection, opened on first use; nullptr when it cannot be.
    x11::Connection* connection();
    bool keyboardTaken();
    // Reads what the server has sent: the followed window's DestroyNotify.
    void takeEvents();

    std::string display_;  // empty: $DISPLAY
    bool onWayland_;
    bool opened_ = false;
    std::unique_ptr<x11::Connection> connection_;
    unsigned long probe_ = 0;  // an unmapped window of ours, for keyboardTaken()
    unsigned long followed_ = 0;
    bool followedGone_ = false;
};

}  // namespace murmex
