#include "Runtime/ScriptApi/Math/Quaternion.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/ScriptApi/ScriptApi.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(float, Vector3&, Quaternion&)> s_AngleAxis(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Quaternion_INTERNAL_CALL_AngleAxis));
InternalCall<void (*)(Vector3&, Vector3&, Quaternion&)> s_FromToRotation(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Quaternion_INTERNAL_CALL_FromToRotation));
InternalCall<void (*)(Vector3&, Vector3&, Quaternion&)> s_LookRotation(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Quaternion_INTERNAL_CALL_LookRotation));
InternalCall<void (*)(Quaternion&, Quaternion&, float, Quaternion&)> s_Slerp(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Quaternion_INTERNAL_CALL_Slerp));
InternalCall<void (*)(Quaternion&, Quaternion&, float, Quaternion&)> s_Lerp(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Quaternion_INTERNAL_CALL_Lerp));
InternalCall<void (*)(Quaternion&, Quaternion&)> s_Inverse(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Quaternion_INTERNAL_CALL_Inverse));
InternalCall<void (*)(Quaternion&, Vector3&)> s_ToEulerRad(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Quaternion_INTERNAL_CALL_Internal_ToEulerRad));
InternalCall<void (*)(Vector3&, Quaternion&)> s_FromEulerRad(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Quaternion_INTERNAL_CALL_Internal_FromEulerRad));

const char* kBadQuaternionIndex = "Invalid Quaternion index!";
} // namespace

float Quaternion::operator[](int index) const
{
    if (index < 0 || index > 3)
    {
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "%s", kBadQuaternionIndex);
    }
    return (&x)[index];
}

void Quaternion::Set(int index, float value)
{
    if (index < 0 || index > 3)
    {
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "%s", kBadQuaternionIndex);
    }
    (&x)[index] = value;
}

Vector3 Quaternion::eulerAngles() const
{
    return Internal_ToEulerRad(*this) * kScriptRad2Deg;
}

Quaternion Quaternion::Euler(const Vector3& euler)
{
    return Internal_FromEulerRad(euler * kScriptDeg2Rad);
}

// Each wrapper copies its arguments to locals and receives the result through a reference.
Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis)
{
    Vector3 a = axis;
    Quaternion r;
    s_AngleAxis(angle, a, r);
    return r;
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection)
{
    Vector3 from = fromDirection, to = toDirection;
    Quaternion r;
    s_FromToRotation(from, to, r);
    return r;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards)
{
    Vector3 f = forward, u = upwards;
    Quaternion r;
    s_LookRotation(f, u, r);
    return r;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion qa = a, qb = b, r;
    s_Slerp(qa, qb, t, r);
    return r;
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion qa = a, qb = b, r;
    s_Lerp(qa, qb, t, r);
    return r;
}

Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    Quaternion q = rotation, r;
    s_Inverse(q, r);
    return r;
}

Vector3 Quaternion::Internal_ToEulerRad(const Quaternion& rotation)
{
    Quaternion q = rotation;
    Vector3 r;
    s_ToEulerRad(q, r);
    return r;
}

Quaternion Quaternion::Internal_FromEulerRad(const Vector3& euler)
{
    Vector3 e = euler;
    Quaternion r;
    s_FromEulerRad(e, r);
    return r;
}

Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
    return Quaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

Vector3 operator*(const Quaternion& q, const Vector3& v)
{
    const float X = q.x * 2.0f, Y = q.y * 2.0f, Z = q.z * 2.0f;
    const float xx = q.x * X, yy = q.y * Y, zz = q.z * Z;
    const float xy = q.x * Y, xz = q.x * Z, yz = q.y * Z;
    const float wx = q.w * X, wy = q.w * Y, wz = q.w * Z;
    return Vector3((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                   (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                   (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}

bool Quaternion::Equals(const std::any& other) const
{
    const Quaternion* q = std::any_cast<Quaternion>(&other);
    return q && ComponentEquals(x, q->x) && ComponentEquals(y, q->y) && ComponentEquals(z, q->z) &&
           ComponentEquals(w, q->w);
}

std::string Quaternion::ToString() const { return Format("(%.1f, %.1f, %.1f, %.1f)", x, y, z, w); }
}
