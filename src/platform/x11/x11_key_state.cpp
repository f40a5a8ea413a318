#include "platform/x11/x11_key_state.h"

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_keysyms.h"

namespace murmex {

std::unique_ptr<X11KeyState> X11KeyState::open(const char* display, std::string* error) {
    auto connection = x11::Connection::open(display, false, error);
    if (!connection) return nullptr;
    // Told of every change to the keymap, so that a new layout is seen at once.
    unsigned events = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(connection->display(), XkbUseCoreKbd, events, events);
    std::unique_ptr<X11KeyState> state(new X11KeyState(std::move(connection)));
    state->findKeys();
    return state;
}

X11KeyState::X11KeyState(std::unique_ptr<x11::Connection> connection) : connection_(std::move(connection)) {}

X11KeyState::~X11KeyState() = default;

bool X11KeyState::isDown(NamedKey key) {
    std::vector<bool> down = connection_->keysDown();
    if (connection_->broken()) return false;
    // The reply to XQueryKeymap comes after the news of any change made before
    // it, so the keycodes read now match the keys just seen down.
    Display* dpy = connection_->display();
    bool changed = false;
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == MappingNotify || event.type == connection_->xkbEventType()) changed = true;
    }
    if (changed) findKeys();
    for (KeyCode code : keys_[static_cast<std::size_t>(key)])
        if (down[code]) return true;
    return false;
}

void X11KeyState::findKeys() {
    keys_.assign(x11::kNamedKeyCount, {});
    x11::Keymap xkb = x11::fetchKeymap(*connection_, 0);
    if (!xkb) return;
    for (KeyCode code = xkb->min_key_code; code <= xkb->max_key_code; ++code) {
        int groups = XkbKeyNumGroups(xkb.get(), code);
        for (int key = 0; key < x11::kNamedKeyCount; ++key) {
            KeySym wanted = x11::keysymForNamedKey(static_cast<NamedKey>(key));
            for (int group = 0; group < groups; ++group)
                if (x11::keysymAt(*xkb, code, group, 0) == wanted) {
                    keys_[key].push_back(code);
                    break;
                }
        }
    }
}

}  // namespace murmex
