// Numbers as the program reads them from texts the user typed.
#pragma once

#include <string_view>

#include "core/ports.h"

namespace murmex {

// True when the whole text, apart from blanks before and after, reads as one
// number in the given format: an optional sign, digits with at most one decimal
// separator, and an optional exponent. An empty or blank text fails.
bool isNumeric(std::string_view text, const NumberFormat& format);

// The number the text begins with, read with the period as the decimal point
// whatever the user's format. Blanks, tabs and line feeds are skipped wherever
// they stand; reading stops at the first character that cannot continue the
// number; 0 when the text begins with no number.
double leadingNumber(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double value);

}  // namespace murmex
