// Keys on Windows: virtual-key codes with the scan codes the layout gives
// them, and the layout of the window the user is typing into.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "core/keys.h"

namespace murmex::win32 {

// A KeyCode on Windows: the virtual-key code in the low byte, the scan code
// above it, and a flag for keys that send the extended (E0) prefix.
inline constexpr KeyCode kExtendedBit = KeyCode{1} << 24;

constexpr KeyCode packKey(std::uint8_t vk, std::uint8_t scan, bool extended) {
    return KeyCode{vk} | (KeyCode{scan} << 8) | (extended ? kExtendedBit : 0);
}
constexpr std::uint8_t virtualKeyOf(KeyCode key) {
    return static_cast<std::uint8_t>(key & 0xFF);
}
constexpr std::uint8_t scanCodeOf(KeyCode key) {
    return static_cast<std::uint8_t>((key >> 8) & 0xFF);
}
constexpr bool isExtended(KeyCode key) {
    return (key & kExtendedBit) != 0;
}

// The virtual-key code of a named key.
std::uint8_t virtualKey(NamedKey key);

// The layout of the foreground window's thread (the window that gets what is
// typed), or this thread's when there is no foreground window.
HKL foregroundLayout();

// The key for a virtual-key code in a layout: its scan code from the layout
// (for Shift, Ctrl, Alt and F13 to F16, the standard one when the layout gives
// none), and the extended flag where the key sends E0 (the navigation block,
// the right-hand Ctrl and Alt, keypad divide, Num Lock, Break, Print Screen).
KeyCode keyFor(std::uint8_t vk, HKL layout);

// The INPUT that presses or releases a key. A key with a scan code goes out
// as that scan code (KEYEVENTF_SCANCODE), with the virtual-key code filled in
// as well; a key the layout gives no scan code goes out as its virtual-key code.
INPUT keyInput(KeyCode key, bool release);
// The INPUT for one UTF-16 unit typed as itself (KEYEVENTF_UNICODE).
INPUT unicodeInput(std::uint16_t unit, bool release);

// A snapshot of a Windows keyboard layout.
std::unique_ptr<KeyboardLayout> layoutOf(HKL layout);

}  // namespace murmex::win32
