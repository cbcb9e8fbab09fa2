#pragma once
// Clamping of the presentation's fractions: NaN (from a zero range or a bad field) counts as 0, so
// positions and strengths stay finite.

#include <algorithm>
#include <cmath>

namespace Game
{
inline float Clamp01OrZero(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }
}
