// Key state on X11: XQueryKeymap on a connection of our own. The key is never
// grabbed, so the window with the focus still gets it.
#pragma once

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

private:
    explicit X11KeyState(std::unique_ptr<x11::Connection> connection);
    void findKeys();

    std::unique_ptr<x11::Connection> connection_;
    // The keycodes of every named key, read again whenever the keymap changes.
    std::vector<std::vector<KeyCode>> keys_;
};

}  // namespace murmex
