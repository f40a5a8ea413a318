#include "platform/win32/win32_keys.h"

#include <vector>

namespace murmex::win32 {
namespace {

// VkKeyScanExW's shift state: Shift, Ctrl and Alt, and above them the
// Kana/Hankaku and layout-specific states that we never press.
constexpr int kShiftState = 1;
constexpr int kCtrlState = 2;
constexpr int kAltState = 4;
constexpr int kOtherStates = ~(kShiftState | kCtrlState | kAltState) & 0xFF;

bool sendsExtendedPrefix(std::uint8_t vk) {
    switch (vk) {
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_CANCEL:
    case VK_SNAPSHOT:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS: return true;
    default: return false;
    }
}

// The scan codes of keys that sit in the same place on every PC keyboard,
// for a layout that gives one of them none (Wine gives right Alt none on a
// layout where that key is AltGr).
std::uint8_t standardScanCode(std::uint8_t vk) {
    switch (vk) {
    case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_LCONTROL:
    case VK_RCONTROL: return 0x1D;
    case VK_LMENU:
    case VK_RMENU: return 0x38;
    case VK_F13:
    case VK_F14:
    case VK_F15:
    case VK_F16: return static_cast<std::uint8_t>(0x64 + (vk - VK_F13));
    default: return 0;
    }
}

// Keys whose scan code types something else while Num Lock is off (or on):
// a character on one of them is sent as itself instead.
bool dependsOnNumLock(std::uint8_t vk) {
    return (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || vk == VK_DECIMAL || vk == VK_SEPARATOR;
}

class Win32Layout final : public KeyboardLayout {
public:
    explicit Win32Layout(HKL layout) : layout_(layout) {}

    KeyMapping mapChar(char32_t ch) const override {
        KeyMapping unicode{KeyMapping::Kind::Unicode, 0, false, false, static_cast<std::uint32_t>(ch)};
        if (ch > 0xFFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return unicode;
        // With Shift held, a letter sent as itself comes in upper case, as
        // from a key that has it.
        WCHAR upper = static_cast<WCHAR>(ch);
        CharUpperBuffW(&upper, 1);
        if (upper != static_cast<WCHAR>(ch)) unicode.shiftedSymbol = upper;
        const SHORT found = VkKeyScanExW(static_cast<WCHAR>(ch), layout_);
        if (found == -1) return unicode;
        const auto vk = static_cast<std::uint8_t>(found & 0xFF);
        const int state = (found >> 8) & 0xFF;
        const bool ctrl = (state & kCtrlState) != 0;
        const bool alt = (state & kAltState) != 0;
        // Ctrl or Alt alone make control codes and commands, not characters;
        // both together are AltGr.
        if ((state & kOtherStates) != 0 || ctrl != alt || dependsOnNumLock(vk)) return unicode;
        // A dead key would wait for the next key and change it.
        if ((MapVirtualKeyExW(vk, MAPVK_VK_TO_CHAR, layout_) & 0x80000000u) != 0) return unicode;
        return {KeyMapping::Kind::Key, keyFor(vk, layout_), (state & kShiftState) != 0, ctrl && alt, 0};
    }

    KeyMapping mapKey(NamedKey key) const override {
        return {KeyMapping::Kind::Key, keyFor(virtualKey(key), layout_), false, false, 0};
    }

    KeyCode modifierKey(Modifier m) const override {
        switch (m) {
        case Modifier::Shift: return keyFor(VK_LSHIFT, layout_);
        case Modifier::Ctrl: return keyFor(VK_LCONTROL, layout_);
        case Modifier::Alt: return keyFor(VK_LMENU, layout_);
        }
        return 0;
    }

    // What the AltGr key itself sends: left Ctrl and right Alt.
    std::vector<KeyCode> altGrKeys() const override {
        return {keyFor(VK_LCONTROL, layout_), keyFor(VK_RMENU, layout_)};
    }

    // Windows types a missing character as itself; nothing is ever rebound.
    std::vector<KeyCode> spareKeys() const override { return {}; }

private:
    HKL layout_;
};

}  // namespace

std::uint8_t virtualKey(NamedKey key) {
    switch (key) {
    case NamedKey::Enter: return VK_RETURN;
    case NamedKey::Tab: return VK_TAB;
    case NamedKey::Escape: return VK_ESCAPE;
    case NamedKey::Home: return VK_HOME;
    case NamedKey::End: return VK_END;
    case NamedKey::Left: return VK_LEFT;
    case NamedKey::Right: return VK_RIGHT;
    case NamedKey::Up: return VK_UP;
    case NamedKey::Down: return VK_DOWN;
    case NamedKey::PageUp: return VK_PRIOR;
    case NamedKey::PageDown: return VK_NEXT;
    case NamedKey::NumLock: return VK_NUMLOCK;
    case NamedKey::ScrollLock: return VK_SCROLL;
    case NamedKey::PrintScreen: return VK_SNAPSHOT;
    case NamedKey::Break: return VK_CANCEL;
    case NamedKey::Backspace: return VK_BACK;
    case NamedKey::Clear: return VK_CLEAR;
    case NamedKey::CapsLock: return VK_CAPITAL;
    case NamedKey::Insert: return VK_INSERT;
    case NamedKey::Delete: return VK_DELETE;
    case NamedKey::Help: return VK_HELP;
    case NamedKey::Multiply: return VK_MULTIPLY;
    case NamedKey::Add: return VK_ADD;
    case NamedKey::Subtract: return VK_SUBTRACT;
    case NamedKey::Divide: return VK_DIVIDE;
    default: break;
    }
    if (key >= NamedKey::F1 && key <= NamedKey::F16)
        return static_cast<std::uint8_t>(VK_F1 + (static_cast<int>(key) - static_cast<int>(NamedKey::F1)));
    return 0;
}

HKL foregroundLayout() {
    HWND window = GetForegroundWindow();
    const DWORD thread = window ? GetWindowThreadProcessId(window, nullptr) : 0;
    return GetKeyboardLayout(thread);
}

KeyCode keyFor(std::uint8_t vk, HKL layout) {
    const UINT scan = MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC_EX, layout);
    const bool extended = sendsExtendedPrefix(vk) || (scan & 0xFF00) == 0xE000 || (scan & 0xFF00) == 0xE100;
    const auto code = static_cast<std::uint8_t>(scan & 0xFF);
    return packKey(vk, code != 0 ? code : standardScanCode(vk), extended);
}

INPUT keyInput(KeyCode key, bool release) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKeyOf(key);
    input.ki.wScan = scanCodeOf(key);
    DWORD flags = 0;
    if (input.ki.wScan != 0) flags |= KEYEVENTF_SCANCODE;
    if (isExtended(key)) flags |= KEYEVENTF_EXTENDEDKEY;
    if (release) flags |= KEYEVENTF_KEYUP;
    input.ki.dwFlags = flags;
    return input;
}

INPUT unicodeInput(std::uint16_t unit, bool release) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = unit;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (release ? KEYEVENTF_KEYUP : 0);
    return input;
}

std::unique_ptr<KeyboardLayout> layoutOf(HKL layout) {
    return std::make_unique<Win32Layout>(layout);
}

}  // namespace murmex::win32
