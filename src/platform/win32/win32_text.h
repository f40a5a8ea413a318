// UTF-8 <-> UTF-16 at the boundary to the Win32 API.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace murmex::win32 {

// nullopt when the bytes are not well-formed UTF-8.
std::optional<std::wstring> wideFromUtf8(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string utf8FromWide(std::wstring_view wide);

}  // namespace murmex::win32
