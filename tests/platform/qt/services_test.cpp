#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "platform/qt/clock.h"
#include "platform/qt/number_format.h"
#include "platform/qt/random_source.h"

namespace murmex {
namespace {

// ---------------------------------------------------------------------------
// Clock

TEST(QtClockTest, NeverGoesBackAndAllClocksAgree) {
    QtClock first;
    QtClock second;
    std::int64_t last = first.nowMs();
    for (int i = 0; i < 10000; ++i) {
        const std::int64_t now = (i % 2 ? first : second).nowMs();
        ASSERT_GE(now, last);
        last = now;
    }
}

// ---------------------------------------------------------------------------
// Random source

TEST(UnitFloatTest, MapsTheBitsOntoZeroToJustBelowOne) {
    struct Case {
        std::uint32_t bits;
        float expected;
    };
    const Case cases[] = {
        {0x00000000u, 0.0f},
        {0x000000FFu, 0.0f},  // the low 8 bits do not count
        {0x80000000u, 0.5f},
        {0xFFFFFFFFu, 1.0f - 1.0f / 16777216.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(unitFloat(c.bits), c.expected) << std::hex << c.bits;
    EXPECT_LT(unitFloat(0xFFFFFFFFu), 1.0f);
}

TEST(QtRandomSourceTest, DrawsSpreadOverZeroToOneWithoutReachingOne) {
    QtRandomSource random;
    constexpr int kDraws = 100000;
    float low = 1.0f;
    float high = 0.0f;
    double sum = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        const float r = random.next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        low = std::min(low, r);
        high = std::max(high, r);
        sum += r;
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);  // more than 10 standard deviations
}

std::vector<float> draws(RandomSource& random, int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(random.next());
    return out;
}

TEST(QtRandomSourceTest, ReseedingAtAClockReadingFixesTheDraws) {
    std::int64_t reading = 1'700'000'000'123'456'789;
    QtRandomSource random([&] { return reading; });
    random.reseedFromClock();
    const std::vector<float> first = draws(random, 16);
    random.reseedFromClock();
    EXPECT_EQ(draws(random, 16), first) << "same reading, same draws";

    // A nanosecond later, or the same low half with another high half.
    for (std::int64_t other : {reading + 1, reading + (std::int64_t{1} << 32)}) {
        reading = other;
        random.reseedFromClock();
        EXPECT_NE(draws(random, 16), first) << other;
    }
}

TEST(QtRandomSourceTest, ReadsTheClockAtEveryReseed) {
    int readings = 0;
    QtRandomSource random([&] { return std::int64_t{++readings}; });
    const int afterConstruction = readings;
    random.reseedFromClock();
    random.reseedFromClock();
    EXPECT_EQ(readings, afterConstruction + 2);
}

// ---------------------------------------------------------------------------
// Number format

struct LocaleCase {
    const char* locale;
    const char* decimalSeparator;
    const char* minusSign;
    const char* plusSign;
    const char* exponent;
    std::vector<const char*> numeric;
    std::vector<const char*> notNumeric;
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.locale;
}

class NumberFormatTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(NumberFormatTest, ReadsTheLocaleAndDrivesTheNumericTest) {
    const LocaleCase& c = GetParam();
    const NumberFormat format = qtNumberFormat(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(format.decimalSeparator, c.decimalSeparator);
    EXPECT_EQ(format.minusSign, c.minusSign);
    EXPECT_EQ(format.plusSign, c.plusSign);
    EXPECT_EQ(format.exponent, c.exponent);
    for (const char* text : c.numeric) EXPECT_TRUE(isNumeric(text, format)) << text;
    for (const char* text : c.notNumeric) EXPECT_FALSE(isNumeric(text, format)) << text;
}

INSTANTIATE_TEST_SUITE_P(
    QtNumberFormat, NumberFormatTest,
    ::testing::Values(LocaleCase{"en_US", ".", "-", "+", "e", {"2.5", "-2.5", "+1e3", "2.5E-1"}, {"2,5"}},
                      LocaleCase{"de_DE", ",", "-", "+", "e", {"2,5", "-2,5", "1,5e2"}, {"2.5"}},
                      LocaleCase{"fr_FR", ",", "-", "+", "e", {"2,5", "10"}, {"2.5"}},
                      // A minus sign outside ASCII: U+2212, three bytes in UTF-8.
                      LocaleCase{"sv_SE", ",", "\u2212", "+", "\u00d710^", {"\u22122,5", "-2,5"}, {"2.5"}}),
    [](const auto& param) {
        std::string name = param.param.locale;
        std::replace(name.begin(), name.end(), '_', 'X');
        return name;
    });

TEST(QtNumberFormatTest, TheRateIsReadWithAPeriodWhateverTheFormat) {
    // "2,5" passes the numeric test for a German user but is worth 2.
    EXPECT_TRUE(isNumeric("2,5", qtNumberFormat(QLocale(QLocale::German, QLocale::Germany))));
    EXPECT_EQ(leadingNumber("2,5"), 2.0);
}

}  // namespace
}  // namespace murmex
