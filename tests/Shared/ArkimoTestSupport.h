#pragma once
// Small helpers of the evaluator's tests: rotations from an axis and an angle, lane-wise float4
// and rigid-transform comparison, a float's bits.

#include "Runtime/arkimo/math/Xform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace korvotest
{
// The rotation of angle radians about the unit axis (x, y, z), with the library's sine and cosine.
inline math::float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(0.5f * angle);
    return math::float4(x * s, y * s, z * s, std::cos(0.5f * angle));
}

inline void ExpectVec(const math::float4& v, const math::float4& e, float eps, const char* what = "")
{
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(v[i], e[i], eps) << what << " lane " << i;
}

// A rigid transform against the expected one: translation, then rotation up to its sign.
inline void ExpectX(const math::trsX& x, const math::trsX& e, float eps, const char* what = "")
{
    ExpectVec(x.t, e.t, eps, what);
    ExpectVec(math::quatAlign(e.q, x.q), e.q, eps, what);
}

inline uint32_t FloatBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
}
