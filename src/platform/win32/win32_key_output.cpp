#include "platform/win32/win32_key_output.h"

#include <windows.h>

#include "platform/win32/win32_keys.h"

namespace murmex {
namespace {

// Caps Lock's toggle. A thread that is not reading the keyboard itself is
// given the system's toggle state here, which is what the foreground window
// types with. (Sharing the foreground thread's input state instead gives a
// stale answer under Wine.)
bool capsLockOn() {
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

}  // namespace

std::unique_ptr<Win32KeyOutput> Win32KeyOutput::open(const char*, std::string*) {
    return std::make_unique<Win32KeyOutput>();
}

Win32KeyOutput::~Win32KeyOutput() {
    for (const Step& step : held_.releases()) send(step);
}

std::unique_ptr<KeyboardLayout> Win32KeyOutput::readLayout() {
    return win32::layoutOf(win32::foregroundLayout());
}

LiveKeyboard Win32KeyOutput::liveState() {
    LiveKeyboard live;
    live.capsLock = capsLockOn();
    const HKL layout = win32::foregroundLayout();
    constexpr std::uint8_t modifiers[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU};
    for (std::uint8_t vk : modifiers)
        if ((GetAsyncKeyState(vk) & 0x8000) != 0) live.heldModifiers.push_back(win32::keyFor(vk, layout));
    return live;
}

bool Win32KeyOutput::send(const Step& step) {
    INPUT input{};
    switch (step.kind) {
    case Step::Kind::Wait: return true;
    case Step::Kind::Bind:
    case Step::Kind::Unbind: return false;
    case Step::Kind::Down:
    case Step::Kind::Up:
        if (win32::virtualKeyOf(step.key) == 0) return false;
        input = win32::keyInput(step.key, step.kind == Step::Kind::Up);
        break;
    case Step::Kind::UnicodeDown:
    case Step::Kind::UnicodeUp:
        if (step.symbol == 0 || step.symbol > 0xFFFF) return false;
        input =
            win32::unicodeInput(static_cast<std::uint16_t>(step.symbol), step.kind == Step::Kind::UnicodeUp);
        break;
    }
    if (SendInput(1, &input, sizeof(INPUT)) != 1) return false;
    held_.takeIn(step);
    return true;
}

}  // namespace murmex
