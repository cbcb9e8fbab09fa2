#pragma once
// The script math value types and the engine's share their layouts field for field; these convert
// between the two at the internal-call boundary.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"

namespace ReravUveruv
{
inline Vector3f ToNative(const Vector3& v) { return Vector3f(v.x, v.y, v.z); }
inline Vector3 FromNative(const Vector3f& v) { return Vector3(v.x, v.y, v.z); }
inline Quaternionf ToNative(const Quaternion& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
inline Quaternion FromNative(const Quaternionf& q) { return Quaternion(q.x, q.y, q.z, q.w); }
inline Matrix4x4f ToNative(const Matrix4x4& m) { return Matrix4x4f(m.Data()); }
inline Matrix4x4 FromNative(const Matrix4x4f& m)
{
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i)
        r.Data()[i] = m.m_Data[i];
    return r;
}
}
