#pragma once
// Integers read from text as the class library's Parse reads them: blanks around, an optional
// sign, decimal digits.

#include <cstdint>
#include <string_view>

namespace Game
{
// FormatException for any other text, OverflowException outside [min, max].
int64_t ParseIntegerText(std::string_view text, int64_t min, int64_t max);
// The same reading without exceptions: false (and *value 0) for any text Parse refuses.
bool TryParseIntegerText(std::string_view text, int64_t min, int64_t max, int64_t* value);
}
