#include "platform/x11/x11_focused_window.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <vector>

#include "platform/x11/x11_connection.h"

namespace murmex {
namespace {

// The WM_CLASS of a window, instance and class, or nullopt when it has none.
std::optional<std::string> classOf(Display* dpy, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(dpy, window, &hint)) return std::nullopt;
    std::string program = std::string(hint.res_name ? hint.res_name : "") + "\n" +
                          std::string(hint.res_class ? hint.res_class : "");
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return program;
}

// A window that only holds the focus for a window manager while it gives it
// to no program: override-redirect, off the screen, with no program's name
// (mutter's, whenever no X11 window has the focus: on a Wayland desktop while
// a native window has it). Keys sent there reach no one, or, on a Wayland
// desktop that passes X11 keys on, the native window.
bool holdsFocusForNoOne(Display* dpy, Window window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, window, &a) || !a.override_redirect) return false;
    const int screenWidth = DisplayWidth(dpy, DefaultScreen(dpy));
    const int screenHeight = DisplayHeight(dpy, DefaultScreen(dpy));
    return a.x + a.width <= 0 || a.y + a.height <= 0 || a.x >= screenWidth || a.y >= screenHeight;
}

std::vector<Window> childrenOf(Display* dpy, Window window) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return result;
    result.assign(children, children + count);
    if (children) XFree(children);
    return result;
}

}  // namespace

std::unique_ptr<X11FocusedWindow> X11FocusedWindow::open(const char* display, std::string*) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return std::unique_ptr<X11FocusedWindow>(
        new X11FocusedWindow(display ? display : "", wayland && *wayland));
}

X11FocusedWindow::X11FocusedWindow(std::string display, bool onWayland)
    : display_(std::move(display)), onWayland_(onWayland) {}

X11FocusedWindow::~X11FocusedWindow() = default;

x11::Connection* X11FocusedWindow::connection() {
    if (!opened_) {
        opened_ = true;
        connection_ = x11::Connection::open(display_.empty() ? nullptr : display_.c_str(), false, nullptr);
    }
    return connection_ && !connection_->broken() ? connection_.get() : nullptr;
}

bool X11FocusedWindow::keyboardTaken() {
    Display* dpy = connection_->display();
    // The server answers AlreadyGrabbed for a keyboard that another client
    // holds before it looks at the window, and GrabNotViewable for a window
    // that is not mapped: asked with one that never is, the grab is never
    // granted, so no focus moves and no FocusIn or FocusOut reaches the game.
    if (!probe_) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        probe_ = XCreateWindow(dpy, DefaultRootWindow(dpy), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                               CWOverrideRedirect, &attributes);
    }
    const int status = XGrabKeyboard(dpy, probe_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(dpy, CurrentTime);  // no server does; let go if one did
    return status == AlreadyGrabbed;
}

void X11FocusedWindow::takeEvents() {
    Display* dpy = connection_->display();
    while (XEventsQueued(dpy, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == DestroyNotify && followed_ && event.xdestroywindow.window == followed_)
            followedGone_ = true;
    }
}

FocusLook X11FocusedWindow::look() {
    FocusLook look;
    x11::Connection* c = connection();
    if (!c) return look;
    Display* dpy = c->display();
    const Window root = DefaultRootWindow(dpy);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    look.keyboardTaken = keyboardTaken();
    // Both answers are in: so is any DestroyNotify the server sent before them.
    takeEvents();
    if (c->broken()) return FocusLook{};
    // No window has it. On a Wayland desktop a native window may: one that
    // typed keys cannot reach.
    const FocusLook::Kind noWindow = onWayland_ ? FocusLook::Kind::NotReachable : FocusLook::Kind::NoWindow;
    if (focus == None || focus == PointerRoot || focus == root) {
        look.kind = noWindow;
        return look;
    }
    // Up to the child of the root. A window destroyed meanwhile makes
    // XQueryTree fail: then nothing can be told this time.
    std::vector<Window> path;
    for (Window window = focus;;) {
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, window, &rootReturn, &parent, &children, &count) || c->broken())
            return FocusLook{};
        if (children) XFree(children);
        path.push_back(window);
        if (parent == root || parent == None) break;
        window = parent;
    }
    look.kind = FocusLook::Kind::Window;
    look.window = path.back();
    for (Window window : path) {
        if (std::optional<std::string> program = classOf(dpy, window)) {
            look.window = window;
            look.program = std::move(*program);
            return look;
        }
    }
    // The focus on a window manager's frame: the client is inside it.
    std::vector<Window> level = childrenOf(dpy, path.back());
    for (int depth = 0; depth < 2 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window window : level) {
            if (std::optional<std::string> program = classOf(dpy, window)) {
                look.window = window;
                look.program = std::move(*program);
                return look;
            }
            for (Window child : childrenOf(dpy, window)) next.push_back(child);
        }
        level = std::move(next);
    }
    if (holdsFocusForNoOne(dpy, path.back())) {
        look.kind = noWindow;
        look.window = 0;
        return look;
    }
    return look;  // a top-level that names no program
}

void X11FocusedWindow::follow(std::optional<std::uint64_t> window) {
    x11::Connection* c = connection();
    if (!c) return;
    Display* dpy = c->display();
    if (followed_) XSelectInput(dpy, followed_, NoEventMask);  // fails harmlessly once it is gone
    followed_ = window ? static_cast<Window>(*window) : 0;
    followedGone_ = false;
    if (!followed_) return;
    XSelectInput(dpy, followed_, StructureNotifyMask);
    // Destroyed before it was asked for: there is no window to tell of it.
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(dpy, followed_, &attributes)) followedGone_ = true;
    takeEvents();
}

bool X11FocusedWindow::followedGone() {
    if (followed_ && connection()) takeEvents();
    return followedGone_;
}

}  // namespace murmex
