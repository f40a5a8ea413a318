// The window with the focus on Windows: the foreground window, which is
// always a top-level one.
#pragma once

#include <memory>
#include <string>

#include "core/ports.h"

namespace murmex {

class Win32FocusedWindow final : public FocusedWindow {
public:
    // Always succeeds; the display name is for the X11 back end and ignored.
    static std::unique_ptr<Win32FocusedWindow> open(const char* display, std::string* error);

    std::optional<std::uint64_t> topLevel() override;
};

}  // namespace murmex
