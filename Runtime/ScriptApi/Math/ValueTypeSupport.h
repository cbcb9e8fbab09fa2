#pragma once
// Conventions shared by the script value types: the component hash (a float's bits read as a signed
// integer), component equality for Equals (equal, or both NaN, so +0 equals -0) and the tolerance of
// the vector == operators. std::isnan(float) is the builtin called here: the value types' headers
// need not parse <cmath>.

#include <cstdint>
#include <cstring>

namespace ReravUveruv
{
inline int32_t ComponentHash(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

inline bool ComponentEquals(float a, float b)
{
    return a == b || (__builtin_isnan(a) && __builtin_isnan(b));
}

// 1e-5 squared in single precision (bits 0x2EDBE6FE).
const float kVectorEqualitySqrTolerance = 9.99999944e-11f;

// Deg2Rad (bits 0x3C8EFA35) and Rad2Deg (bits 0x42652EE1).
const float kScriptDeg2Rad = 0.0174532924f;
const float kScriptRad2Deg = 57.29578f;
}
