// One Xlib connection of our own, with the XKB keymap helpers the back ends
// share. Internal to the X11 back ends: Qt code never sees Xlib's macros.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/keys.h"

namespace murmex::x11 {

class Connection {
public:
    // Opens the display by name (nullptr: $DISPLAY) and checks for XKB, and for
    // XTest when `needXTest`. On failure returns nullptr and says why in `error`.
    static std::unique_ptr<Connection> open(const char* name, bool needXTest, std::string* error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return dpy_; }
    // True once the connection has broken; nothing more goes out on it.
    bool broken() const { return broken_; }
    int xkbEventType() const { return xkbEventType_; }
    bool isKeyCode(KeyCode key) const { return key >= minKeyCode_ && key <= maxKeyCode_; }
    KeyCode minKeyCode() const { return minKeyCode_; }
    KeyCode maxKeyCode() const { return maxKeyCode_; }

    // The keys down at this moment, one bit per keycode; all up when broken.
    std::vector<bool> keysDown();

private:
    Connection() = default;
    static void onIoError(Display* dpy, void* self);

    Display* dpy_ = nullptr;
    bool broken_ = false;
    int xkbEventType_ = 0;
    KeyCode minKeyCode_ = 0;
    KeyCode maxKeyCode_ = 0;
};

struct KeymapDeleter {
    void operator()(XkbDescPtr xkb) const { XkbFreeKeyboard(xkb, 0, True); }
};
using Keymap = std::unique_ptr<XkbDescRec, KeymapDeleter>;

// The server's keymap: key types and keysyms, and any other XkbGetMap
// components asked for; nullptr on failure.
Keymap fetchKeymap(Connection& connection, unsigned components);

// The group a key uses while `group` is the keyboard's group (XKB brings a
// group out of the key's range back into it); -1 for a key with no groups.
int keyGroup(const XkbDescRec& xkb, KeyCode key, int group);

// The keysym at (group, level) of a key; NoSymbol outside the key's table.
KeySym keysymAt(const XkbDescRec& xkb, KeyCode key, int group, int level);

// The XInput extension's opcode where the server has XInput 2.1 or later,
// else 0: from 2.1 on, raw key events selected on the root window come
// whatever window has the focus and whoever grabs the keyboard (before, they
// stop while another client grabs it).
int rawKeyEventsOpcode(Display* dpy);

// Whether any group and level of the key holds a keysym.
bool hasAnyKeysym(const XkbDescRec& xkb, KeyCode key);

}  // namespace murmex::x11
