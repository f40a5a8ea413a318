#include "target_window.h"

namespace murmex::testing {
namespace {

constexpr UINT kAskCapsLock = WM_APP + 1;
constexpr UINT kTapCapsLock = WM_APP + 2;

void tapCapsLockHere() {
    INPUT taps[2] = {};
    for (INPUT& tap : taps) {
        tap.type = INPUT_KEYBOARD;
        tap.ki.wVk = VK_CAPITAL;
        tap.ki.wScan = 0x3A;
        tap.ki.dwFlags = KEYEVENTF_SCANCODE;
    }
    taps[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, taps, sizeof(INPUT));
}

}  // namespace

TargetWindow::TargetWindow() {
    thread_ = std::thread([this] { run(); });
    while (!started_) Sleep(1);
    for (int i = 0; i < 300 && !ready_; ++i) {
        HWND edit = edit_;
        if (edit && GetForegroundWindow() == edit)
            ready_ = true;
        else
            Sleep(10);
    }
}

TargetWindow::~TargetWindow() {
    if (threadId_) PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
}

void TargetWindow::run() {
    threadId_ = GetCurrentThreadId();
    HWND edit =
        CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
                        40, 40, 600, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (edit) {
        SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        editProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TargetWindow::windowProc)));
        ShowWindow(edit, SW_SHOW);
        SetForegroundWindow(edit);
        SetFocus(edit);
        edit_ = edit;
    }
    started_ = true;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (edit) DestroyWindow(edit);
}

LRESULT CALLBACK TargetWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TargetWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR: {
        std::lock_guard lock(self->mutex_);
        self->keys_.push_back({message, static_cast<UINT>(wParam), static_cast<UINT>((lParam >> 16) & 0xFF),
                               ((lParam >> 24) & 1) != 0});
        break;
    }
    case WM_SYSCOMMAND:
        // An Alt tap would open the window menu and swallow what follows; a
        // game's chat has no menu either.
        if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
    case kAskCapsLock: return GetKeyState(VK_CAPITAL) & 1;
    case kTapCapsLock: tapCapsLockHere(); return 0;
    default: break;
    }
    return CallWindowProcW(self->editProc_, window, message, wParam, lParam);
}

std::wstring TargetWindow::text() const {
    HWND edit = edit_;
    const auto length = static_cast<int>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(edit, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::wstring TargetWindow::waitForText(const std::wstring& expected, int timeoutMs) const {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    while (text() != expected && GetTickCount64() < end) Sleep(10);
    Sleep(50);
    return text();
}

void TargetWindow::clear() {
    SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    std::lock_guard lock(mutex_);
    keys_.clear();
}

std::vector<KeyMessage> TargetWindow::keys() const {
    std::lock_guard lock(mutex_);
    return keys_;
}

bool TargetWindow::capsLockOn() const {
    return SendMessageW(edit_, kAskCapsLock, 0, 0) != 0;
}

void TargetWindow::tapCapsLock() {
    SendMessageW(edit_, kTapCapsLock, 0, 0);
}

}  // namespace murmex::testing
