#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace murmex {
namespace {

bool startsWith(std::string_view text, std::size_t pos, std::string_view what) {
    return !what.empty() && text.substr(pos, what.size()) == what;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Reads an optional sign at pos: the format's own signs and the ASCII ones.
void skipSign(std::string_view text, std::size_t& pos, const NumberFormat& format) {
    for (std::string_view sign : {std::string_view(format.minusSign), std::string_view(format.plusSign),
                                  std::string_view("-"), std::string_view("+")}) {
        if (startsWith(text, pos, sign)) {
            pos += sign.size();
            return;
        }
    }
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos;
}

}  // namespace

bool isNumeric(std::string_view text, const NumberFormat& format) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    text = text.substr(begin, end - begin);
    if (text.empty()) return false;

    std::size_t pos = 0;
    skipSign(text, pos, format);
    std::size_t afterInt = skipDigits(text, pos);
    std::size_t digits = afterInt - pos;
    pos = afterInt;
    if (startsWith(text, pos, format.decimalSeparator)) {
        pos += format.decimalSeparator.size();
        std::size_t afterFrac = skipDigits(text, pos);
        digits += afterFrac - pos;
        pos = afterFrac;
    }
    if (digits == 0) return false;
    if (pos == text.size()) return true;

    // Exponent: the letter, an optional sign, at least one digit.
    std::string_view letter = format.exponent.empty() ? std::string_view("e") : format.exponent;
    if (!equalsIgnoringAsciiCase(text.substr(pos, letter.size()), letter)) return false;
    pos += letter.size();
    skipSign(text, pos, format);
    std::size_t afterExp = skipDigits(text, pos);
    if (afterExp == pos) return false;
    return afterExp == text.size();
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
        // Too large or too small to hold: saturate the way strtod does.
        bool negative = number[0] == '-';
        std::size_t ePos = number.find('e');
        bool tiny = ePos != std::string::npos && number[ePos + 1] == '-';
        if (tiny) return negative ? -0.0 : 0.0;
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
