#include "platform/win32/win32_number_format.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace murmex {
namespace {

// Sets a regional setting of the user for the test's duration.
class UserLocaleSetting {
public:
    UserLocaleSetting(LCTYPE type, const wchar_t* value) : type_(type) {
        wchar_t old[LOCALE_NAME_MAX_LENGTH] = {};
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, old, LOCALE_NAME_MAX_LENGTH);
        old_ = old;
        ok_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, type, value) != 0;
    }
    ~UserLocaleSetting() { SetLocaleInfoW(LOCALE_USER_DEFAULT, type_, old_.c_str()); }
    bool ok() const { return ok_; }

private:
    LCTYPE type_;
    std::wstring old_;
    bool ok_ = false;
};

TEST(Win32NumberFormatTest, FollowsTheUsersRegionalSettings) {
    const NumberFormat plain = win32NumberFormat();
    EXPECT_EQ(plain.decimalSeparator, ".");
    EXPECT_EQ(plain.minusSign, "-");
    EXPECT_EQ(plain.plusSign, "+");
    EXPECT_EQ(plain.exponent, "e");
    {
        UserLocaleSetting comma(LOCALE_SDECIMAL, L",");
        UserLocaleSetting minus(LOCALE_SNEGATIVESIGN, L"\u2212");
        ASSERT_TRUE(comma.ok() && minus.ok());
        const NumberFormat changed = win32NumberFormat();
        EXPECT_EQ(changed.decimalSeparator, ",");
        EXPECT_EQ(changed.minusSign, "\u2212");
    }
    EXPECT_EQ(win32NumberFormat().decimalSeparator, ".");
}

}  // namespace
}  // namespace murmex
