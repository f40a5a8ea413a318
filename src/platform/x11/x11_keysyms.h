// X keysyms for the characters and named keys of the core.
#pragma once

#include <cstdint>

#include "core/keys.h"

namespace murmex::x11 {

// The keysym that types `ch`: Latin-1 directly, else the legacy keysym where
// one exists, else the Unicode keysym (0x01000000 | ch).
std::uint32_t keysymForChar(char32_t ch);

// The printable character a keysym types, or 0 for none. Keypad keysyms give
// 0 as well: the main keys are used for text, the keypad only by name.
char32_t charForKeysym(std::uint32_t keysym);

// The keysym of a named key (Return, F12, KP_Add, ...).
std::uint32_t keysymForNamedKey(NamedKey key);

inline constexpr int kNamedKeyCount = static_cast<int>(NamedKey::Divide) + 1;

}  // namespace murmex::x11
