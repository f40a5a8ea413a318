#include "platform/win32/win32_focused_window.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace murmex {
namespace {

HWND handleOf(std::uint64_t window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

// The window's class and the executable of its process.
std::string programOf(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    std::string program =
        win32::utf8FromWide(std::wstring_view(name, length > 0 ? static_cast<std::size_t>(length) : 0));
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
        wchar_t path[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameW(process, 0, path, &size))
            program += "\n" + win32::utf8FromWide(std::wstring_view(path, size));
        CloseHandle(process);
    }
    return program;
}

}  // namespace

std::unique_ptr<Win32FocusedWindow> Win32FocusedWindow::open(const char*, std::string*) {
    return std::make_unique<Win32FocusedWindow>();
}

FocusLook Win32FocusedWindow::look() {
    FocusLook look;
    HWND window = GetForegroundWindow();
    if (!window) {
        look.kind = FocusLook::Kind::NoWindow;
        return look;
    }
    HWND root = GetAncestor(window, GA_ROOTOWNER);
    if (!root) root = window;
    look.kind = FocusLook::Kind::Window;
    look.window = reinterpret_cast<std::uintptr_t>(root);
    look.program = programOf(root);
    return look;
}

void Win32FocusedWindow::follow(std::optional<std::uint64_t> window) {
    followed_ = window.value_or(0);
    followedThread_ = followed_ ? GetWindowThreadProcessId(handleOf(followed_), nullptr) : 0;
}

bool Win32FocusedWindow::followedGone() {
    if (!followed_) return false;
    HWND window = handleOf(followed_);
    return !IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != followedThread_;
}

}  // namespace murmex
