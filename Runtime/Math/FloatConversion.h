#pragma once
// Scalar helpers shared by the math types. The math headers call the compiler builtins that
// <cmath>'s float overloads wrap (std::sqrt(float) is __builtin_sqrtf), so that every file using
// a vector does not parse <cmath>; a file calling the math functions itself includes it.

#include <climits>
#include <cstdint>
#include <cstring>

const float kPI = 3.14159265358979323846f;
const float kDeg2Rad = kPI / 180.0f;
const float kRad2Deg = 180.0f / kPI;

inline float Abs(float v) { return v < 0.0f ? -v : v; }

inline bool CompareApproximately(float a, float b, float epsilon = 0.000001f) { return Abs(a - b) <= epsilon; }

inline bool IsFinite(float v) { return __builtin_isfinite(v); }

inline float Sqr(float v) { return v * v; }

inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Truncated toward zero, saturated at the int range; NaN gives 0 (no undefined conversion).
inline int TruncateToIntSaturated(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483648.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return int(v);
}

// The 32-bit pattern of a float and back.
inline uint32_t FloatBits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
inline float FloatFromBits(uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
