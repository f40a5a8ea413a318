// The keyboard layout as the planner sees it, read from an XKB keymap.
#pragma once

#include <memory>

#include "core/keys.h"
#include "platform/x11/x11_connection.h"

namespace murmex::x11 {

// A snapshot of `xkb` (key types, keysyms and modifier map) for the keyboard
// group `group`. The snapshot keeps no reference to `xkb`.
std::unique_ptr<KeyboardLayout> layoutFromKeymap(const XkbDescRec& xkb, int group);

// A layout that has nothing: every character and key is Spare, and there is
// no spare key to put it on.
std::unique_ptr<KeyboardLayout> emptyLayout();

}  // namespace murmex::x11
