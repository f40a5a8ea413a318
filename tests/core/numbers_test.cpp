#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace murmex {
namespace {

const NumberFormat kEnUs{".", "+", "-", "e"};
const NumberFormat kDeDe{",", "+", "-", "e"};
// A decimal separator of more than one byte: U+066B, the Arabic one.
const NumberFormat kArabicSeparator{"\u066b", "+", "-", "e"};
// A format whose minus sign is not ASCII (as some locales have).
const NumberFormat kTypographicMinus{",", "+", "\u2212", "e"};

struct NumericCase {
    const char* text;
    bool enUs, deDe, arabic;
};

TEST(NumericTest, FollowsTheUsersFormat) {
    const NumericCase cases[] = {
        {"5", true, true, true},
        {"  5  ", true, true, true},
        {"2.5", true, false, false},
        {"2,5", false, true, false},
        {"-0.5", true, false, false},
        {"+3", true, true, true},
        {"-3", true, true, true},
        {".5", true, false, false},
        {",5", false, true, false},
        {"5.", true, false, false},
        {"1e3", true, true, true},
        {"1E-3", true, true, true},
        {"2.5e+1", true, false, false},
        {"2,5e1", false, true, false},
        {"", false, false, false},
        {"   ", false, false, false},
        {"abc", false, false, false},
        {"5a", false, false, false},
        {"1e", false, false, false},
        {"e5", false, false, false},
        {".", false, false, false},
        {"-", false, false, false},
        {"1.2.3", false, false, false},
        {"1,2,3", false, false, false},
        {"1 000", false, false, false},
        {"\t5", false, false, false},  // only blanks are trimmed
        {"--5", false, false, false},
        {"2\u066b5", false, false, true},
        {"\u066b5", false, false, true},
        {"-2\u066b5e1", false, false, true},
        {"1\u066b2\u066b3", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isNumeric(c.text, kEnUs), c.enUs) << "en_US: '" << c.text << "'";
        EXPECT_EQ(isNumeric(c.text, kDeDe), c.deDe) << "de_DE: '" << c.text << "'";
        EXPECT_EQ(isNumeric(c.text, kArabicSeparator), c.arabic) << "U+066B: '" << c.text << "'";
    }
}

TEST(NumericTest, AcceptsTheFormatsOwnMinusSignBesideTheAsciiOne) {
    EXPECT_TRUE(isNumeric("\u22122,5", kTypographicMinus));
    EXPECT_TRUE(isNumeric("-2,5", kTypographicMinus));
    EXPECT_FALSE(isNumeric("\u2212", kTypographicMinus));
}

TEST(LeadingNumberTest, ReadsTheNumberTheTextBeginsWith) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"5", 5},
        {"2.5", 2.5},
        {"2,5", 2},
        {"10.5", 10.5},
        {"  7", 7},
        {"1 2 3", 123},
        {"\t4\n2", 42},
        {"abc", 0},
        {"", 0},
        {"3abc", 3},
        {"-0.5", -0.5},
        {"+2", 2},
        {"1e3", 1000},
        {"1E-1", 0.1},
        {"1e", 1},
        {"1e+", 1},
        {"2.5.1", 2.5},
        {".5", 0.5},
        {"5.", 5},
        {"- 4", -4},
        {"1,000", 1},
        {"0x10", 0},
        {"1e400x", std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << "'" << c.text << "'";
}

TEST(LeadingNumberTest, SaturatesByTheMagnitudeNotTheExponentsSign) {
    const std::string many(400, '0');
    EXPECT_EQ(leadingNumber("1" + many + "e-1"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber("-1" + many + "e-1"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber("0." + many + "1e-5"), 0.0);
    EXPECT_EQ(leadingNumber("1e-400"), 0.0);
    EXPECT_EQ(leadingNumber("0." + many + "1e400"), 0.1);
}

TEST(NumberFromTextTest, ReadsTheNumberInTheUsersFormat) {
    const struct {
        const char* text;
        const NumberFormat* format;
        std::optional<double> value;
    } cases[] = {
        {"2.9", &kEnUs, 2.9},
        {"2,9", &kDeDe, 2.9},
        {"2.9", &kDeDe, std::nullopt},
        {" -0.5 ", &kEnUs, -0.5},
        {"\u22122,5", &kTypographicMinus, -2.5},
        {"1e3", &kEnUs, 1000.0},
        {"1,5E-1", &kDeDe, 0.15},
        {"abc", &kEnUs, std::nullopt},
        {"", &kEnUs, std::nullopt},
        {"3abc", &kEnUs, std::nullopt},
        {"-2\u066b5", &kArabicSeparator, -2.5},
    };
    for (const auto& c : cases) EXPECT_EQ(numberFromText(c.text, *c.format), c.value) << c.text;
}

TEST(ToInt16Test, KeepsTheSixteenBitRange) {
    EXPECT_EQ(toInt16(-32768), -32768);
    EXPECT_EQ(toInt16(32767), 32767);
    EXPECT_EQ(toInt16(32768), std::nullopt);
    EXPECT_EQ(toInt16(-32769), std::nullopt);
    EXPECT_EQ(toInt16(std::nan("")), std::nullopt);
    EXPECT_EQ(toInt16(std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(RoundHalfEvenTest, RoundsHalvesToTheEvenNeighbour) {
    const struct {
        double in, out;
    } cases[] = {
        {1.5, 2}, {2.5, 2}, {3.5, 4},     {0.5, 0},       {-0.5, -0.0},   {-1.5, -2}, {-2.5, -2},
        {2.4, 2}, {2.6, 3}, {2500, 2500}, {2499.5, 2500}, {2500.5, 2500}, {-2.6, -3},
    };
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isinf(roundHalfEven(std::numeric_limits<double>::infinity())));
}

}  // namespace
}  // namespace murmex
