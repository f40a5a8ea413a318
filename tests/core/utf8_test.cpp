#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace murmex {
namespace {

using namespace std::string_literals;

constexpr char32_t kBad = 0xFFFD;

// What each reader makes of the same bytes: the key strings' code points and
// the quick-save file's verdict.
TEST(Utf8Test, DecodesWellFormedSequencesAndReplacesEveryByteOfTheRest) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string codePoints;
        bool valid;
    };
    const Case cases[] = {
        {"empty", "", U"", true},
        {"ASCII with NUL", "a\0b"s, U"a\0b"s, true},
        {"one to four bytes", "caf\u00E9 \u20AC\U0001D11E", U"caf\u00E9 \u20AC\U0001D11E", true},
        {"last before the surrogates", "\xED\x9F\xBF", U"\uD7FF", true},
        {"first after the surrogates", "\xEE\x80\x80", U"\uE000", true},
        {"U+FFFD itself", "\xEF\xBF\xBD", {kBad}, true},
        {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
        {"lone continuation", "\x80", {kBad}, false},
        {"a byte never in UTF-8", "\xE2\x82\xAC\xFF", {U'\u20AC', kBad}, false},
        {"overlong slash", "\xC0\xAF", {kBad, kBad}, false},
        {"overlong with C1", "\xC1\xBF", {kBad, kBad}, false},
        {"overlong three bytes", "\xE0\x80\xAF", {kBad, kBad, kBad}, false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {kBad, kBad, kBad, kBad}, false},
        {"surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}, false},
        {"last surrogate", "\xED\xBF\xBF", {kBad, kBad, kBad}, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}, false},
        {"above U+10FFFF from its first byte", "\xF5\x80\x80\x80", {kBad, kBad, kBad, kBad}, false},
        {"cut short after the first byte", "a\xC3", {U'a', kBad}, false},
        {"cut short at the end", "a\xE2\x82", {U'a', kBad, kBad}, false},
        {"four bytes cut short", "\xF0\x9D\x84", {kBad, kBad, kBad}, false},
        {"lead then ASCII", "\xC3(", {kBad, U'('}, false},
        {"1252 e acute", "caf\xE9", {U'c', U'a', U'f', kBad}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(decodeUtf8(c.bytes), c.codePoints);
        const std::string written = encodeUtf8(decodeUtf8(c.bytes));
        if (c.valid) {
            EXPECT_EQ(written, c.bytes) << "well-formed text is written back as it was";
        } else {
            EXPECT_TRUE(isValidUtf8(written)) << "what replaces bad bytes is itself well-formed";
        }
    }
}

TEST(Utf8Test, WritesU_FFFDForWhatHasNoUtf8Form) {
    for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}})
        EXPECT_EQ(encodeUtf8(std::u32string(1, c)), "\uFFFD") << std::hex << static_cast<unsigned>(c);
}

}  // namespace
}  // namespace murmex
