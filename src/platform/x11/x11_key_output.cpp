#include "platform/x11/x11_key_output.h"

#include <cstdlib>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_layout.h"

namespace murmex {
namespace {

bool isHeldModifier(KeySym keysym) {
    switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
    case XK_Control_L:
    case XK_Control_R:
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return true;
    default: return false;
    }
}

}  // namespace

std::optional<std::string> x11DisplayProblem() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return std::string("there is no X display to show the window on (DISPLAY is not set)");
    // Only whether a server answers: the back ends check its extensions later.
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return std::string("cannot open X display \"") + name + "\"";
    XCloseDisplay(dpy);
    return std::nullopt;
}

struct X11KeyOutput::CachedKeymap {
    x11::Keymap xkb;
};

std::unique_ptr<X11KeyOutput> X11KeyOutput::open(const char* display, std::string* error) {
    auto connection = x11::Connection::open(display, true, error);
    if (!connection) return nullptr;
    // Told of every change of the keymap, so that it is fetched only then.
    const unsigned events = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
    XkbSelectEvents(connection->display(), XkbUseCoreKbd, events, events);
    return std::unique_ptr<X11KeyOutput>(new X11KeyOutput(std::move(connection)));
}

X11KeyOutput::X11KeyOutput(std::unique_ptr<x11::Connection> connection)
    : connection_(std::move(connection)), keymap_(std::make_unique<CachedKeymap>()) {}

_XkbDesc* X11KeyOutput::keymap() {
    if (connection_->broken()) return nullptr;
    Display* dpy = connection_->display();
    // After the round trip every change made so far, by anyone, has been told.
    XSync(dpy, False);
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == MappingNotify || event.type == connection_->xkbEventType()) keymap_->xkb.reset();
    }
    if (!keymap_->xkb) keymap_->xkb = x11::fetchKeymap(*connection_, XkbModifierMapMask);
    return keymap_->xkb.get();
}

X11KeyOutput::~X11KeyOutput() {
    for (KeyCode key : std::set<KeyCode>(down_)) send({Step::Kind::Up, key, 0, 0});
    for (KeyCode key : std::set<KeyCode>(bound_)) send({Step::Kind::Unbind, key, 0, 0});
    sync();
}

bool X11KeyOutput::sync() {
    if (!connection_->broken()) XSync(connection_->display(), False);
    return !connection_->broken();
}

std::unique_ptr<KeyboardLayout> X11KeyOutput::readLayout() {
    if (connection_->broken()) return x11::emptyLayout();
    const XkbDescRec* xkb = keymap();
    if (!xkb) return x11::emptyLayout();
    XkbStateRec state{};
    if (XkbGetState(connection_->display(), XkbUseCoreKbd, &state) != Success) return x11::emptyLayout();
    return x11::layoutFromKeymap(*xkb, state.group);
}

LiveKeyboard X11KeyOutput::liveState() {
    LiveKeyboard live;
    if (connection_->broken()) return live;
    XkbStateRec state{};
    if (XkbGetState(connection_->display(), XkbUseCoreKbd, &state) == Success)
        live.capsLock = (state.locked_mods & LockMask) != 0;
    std::vector<bool> down = connection_->keysDown();
    XkbDescRec* xkb = keymap();
    if (!xkb) return live;
    for (KeyCode key = xkb->min_key_code; key <= xkb->max_key_code; ++key) {
        if (!down[key]) continue;
        int groups = XkbKeyNumGroups(xkb, key);
        for (int group = 0; group < groups; ++group)
            if (isHeldModifier(x11::keysymAt(*xkb, key, group, 0))) {
                live.heldModifiers.push_back(key);
                break;
            }
    }
    return live;
}

bool X11KeyOutput::keepsPauseBetween(const Step& before, const Step& after) const {
    // The delay counts from the server's time of the last input event, which
    // only a key event just before makes sure of.
    auto isKeyEvent = [](const Step& s) { return s.kind == Step::Kind::Down || s.kind == Step::Kind::Up; };
    return isKeyEvent(before) && isKeyEvent(after);
}

bool X11KeyOutput::send(const Step& step) {
    if (!sendUnflushed(step, 0)) return false;
    XFlush(connection_->display());
    return !connection_->broken();
}

bool X11KeyOutput::sendAfter(const Step& step, int pauseMs) {
    if (step.kind != Step::Kind::Down && step.kind != Step::Kind::Up) return false;
    // Left in Xlib's buffer: the steps of a message go out together on flush().
    return sendUnflushed(step, pauseMs > 0 ? pauseMs : 0);
}

void X11KeyOutput::flush() {
    if (!connection_->broken()) XFlush(connection_->display());
}

bool X11KeyOutput::sendUnflushed(const Step& step, int delayMs) {
    if (connection_->broken()) return false;
    Display* dpy = connection_->display();
    switch (step.kind) {
    case Step::Kind::Wait: return true;
    case Step::Kind::UnicodeDown:
    case Step::Kind::UnicodeUp: return false;
    case Step::Kind::Down:
    case Step::Kind::Up: {
        if (!connection_->isKeyCode(step.key)) return false;
        bool press = step.kind == Step::Kind::Down;
        if (!XTestFakeKeyEvent(dpy, step.key, press ? True : False, static_cast<unsigned long>(delayMs)))
            return false;
        if (press)
            down_.insert(step.key);
        else
            down_.erase(step.key);
        break;
    }
    case Step::Kind::Bind:
    case Step::Kind::Unbind: {
        if (!connection_->isKeyCode(step.key)) return false;
        bool bind = step.kind == Step::Kind::Bind;
        // The same keysym at the first two levels, so a held Shift still types it.
        KeySym keysym = bind ? static_cast<KeySym>(step.symbol) : NoSymbol;
        KeySym keysyms[2] = {keysym, keysym};
        XChangeKeyboardMapping(dpy, static_cast<int>(step.key), 2, keysyms, 1);
        if (bind)
            bound_.insert(step.key);
        else
            bound_.erase(step.key);
        break;
    }
    }
    return !connection_->broken();
}

}  // namespace murmex
