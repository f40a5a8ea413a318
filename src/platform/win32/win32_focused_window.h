// The window with the focus on Windows: the foreground window, which is
// always a top-level one (an owned window, such as a dialog of the game,
// stands for its top-level owner). A window of the same program has the same
// window class and runs the same executable.
#pragma once

#include <memory>
#include <string>

#include "core/ports.h"

namespace murmex {

class Win32FocusedWindow final : public FocusedWindow {
public:
    // Always succeeds; the display name is for the X11 back end and ignored.
    static std::unique_ptr<Win32FocusedWindow> open(const char* display, std::string* error);

    // No foreground window (for a moment while windows switch, or on a
    // locked desktop) is no window. Windows has no keyboard grab of another
    // program: input it refuses makes the key output fail instead.
    FocusLook look() override;
    // A followed window is gone once it is no window, or its handle has gone
    // to a window of another thread.
    void follow(std::optional<std::uint64_t> window) override;
    bool followedGone() override;

private:
    std::uint64_t followed_ = 0;
    unsigned long followedThread_ = 0;
};

}  // namespace murmex
