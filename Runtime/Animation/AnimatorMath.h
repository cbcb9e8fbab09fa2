#pragma once
// Conversions between the engine's vectors and the evaluator's float4 and the small helpers the
// animator's sources share.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/arkimo/math/Float4.h"

#include <cmath>

namespace animatormath
{
inline Vector3f V(const math::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Quaternionf Q(const math::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

inline math::float4 F(const Vector3f& v, float w = 0.0f)
{
    return math::float4(v.x, v.y, v.z, w);
}

inline math::float4 F(const Quaternionf& q)
{
    return math::float4(q.x, q.y, q.z, q.w);
}

// Unit length, or the identity for a rotation too short or not finite.
inline Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length > 1e-6f && std::isfinite(length) ? q / length : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

inline Vector3f Mul(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

// Immediate destruction off for a scope, the previous setting restored after.
struct DeferDestruction
{
    bool previous = GetDisableImmediateDestruction();
    DeferDestruction() { SetDisableImmediateDestruction(true); }
    ~DeferDestruction() { SetDisableImmediateDestruction(previous); }
    DeferDestruction(const DeferDestruction&) = delete;
    DeferDestruction& operator=(const DeferDestruction&) = delete;
};
}
