// Numbers as the program reads them from texts the user typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/ports.h"

namespace murmex {

// True when the whole text, apart from blanks before and after, reads as one
// number in the given format: an optional sign, digits with at most one decimal
// separator, and an optional exponent. An empty or blank text fails.
bool isNumeric(std::string_view text, const NumberFormat& format);

// The number a text holds when it passes the numeric test, read in that same
// format ("2,5" is 2.5 where the comma is the decimal separator); nullopt for
// any other text.
std::optional<double> numberFromText(std::string_view text, const NumberFormat& format);

// A whole number within 16 bits; nullopt outside -32768 to 32767 (or NaN).
std::optional<std::int16_t> toInt16(double whole);

// The number the text begins with, read with the period as the decimal point
// whatever the user's format. Blanks, tabs and line feeds are skipped wherever
// they stand; reading stops at the first character that cannot continue the
// number; 0 when the text begins with no number.
double leadingNumber(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double value);

}  // namespace murmex
