#pragma once
// Integers read from text as the class library's Parse reads them: blanks around, an optional
// sign, decimal digits.

#include <cstdint>
#include <string_view>

namespace Game
{
// FormatException for any other text, OverflowException outside [min, max].
int64_t ParseIntegerText(std::string_view text, int64_t min, int64_t max);
}
