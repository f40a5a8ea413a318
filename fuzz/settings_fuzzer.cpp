// Reads arbitrary bytes as a stored "Delay" and "Way" and as a number the user
// typed, in four number formats. Stops at the first text whose number differs
// from the C library's reading of it, whose setting falls outside what the
// number allows, or that crashes or trips a sanitizer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/numbers.h"
#include "core/ports.h"
#include "settings/settings.h"

using namespace murmex;

namespace {

const NumberFormat kPeriod{".", "+", "-", "e"};
const NumberFormat kFormats[] = {
    kPeriod,
    {",", "+", "-", "e"},
    {"\u066b", "+", "-", "e"},  // the Arabic decimal separator
    {",", "+", "\u2212", "e"},  // a minus sign that is not ASCII
};

void check(bool ok, const char* what, std::string_view input) {
    if (ok) return;
    std::fprintf(stderr, "%s for input of %zu bytes\n", what, input.size());
    std::abort();
}

// The C library's reading of a number in the period format: strtod in the C
// locale, which the fuzzer never leaves.
double strtodOf(std::string_view text) {
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

std::string_view trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
}

// A text of the period format as it is written in `format`.
std::string respelled(std::string_view text, const NumberFormat& format) {
    std::string out;
    for (char c : text) {
        if (c == '.')
            out += format.decimalSeparator;
        else if (c == '-')
            out += format.minusSign;
        else if (c == '+')
            out += format.plusSign;
        else if (c == 'e' || c == 'E')
            out += format.exponent;
        else
            out += c;
    }
    return out;
}

// What leadingNumber reads, as strtod sees it: the blanks it skips taken out,
// and cut where a character could not continue any number (strtod alone would
// go on into "inf", "nan" or hexadecimal).
std::string numberStart(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (std::string_view("0123456789+-.eE").find(c) == std::string_view::npos) break;
        out += c;
    }
    return out;
}

bool inInt16(double whole) {
    return whole >= -32768.0 && whole <= 32767.0;
}

void checkSettings(std::string_view text, const NumberFormat& format, std::string_view input) {
    const std::optional<double> number = numberFromText(text, format);
    check(number.has_value() == isNumeric(text, format), "the numeric test and the number disagree", input);

    const std::optional<std::int16_t> delay = delayFromStoredText(text, format);
    const std::optional<std::int16_t> way = wayFromStoredText(text, format);
    if (!number) {
        check(!delay && !way, "a setting from a text that is not a number", input);
        return;
    }
    const double v = *number;
    check(!std::isnan(v), "a number that is NaN", input);
    // "Delay": the number floored, if that fits in 16 bits.
    if (delay)
        check(*delay <= v && v < *delay + 1.0, "a delay that is not the number floored", input);
    else
        check(!inInt16(std::floor(v)), "no delay from a number that has one", input);
    // "Way": the number rounded, halves to even, if that fits in 16 bits.
    const double rounded = std::nearbyint(v);
    check(way == (inInt16(rounded) ? std::optional<std::int16_t>(static_cast<std::int16_t>(rounded))
                                   : std::nullopt),
          "a way that is not the number rounded halves to even", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    for (const NumberFormat& format : kFormats) checkSettings(input, format, input);

    // A number of the period format holds the C library's value, and the same
    // value when it is written in each of the other formats.
    if (const std::optional<double> number = numberFromText(input, kPeriod)) {
        check(*number == strtodOf(trimmed(input)), "a number the C library reads otherwise", input);
        for (const NumberFormat& format : kFormats)
            check(numberFromText(respelled(input, format), format) == number,
                  "a number that changes with its format", input);
    }

    const double leading = leadingNumber(input);
    check(leading == strtodOf(numberStart(input)), "a leading number the C library reads otherwise", input);
    check(roundHalfEven(leading) == std::nearbyint(leading), "rounding that is not halves to even", input);
    return 0;
}
