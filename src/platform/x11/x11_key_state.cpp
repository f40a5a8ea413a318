#include "platform/x11/x11_key_state.h"

#include <X11/extensions/XInput2.h>
#include <poll.h>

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
    // Asked after the selection is in force, so that no change falls between
    // the two.
    if (state->selectRawEvents()) state->readKeysDown();
    state->findKeys();
    return state;
}

X11KeyState::X11KeyState(std::unique_ptr<x11::Connection> connection) : connection_(std::move(connection)) {}

X11KeyState::~X11KeyState() = default;

bool X11KeyState::selectRawEvents() {
    Display* dpy = connection_->display();
    const int opcode = x11::rawKeyEventsOpcode(dpy);
    if (!opcode) return false;
    unsigned char keys[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(keys, XI_RawKeyPress);
    XISetMask(keys, XI_RawKeyRelease);
    // A keyboard added or taken away changes which keys count: read them anew then.
    unsigned char devices[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(devices, XI_HierarchyChanged);
    XIEventMask masks[] = {{XIAllMasterDevices, sizeof keys, keys}, {XIAllDevices, sizeof devices, devices}};
    if (XISelectEvents(dpy, DefaultRootWindow(dpy), masks, 2) != Success) return false;
    if (connection_->broken()) return false;
    xiOpcode_ = opcode;
    return true;
}

void X11KeyState::readKeysDown() {
    // Events the server made before it answered are in the answer already.
    keysDownSerial_ = NextRequest(connection_->display());
    std::vector<bool> down = connection_->keysDown();
    down_.clear();
    std::bitset<256>& server = down_[kServerSource];
    for (std::size_t code = 0; code < down.size() && code < server.size(); ++code) server[code] = down[code];
}

bool X11KeyState::keyDown(unsigned code) const {
    for (const auto& [source, keys] : down_)
        if (code < keys.size() && keys[code]) return true;
    return false;
}

bool X11KeyState::isDown(NamedKey key) {
    if (connection_->broken()) return false;
    if (!followsRawEvents()) readKeysDown();
    if (connection_->broken()) return false;
    // The reply to XQueryKeymap comes after the news of any change made before
    // it, so the keycodes read now match the keys just seen down.
    readEvents();
    if (connection_->broken()) return false;
    for (KeyCode code : keys_[static_cast<std::size_t>(key)])
        if (keyDown(code)) return true;
    return false;
}

bool X11KeyState::anythingNew() {
    Display* dpy = connection_->display();
    // A request sent since the last read may have read news into Xlib's
    // buffers, where the socket no longer shows it.
    if (NextRequest(dpy) != requestAtLastRead_ || XEventsQueued(dpy, QueuedAlready) > 0) return true;
    pollfd socket{ConnectionNumber(dpy), POLLIN, 0};
    return ::poll(&socket, 1, 0) != 0;  // on an error too: Xlib's read then finds it
}

void X11KeyState::readEvents() {
    Display* dpy = connection_->display();
    // Most polls find nothing new, and one look at the socket costs a
    // fraction of Xlib's read.
    if (!anythingNew()) return;
    requestAtLastRead_ = NextRequest(dpy);
    bool changed = false;
    bool devicesChanged = false;
    // One read of what has arrived; anything later waits for the next poll.
    for (int queued = XEventsQueued(dpy, QueuedAfterReading); queued > 0; --queued) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == MappingNotify || event.type == connection_->xkbEventType()) {
            changed = true;
            continue;
        }
        if (event.type != GenericEvent || event.xcookie.extension != xiOpcode_ || !xiOpcode_) continue;
        if (!XGetEventData(dpy, &event.xcookie)) continue;
        if (event.xcookie.evtype == XI_HierarchyChanged) {
            devicesChanged = true;
        } else if ((event.xcookie.evtype == XI_RawKeyPress || event.xcookie.evtype == XI_RawKeyRelease) &&
                   event.xcookie.serial >= keysDownSerial_) {
            const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
            const auto code = static_cast<std::size_t>(raw->detail);
            if (code < 256) {
                if (event.xcookie.evtype == XI_RawKeyPress) {
                    down_[raw->sourceid].set(code);
                } else {
                    down_[raw->sourceid].reset(code);
                    down_[kServerSource].reset(code);
                }
            }
        }
        XFreeEventData(dpy, &event.xcookie);
    }
    if (devicesChanged) {
        readKeysDown();
        readEvents();  // what came after the answer
    }
    if (changed) findKeys();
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
