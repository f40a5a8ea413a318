#include "platform/x11/x11_focused_window.h"

#include "platform/x11/x11_connection.h"

namespace murmex {

std::unique_ptr<X11FocusedWindow> X11FocusedWindow::open(const char* display, std::string* error) {
    std::unique_ptr<x11::Connection> connection = x11::Connection::open(display, false, error);
    if (!connection) return nullptr;
    return std::unique_ptr<X11FocusedWindow>(new X11FocusedWindow(std::move(connection)));
}

X11FocusedWindow::X11FocusedWindow(std::unique_ptr<x11::Connection> connection)
    : connection_(std::move(connection)) {}

X11FocusedWindow::~X11FocusedWindow() = default;

std::optional<std::uint64_t> X11FocusedWindow::topLevel() {
    if (connection_->broken()) return std::nullopt;
    Display* dpy = connection_->display();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (connection_->broken() || focus == None || focus == PointerRoot) return std::nullopt;
    const Window root = DefaultRootWindow(dpy);
    if (focus == root) return std::nullopt;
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
