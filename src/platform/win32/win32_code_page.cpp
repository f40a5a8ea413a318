#include "platform/win32/win32_code_page.h"

#include <windows.h>

#include <climits>

#include "platform/win32/win32_text.h"

namespace murmex {
namespace {

std::wstring decode(unsigned codePage, std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return std::wstring();
    const int length = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), units);
    return wide;
}

}  // namespace

Win32CodePage::Win32CodePage() : codePage_(GetACP()) {}

std::optional<std::string> Win32CodePage::fromUtf8(std::string_view utf8) const {
    const std::optional<std::wstring> wide = win32::wideFromUtf8(utf8);
    if (!wide) return std::nullopt;
    if (wide->empty()) return std::string();
    if (wide->size() > INT_MAX / 4) return std::nullopt;
    const int length = static_cast<int>(wide->size());
    // WC_NO_BEST_FIT_CHARS keeps "ā" from turning into "a"; the UTF-8 and
    // UTF-7 code pages take neither the flag nor a default character.
    const bool unicodePage = codePage_ == CP_UTF8 || codePage_ == CP_UTF7;
    const DWORD flags = unicodePage ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = unicodePage ? nullptr : &usedDefault;
    const int bytes =
        WideCharToMultiByte(codePage_, flags, wide->data(), length, nullptr, 0, nullptr, usedDefaultOut);
    if (bytes <= 0 || usedDefault) return std::nullopt;
    std::string encoded(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(codePage_, flags, wide->data(), length, encoded.data(), bytes, nullptr,
                        usedDefaultOut);
    if (usedDefault) return std::nullopt;
    // A character can still come back as another (some code pages map
    // several characters to one byte); only an exact round trip counts.
    if (decode(codePage_, encoded) != *wide) return std::nullopt;
    return encoded;
}

std::string Win32CodePage::toUtf8(std::string_view bytes) const {
    return win32::utf8FromWide(decode(codePage_, bytes));
}

}  // namespace murmex
