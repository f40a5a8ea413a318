#include "platform/x11/x11_focused_window.h"

#include <cstdlib>

#include "platform/x11/x11_connection.h"

namespace murmex {

std::unique_ptr<X11FocusedWindow> X11FocusedWindow::open(const char* display, std::string* error) {
    std::unique_ptr<x11::Connection> connection = x11::Connection::open(display, false, error);
    if (!connection) return nullptr;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return std::unique_ptr<X11FocusedWindow>(
        new X11FocusedWindow(std::move(connection), wayland && *wayland));
}

X11FocusedWindow::X11FocusedWindow(std::unique_ptr<x11::Connection> connection, bool onWayland)
    : connection_(std::move(connection)), onWayland_(onWayland) {}

X11FocusedWindow::~X11FocusedWindow() = default;

unsigned long X11FocusedWindow::focusWindow() {
    if (connection_->broken()) return None;
    Display* dpy = connection_->display();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (connection_->broken() || focus == PointerRoot || focus == DefaultRootWindow(dpy)) return None;
    return focus;
}

bool X11FocusedWindow::typingReachesFocus() {
    return !onWayland_ || focusWindow() != None;
}

std::optional<std::uint64_t> X11FocusedWindow::topLevel() {
    const Window focus = focusWindow();
    if (focus == None) return std::nullopt;
    Display* dpy = connection_->display();
    const Window root = DefaultRootWindow(dpy);
    // Up to the child of the root. A window destroyed meanwhile makes
    // XQueryTree fail: then nothing can be told this time.
    for (Window window = focus;;) {
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, window, &rootReturn, &parent, &children, &count) || connection_->broken())
            return std::nullopt;
        if (children) XFree(children);
        if (parent == root || parent == None) return static_cast<std::uint64_t>(window);
        window = parent;
    }
}

}  // namespace murmex
