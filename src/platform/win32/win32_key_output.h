// Key output on Windows: SendInput, one key event per call, over the layout
// of the window the user is typing into.
#pragma once

#include <memory>
#include <string>

#include "core/held_keys.h"
#include "core/keys.h"

namespace murmex {

class Win32KeyOutput final : public KeyOutput {
public:
    // Windows needs nothing opened: this always succeeds. The display name is
    // there for the X11 back end's sake and ignored.
    static std::unique_ptr<Win32KeyOutput> open(const char* display, std::string* error);
    Win32KeyOutput() = default;
    // Lets go of any key still down.
    ~Win32KeyOutput() override;
    Win32KeyOutput(const Win32KeyOutput&) = delete;
    Win32KeyOutput& operator=(const Win32KeyOutput&) = delete;

    // The layout of the foreground window's thread.
    std::unique_ptr<KeyboardLayout> readLayout() override;
    // Caps Lock as the foreground window sees it, and the Shift, Ctrl and Alt
    // keys held down right now.
    LiveKeyboard liveState() override;
    // False when Windows refused the event (SendInput sent nothing: input to
    // the foreground window is blocked, as it is for a program running with
    // higher rights), and for spare-key steps, which Windows never needs.
    bool send(const Step& step) override;

private:
    HeldKeys held_;  // the keys and characters down
};

}  // namespace murmex
