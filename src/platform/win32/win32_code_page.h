// A Windows code page for the quick-save file: by default the system's ANSI
// code page, the one Notepad and every 8-bit program on the machine use.
#pragma once

#include "core/quicksave.h"

namespace murmex {

class Win32CodePage final : public CodePage {
public:
    // The system's ANSI code page (GetACP).
    Win32CodePage();
    explicit Win32CodePage(unsigned codePage) : codePage_(codePage) {}

    unsigned number() const { return codePage_; }
    // nullopt when a character has no exact form in the code page (no
    // best-fit stand-ins) or the text is not valid UTF-8.
    std::optional<std::string> fromUtf8(std::string_view utf8) const override;
    // Bytes that the code page leaves undefined come back as Windows decodes
    // them; this never fails.
    std::string toUtf8(std::string_view bytes) const override;

private:
    unsigned codePage_;
};

}  // namespace murmex
