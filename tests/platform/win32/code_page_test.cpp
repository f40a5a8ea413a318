#include "platform/win32/win32_code_page.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "core/quicksave.h"

namespace murmex {
namespace {

TEST(Win32CodePageTest, TheDefaultIsTheSystemsAnsiCodePage) {
    EXPECT_EQ(Win32CodePage().number(), GetACP());
}

// The program's own Windows-1252 (used where there is no ANSI code page) must
// read and write every byte as Windows itself does, or a file moved between
// the systems changes.
TEST(Win32CodePageTest, Windows1252AgreesWithTheProgramsOwnTableOnEveryByte) {
    const Win32CodePage windows(1252);
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = windows.toUtf8(byte);
        EXPECT_EQ(utf8, windows1252().toUtf8(byte)) << "byte " << b;
        EXPECT_EQ(windows.fromUtf8(utf8), std::optional<std::string>(byte)) << "byte " << b;
        EXPECT_EQ(windows1252().fromUtf8(utf8), std::optional<std::string>(byte)) << "byte " << b;
    }
}

TEST(Win32CodePageTest, TextIsWrittenOnlyWhenEveryCharacterHasItsExactForm) {
    const struct {
        unsigned codePage;
        const char* utf8;
        std::optional<std::string> bytes;
    } cases[] = {
        {1252, "caf\u00E9 \u20AC", std::string("caf\xE9 \x80")},
        {1252, "\u0101", std::nullopt},  // best fit would make it "a"
        {1252, "\u65E5", std::nullopt},
        {1252, "\xFF", std::nullopt},  // not UTF-8
        {1252, "", std::string()},
        {1251, "\u041F\u0440\u0438\u0432\u0435\u0442", std::string("\xCF\xF0\xE8\xE2\xE5\xF2")},
        {1251, "caf\u00E9", std::nullopt},
        {932, "\u65E5\u672C", std::string("\x93\xFA\x96\x7B")},
        {CP_UTF8, "\U0001F600", std::string("\xF0\x9F\x98\x80")},
    };
    for (const auto& c : cases) {
        const Win32CodePage page(c.codePage);
        EXPECT_EQ(page.fromUtf8(c.utf8), c.bytes) << c.codePage << " " << c.utf8;
        if (c.bytes) {
            EXPECT_EQ(page.toUtf8(*c.bytes), c.utf8) << c.codePage;
        }
    }
}

TEST(Win32CodePageTest, AQuickSaveFileInTheAnsiCodePageComesBackWhole) {
    const Win32CodePage cyrillic(1251);
    const std::vector<std::string> fits = {"\u041F\u0440\u0438\u0432\u0435\u0442", "glow1:hi"};
    const std::string bytes = encodeQuickSave(fits, cyrillic);
    EXPECT_EQ(bytes, "\xCF\xF0\xE8\xE2\xE5\xF2\r\nglow1:hi\r\n");
    EXPECT_EQ(decodeQuickSave(bytes, cyrillic), fits);

    // One message that the code page cannot hold: the whole file goes UTF-8.
    const std::vector<std::string> mixed = {"\u041F\u0440\u0438", "caf\u00E9"};
    const std::string utf8 = encodeQuickSave(mixed, cyrillic);
    EXPECT_EQ(utf8, "\u041F\u0440\u0438\r\ncaf\u00E9\r\n");
    EXPECT_EQ(decodeQuickSave(utf8, cyrillic), mixed);
}

}  // namespace
}  // namespace murmex
