#include "platform/win32/win32_key_state.h"

#include <windows.h>

#include "platform/win32/win32_keys.h"

namespace murmex {

std::unique_ptr<Win32KeyState> Win32KeyState::open(const char*, std::string*) {
    return std::make_unique<Win32KeyState>();
}

bool Win32KeyState::isDown(NamedKey key) {
    const std::uint8_t vk = win32::virtualKey(key);
    return vk != 0 && (GetAsyncKeyState(vk) & 0x8000) != 0;
}

}  // namespace murmex
