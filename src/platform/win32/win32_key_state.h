// Key state on Windows: GetAsyncKeyState, which tells whether a key is down
// whichever window has the focus. The key is never grabbed or hooked, so the
// window with the focus still gets it.
#pragma once

#include <memory>
#include <string>

#include "core/ports.h"

namespace murmex {

class Win32KeyState final : public KeyState {
public:
    // Always succeeds; the display name is for the X11 back end and ignored.
    static std::unique_ptr<Win32KeyState> open(const char* display, std::string* error);

    bool isDown(NamedKey key) override;
};

}  // namespace murmex
