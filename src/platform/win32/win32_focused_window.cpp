#include "platform/win32/win32_focused_window.h"

#include <windows.h>

namespace murmex {

std::unique_ptr<Win32FocusedWindow> Win32FocusedWindow::open(const char*, std::string*) {
    return std::make_unique<Win32FocusedWindow>();
}

std::optional<std::uint64_t> Win32FocusedWindow::topLevel() {
    HWND window = GetForegroundWindow();
    if (!window) return std::nullopt;
    // An owned window (a dialog of the game) stands for its top-level owner.
    HWND root = GetAncestor(window, GA_ROOTOWNER);
    return reinterpret_cast<std::uintptr_t>(root ? root : window);
}

}  // namespace murmex
