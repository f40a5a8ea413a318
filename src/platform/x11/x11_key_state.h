// Key state on X11, on a connection of our own. The key is never grabbed, so
// the window with the focus still gets it.
//
// Where the server has XInput 2.1 or later, the connection is told of every key
// press and release on the root window (raw events, which come whatever window
// has the focus and whoever grabs the keyboard) and keeps the keys down itself:
// a poll then only reads what has arrived, with no round trip to the server.
// Elsewhere each poll asks the server with XQueryKeymap.
#pragma once

#include <bitset>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ports.h"

namespace murmex {

namespace x11 {
class Connection;
}

class X11KeyState final : public KeyState {
public:
    // Opens the display by name (nullptr: $DISPLAY); nullptr and the reason in
    // `error` when it cannot be opened or lacks XKB.
    static std::unique_ptr<X11KeyState> open(const char* display, std::string* error);
    ~X11KeyState() override;
    X11KeyState(const X11KeyState&) = delete;
    X11KeyState& operator=(const X11KeyState&) = delete;

    // True while any key that gives the named key's keysym without modifiers is
    // down; false once the connection has broken.
    bool isDown(NamedKey key) override;

    // Whether the keys down come from raw key events (else from XQueryKeymap).
    bool followsRawEvents() const { return xiOpcode_ != 0; }

private:
    explicit X11KeyState(std::unique_ptr<x11::Connection> connection);
    void findKeys();
    bool selectRawEvents();
    // Takes the keys down from the server, as the state to follow events from.
    void readKeysDown();
    // Reads what has arrived: raw key events and news of keymap changes.
    void readEvents();
    // False when nothing can have arrived since the last read.
    bool anythingNew();
    bool keyDown(unsigned code) const;

    std::unique_ptr<x11::Connection> connection_;
    // The keycodes of every named key, read again whenever the keymap changes.
    std::vector<std::vector<KeyCode>> keys_;
    int xiOpcode_ = 0;  // the XInput extension's, once raw events are selected
    // The keys down by source device. A key seen down by XQueryKeymap belongs
    // to no known device (kServerSource) and goes up with a release from any.
    static constexpr int kServerSource = -1;
    std::map<int, std::bitset<256>> down_;
    unsigned long keysDownSerial_ = 0;     // the request that read them
    unsigned long requestAtLastRead_ = 0;  // the next request's number when events were last read
};

}  // namespace murmex
