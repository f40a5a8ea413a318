// The window with the focus on X11, on a connection of our own: the input
// focus (XGetInputFocus), followed up the window tree to the child of the
// root window that holds it, which is what the window manager manages (its
// frame when it reparents, the client's own window when it does not). A Java
// program that focuses a child window of its own counts as its frame.
#pragma once

#include <memory>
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
    // it cannot be opened, no window can be told and typing counts as reaching
    // the focus. Never fails: `error` is left alone.
    static std::unique_ptr<X11FocusedWindow> open(const char* display, std::string* error);
    ~X11FocusedWindow() override;
    X11FocusedWindow(const X11FocusedWindow&) = delete;
    X11FocusedWindow& operator=(const X11FocusedWindow&) = delete;

    // nullopt when the focus is None or PointerRoot (on a Wayland desktop: a
    // native Wayland window has it), or the connection has broken.
    std::optional<std::uint64_t> topLevel() override;
    // On a Wayland desktop ($WAYLAND_DISPLAY set), false while no X11 window
    // has the focus; elsewhere always true (an X server without a window
    // manager may leave the focus at PointerRoot, which XTest still reaches).
    bool typingReachesFocus() override;

private:
    X11FocusedWindow(std::string display, bool onWayland);
    // The connection, opened on first use; nullptr when it cannot be.
    x11::Connection* connection();
    // The window with the input focus; None for None, PointerRoot and the root.
    unsigned long focusWindow();

    std::string display_;  // empty: $DISPLAY
    bool onWayland_;
    bool opened_ = false;
    std::unique_ptr<x11::Connection> connection_;
};

}  // namespace murmex
