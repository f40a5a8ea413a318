#include "core/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace murmex {
namespace {

bool startsWith(std::string_view text, std::size_t pos, std::string_view what) {
    return !what.empty() && text.substr(pos, what.size()) == what;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Reads an optional sign at pos, the format's own signs before the ASCII
// ones, and writes it in ASCII to `plain`.
void takeSign(std::string_view text, std::size_t& pos, const NumberFormat& format, std::string& plain) {
    const struct {
        std::string_view sign;
        char ascii;
    } signs[] = {{format.minusSign, '-'}, {format.plusSign, '+'}, {"-", '-'}, {"+", '+'}};
    for (const auto& s : signs) {
        if (startsWith(text, pos, s.sign)) {
            pos += s.sign.size();
            plain += s.ascii;
            return;
        }
    }
}

std::size_t takeDigits(std::string_view text, std::size_t pos, std::string& plain) {
    while (pos < text.size() && isDigit(text[pos])) plain += text[pos++];
    return pos;
}

// Checks that the text, blanks around it aside, is one number in the format,
// and spells it again with ASCII signs, a period and 'e'.
std::optional<std::string> plainNumber(std::string_view text, const NumberFormat& format) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    text = text.substr(begin, end - begin);
    if (text.empty()) return std::nullopt;

    std::string plain;
    std::size_t pos = 0;
    takeSign(text, pos, format, plain);
    std::size_t afterInt = takeDigits(text, pos, plain);
    std::size_t digits = afterInt - pos;
    pos = afterInt;
    if (startsWith(text, pos, format.decimalSeparator)) {
        pos += format.decimalSeparator.size();
        plain += '.';
        std::size_t afterFrac = takeDigits(text, pos, plain);
        digits += afterFrac - pos;
        pos = afterFrac;
    }
    if (digits == 0) return std::nullopt;
    if (pos == text.size()) return plain;

    // Exponent: the letter, an optional sign, at least one digit.
    std::string_view letter = format.exponent.empty() ? std::string_view("e") : format.exponent;
    if (!equalsIgnoringAsciiCase(text.substr(pos, letter.size()), letter)) return std::nullopt;
    pos += letter.size();
    plain += 'e';
    takeSign(text, pos, format, plain);
    std::size_t afterExp = takeDigits(text, pos, plain);
    if (afterExp == pos || afterExp != text.size()) return std::nullopt;
    return plain;
}

}  // namespace

bool isNumeric(std::string_view text, const NumberFormat& format) {
    return plainNumber(text, format).has_value();
}

std::optional<double> numberFromText(std::string_view text, const NumberFormat& format) {
    std::optional<std::string> plain = plainNumber(text, format);
    if (!plain) return std::nullopt;
    return leadingNumber(*plain);
}

std::optional<std::int16_t> toInt16(double whole) {
    // NaN and the infinities fail here too.
    if (!(whole >= -32768.0 && whole <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

double leadingNumber(std::string_view text) {
    // Gather the number's characters, dropping the white space that may stand
    // anywhere in it, then convert without regard to the C locale.
    std::string number;
    bool seenDigit = false;
    bool seenPoint = false;
    enum class Part { Sign, Mantissa, ExponentSign, Exponent } part = Part::Sign;
    std::size_t mantissaEnd = 0;  // length of `number` holding a complete mantissa
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (part == Part::Sign) {
            part = Part::Mantissa;
            if (c == '+' || c == '-') {
                number += c;
                continue;
            }
        }
        if (part == Part::Mantissa) {
            if (isDigit(c)) {
                number += c;
                seenDigit = true;
                mantissaEnd = number.size();
                continue;
            }
            if (c == '.' && !seenPoint) {
                number += c;
                seenPoint = true;
                continue;
            }
            if ((c == 'e' || c == 'E') && seenDigit) {
                number += 'e';
                part = Part::ExponentSign;
                continue;
            }
            break;
        }
        if (part == Part::ExponentSign) {
            part = Part::Exponent;
            if (c == '+' || c == '-') {
                number += c;
                continue;
            }
        }
        if (isDigit(c)) {
            number += c;
            mantissaEnd = number.size();
            continue;
        }
        break;
    }
    if (!seenDigit) return 0.0;
    number.resize(mantissaEnd);  // an exponent letter or sign with no digits is dropped

    const char* first = number.data();
    if (*first == '+') ++first;
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(first, number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small to hold: saturate the way strtod does, judging
        // by the power of ten of the first significant digit.
        const bool negative = number[0] == '-';
        const std::size_t ePos = std::min(number.find('e'), number.size());
        const std::string_view mantissa(number.data(), ePos);
        long exponent = 0;
        if (ePos < number.size()) {
            std::string_view digits(number.data() + ePos + 1, number.size() - ePos - 1);
            const bool negativeExponent = digits[0] == '-';
            if (digits[0] == '-' || digits[0] == '+') digits.remove_prefix(1);
            for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 100'000'000L);
            if (negativeExponent) exponent = -exponent;
        }
        const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
        const std::size_t lead = std::min(mantissa.find_first_of("123456789"), mantissa.size());
        const long magnitude =
            lead < point ? static_cast<long>(point - lead) - 1 : -static_cast<long>(lead - point);
        if (magnitude + exponent < 0) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return value;
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    double lower = std::floor(value);
    double diff = value - lower;
    if (diff > 0.5) return lower + 1.0;
    if (diff < 0.5) return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace murmex
