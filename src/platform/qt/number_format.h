// The user's number format, read from a QLocale.
#pragma once

#include "core/ports.h"

class QLocale;

namespace murmex {

// The locale's decimal separator, plus and minus signs and exponent (in lower
// case), as UTF-8.
NumberFormat qtNumberFormat(const QLocale& locale);

// The format of the user's system locale (LC_ALL, LC_NUMERIC or LANG on Unix;
// the regional settings on Windows).
NumberFormat systemNumberFormat();

}  // namespace murmex
