// Stands in for the game on Windows in the end-to-end test: a window of a
// process of its own with a multi-line text box that has the focus. Each time
// the text changes it is written, as UTF-8 with LF line ends, to OUTPUT; every
// 100 ms the virtual keys that the system holds down are written to
// OUTPUT.keys (hexadecimal, one line, empty when none), so that a script can
// read both from outside. Each file is replaced whole, never seen half-written.
//   murmex-receiver.exe OUTPUT
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr UINT_PTR kKeysTimer = 1;

std::wstring output;
HWND edit = nullptr;
WNDPROC editProc = nullptr;
std::string lastKeys = "<none yet>";

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                        nullptr);
    return bytes;
}

void replaceFile(const std::wstring& path, const std::string& bytes) {
    const std::wstring temporary = path + L".part";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (ok && written == bytes.size())
        MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void writeText() {
    const auto length = static_cast<int>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(edit, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    std::wstring lines;
    for (wchar_t c : text)
        if (c != L'\r') lines += c;
    replaceFile(output, utf8(lines));
}

void writeKeys() {
    std::string keys;
    for (int vk = 0x08; vk <= 0xFE; ++vk) {
        if (GetAsyncKeyState(vk) & 0x8000) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%s%02X", keys.empty() ? "" : " ", vk);
            keys += hex;
        }
    }
    if (keys == lastKeys) return;
    lastKeys = keys;
    replaceFile(output + L".keys", keys + "\n");
}

LRESULT CALLBACK editWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // An Alt tap would open the window menu and swallow what follows; a game's
    // chat has no menu either.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) return 0;
    return CallWindowProcW(editProc, window, message, wParam, lParam);
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE) writeText();
        return 0;
    case WM_TIMER: writeKeys(); return 0;
    case WM_SETFOCUS: SetFocus(edit); return 0;
    case WM_SIZE: MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    output = commandLine;
    if (output.size() >= 2 && output.front() == L'"' && output.back() == L'"')
        output = output.substr(1, output.size() - 2);
    if (output.empty()) return 2;

    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = frameProc;
    frameClass.hInstance = instance;
    frameClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    frameClass.lpszClassName = L"MurmexReceiver";
    RegisterClassW(&frameClass);
    HWND frame = CreateWindowExW(0, L"MurmexReceiver", L"Murmex Receiver", WS_OVERLAPPEDWINDOW, 40, 40, 640,
                                 320, nullptr, nullptr, instance, nullptr);
    if (!frame) return 1;
    edit = CreateWindowExW(0, L"EDIT", L"",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
                           0, 0, 640, 320, frame, nullptr, instance, nullptr);
    if (!edit) return 1;
    editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&editWindowProc)));
    writeText();
    writeKeys();
    SetTimer(frame, kKeysTimer, 100, nullptr);
    ShowWindow(frame, SW_SHOW);
    SetForegroundWindow(frame);
    SetFocus(edit);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
