// A window that gets what is typed, on a thread of its own as a game's window
// is: a multi-line EDIT control that keeps every key message it receives.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace murmex::testing {

struct KeyMessage {
    UINT message;  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP or WM_CHAR
    UINT vk;       // the UTF-16 unit for WM_CHAR
    UINT scan;
    bool extended;
};

class TargetWindow {
public:
    TargetWindow();
    ~TargetWindow();
    TargetWindow(const TargetWindow&) = delete;
    TargetWindow& operator=(const TargetWindow&) = delete;

    // True once the window is the foreground window and has the focus.
    bool ready() const { return ready_; }
    // The window itself: a top-level EDIT control.
    HWND window() const { return edit_; }
    std::wstring text() const;
    // Waits until the text is `expected`, for at most `timeoutMs`, and gives
    // the text it ended with; a little later, so that a stray key would show.
    std::wstring waitForText(const std::wstring& expected, int timeoutMs = 3000) const;
    // Empties the text and the kept key messages.
    void clear();
    std::vector<KeyMessage> keys() const;
    // Caps Lock's toggle as the window's own thread sees it.
    bool capsLockOn() const;
    // Presses Caps Lock from the window's own thread.
    void tapCapsLock();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void run();

    std::thread thread_;
    std::atomic<DWORD> threadId_{0};
    std::atomic<HWND> edit_{nullptr};
    std::atomic<bool> ready_{false};
    std::atomic<bool> started_{false};
    WNDPROC editProc_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<KeyMessage> keys_;
};

}  // namespace murmex::testing
