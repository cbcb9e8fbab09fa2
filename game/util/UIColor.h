#pragma once
// The static UI colour palette.

#include "Runtime/ScriptApi/Math/Color.h"

#include <cstdint>

namespace Game
{
class UIColor
{
public:
    static constexpr int32_t kCount = 12;
    // Entry i of the palette (0 <= i < kCount; IndexOutOfRangeException otherwise).
    static ReravUveruv::Color Get(int32_t index);
};
}
