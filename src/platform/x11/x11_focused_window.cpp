#include "platform/x11/x11_focused_window.h"

#include <cstdlib>

#include "platform/x11/x11_connection.h"

namespace murmex {

std::unique_ptr<X11FocusedWindow> X11FocusedWindow::open(const char* display, std::string*) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return std::unique_ptr<X11FocusedWindow>(
        new X11FocusedWindow(display ? display : "", wayland && *wayland));
}

X11FocusedWindow::X11FocusedWindow(std::string display, bool onWayland)
    : display_(std::move(display)), onWayland_(onWayland) {}

x11::Connection* X11FocusedWindow::connection() {
    if (!opened_) {
        opened_ = true;
        connection_ = x11::Connection::open(display_.empty() ? nullptr : display_.c_str(), false, nullptr);
    }
    return connection_ && !connection_->broken() ? connection_.get() : nullptr;
}

X11FocusedWindow::~X11FocusedWindow() = default;

unsigned long X11FocusedWindow::focusWindow() {
    x11::Connection* c = connection();
    if (!c) return None;
    Display* dpy = c->display();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (c->broken() || focus == PointerRoot || focus == DefaultRootWindow(dpy)) return None;
    return focus;
}

bool X11FocusedWindow::typingReachesFocus() {
    if (!onWayland_) return true;
    return !connection() || focusWindow() != None;
}

std::optional<std::uint64_t> X11FocusedWindow::topLevel() {
    const Window focus = focusWindow();
    if (focus == None) return std::nullopt;
    Display* dpy = connection_->display();  // open: focusWindow() found a window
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
