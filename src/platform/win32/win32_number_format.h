// The user's number format from the regional settings of Windows.
#pragma once

#include "core/ports.h"

namespace murmex {

// Decimal separator and signs as the user set them; Windows has no setting
// for the exponent letter, which stays "e".
NumberFormat win32NumberFormat();

}  // namespace murmex
