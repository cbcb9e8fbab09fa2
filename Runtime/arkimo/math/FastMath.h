#pragma once
// The evaluator's fast approximations of the trigonometric functions, with their fixed constants.

#include <cmath>

namespace math
{
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.57079633f;

// atan2 from the ratio r of the smaller to the larger magnitude, r(0.97056276 − 0.18951416 r²):
// within about 0.0055 rad.
inline float fastAtan2(float y, float x)
{
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float hi = ax > ay ? ax : ay;
    const float r = (ax < ay ? ax : ay) / (hi > 1.1754944e-38f ? hi : 1.1754944e-38f);
    float a = r * (0.97056276f - 0.18951416f * r * r);
    if (ay > ax)
        a = kHalfPi - a;
    if (x < 0.0f)
        a = kPi - a;
    return std::copysign(a, y);
}

// asin as sign(u)(1.57046 − √(1−|u|)(1.57046 − 0.202755|u| + 0.0472596u²)): within about 0.001.
inline float fastAsin(float u)
{
    const float au = std::fabs(u);
    const float a = 1.57046f - std::sqrt(1.0f - au) * (1.57046f - 0.202755f * au + 0.0472596f * u * u);
    return std::copysign(a, u);
}
inline float fastAcos(float u) { return kHalfPi - fastAsin(u); }

// The quarter-wave polynomial v(6.2831855 − 41.283184 v² + 76.035461 v⁴) on turns reduced to the
// nearest whole number, v = 0.25 − |r|.
inline float quarterWave(float turns)
{
    const float r = turns - std::floor(turns + 0.5f);
    const float v = 0.25f - std::fabs(r);
    const float v2 = v * v;
    return v * (6.2831855f - 41.283184f * v2 + 76.035461f * v2 * v2);
}
inline float fastCos(float angle) { return quarterWave(angle * 0.15915494f); }
inline float fastSin(float angle) { return quarterWave(angle * 0.15915494f - 0.25f); }
}
