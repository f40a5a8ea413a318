#include "platform/win32/win32_number_format.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace murmex {
namespace {

// The user's value of a locale setting; the fallback when it is unset or empty.
std::string userSetting(LCTYPE setting, const char* fallback) {
    wchar_t value[LOCALE_NAME_MAX_LENGTH] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, setting, value, LOCALE_NAME_MAX_LENGTH);
    if (length <= 1) return fallback;
    return win32::utf8FromWide(std::wstring_view(value, static_cast<std::size_t>(length - 1)));
}

}  // namespace

NumberFormat win32NumberFormat() {
    NumberFormat format;
    format.decimalSeparator = userSetting(LOCALE_SDECIMAL, ".");
    // Most locales leave the positive sign empty ("no sign shown"); a typed
    // "+" is still a sign.
    format.plusSign = userSetting(LOCALE_SPOSITIVESIGN, "+");
    format.minusSign = userSetting(LOCALE_SNEGATIVESIGN, "-");
    return format;
}

}  // namespace murmex
