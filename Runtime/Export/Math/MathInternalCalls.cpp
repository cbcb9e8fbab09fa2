#include "Runtime/Export/Math/MathInternalCalls.h"

#include "Runtime/Export/Math/MathConversions.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/PerlinNoise.h"

#include <cmath>
#include <cstdint>

namespace ReravUveruv
{
namespace
{
float ClampUnit(float t)
{
    return t < 0.0f ? 0.0f : (t < 1.0f ? t : 1.0f);
}

// (low 23 bits of the next output) * 1/8388607: both ends of [0, 1] included.
float NextUnitValue()
{
    return float(GetScriptingRand().Get() & 0x007FFFFF) * 1.1920930e-07f;
}
} // namespace

void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3& a, Vector3& b)
{
    Vector3f na = ToNative(a), nb = ToNative(b);
    ::OrthoNormalize(&na, &nb);
    a = FromNative(na);
    b = FromNative(nb);
}

void Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, Vector3& axis, Quaternion& result)
{
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length > 1e-6f)
    {
        const float half = angle / 360.0f * 2.0f * 3.1415927f * 0.5f;
        const float s = sinf(half) / length;
        result = Quaternion(axis.x * s, axis.y * s, axis.z * s, cosf(half));
    }
    else
        result = Quaternion::identity();
}

void Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation(Vector3& from, Vector3& to, Quaternion& result)
{
    result = FromNative(FromToQuaternionSafe(ToNative(from), ToNative(to)));
}

void Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(Vector3& forward, Vector3& upwards, Quaternion& result)
{
    Quaternionf q = Quaternionf::identity();
    const Vector3f f = ToNative(forward);
    if (!LookRotationToQuaternion(f, ToNative(upwards), &q))
    {
        const float length = Magnitude(f);
        if (length > Vector3f::epsilon)
        {
            Matrix3x3f m;
            m.SetFromToRotation(Vector3f::zAxis, f / length);
            MatrixToQuaternion(m, q);
        }
        else
            DebugStringToFile("Look rotation viewing vector is zero", 0, __FILE__, __LINE__, kModeLog);
    }
    result = FromNative(q);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Slerp(Quaternion& a, Quaternion& b, float t, Quaternion& result)
{
    result = FromNative(::Slerp(ToNative(a), ToNative(b), ClampUnit(t)));
}

void Quaternion_CUSTOM_INTERNAL_CALL_Lerp(Quaternion& a, Quaternion& b, float t, Quaternion& result)
{
    t = ClampUnit(t);
    Quaternionf qa = ToNative(a), qb = ToNative(b);
    if (Dot(qa, qb) < 0.0f)
        qb = -qb;
    const Quaternionf r = qa + (qb - qa) * t;
    result = FromNative(r / Magnitude(r));
}

void Quaternion_CUSTOM_INTERNAL_CALL_Inverse(Quaternion& rotation, Quaternion& result)
{
    result = Quaternion(-rotation.x, -rotation.y, -rotation.z, rotation.w);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(Quaternion& rotation, Vector3& result)
{
    Quaternionf q = ToNative(rotation);
    const float length = Magnitude(q);
    q = length < 1e-5f ? Quaternionf::identity() : q / length;
    result = FromNative(QuaternionToEuler(q, math::kOrderZXY));
}

void Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler, Quaternion& result)
{
    result = FromNative(EulerToQuaternion(ToNative(euler), math::kOrderZXY));
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(Matrix4x4& m, Matrix4x4& result)
{
    Matrix4x4f copy = ToNative(m);
    InvertMatrix4x4_Full(copy.m_Data, copy.m_Data); // a singular matrix comes back all zeros
    result = FromNative(copy);
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(Vector3& position, Quaternion& rotation, Vector3& scale, Matrix4x4& result)
{
    Matrix4x4f m;
    m.SetTRS(ToNative(position), ToNative(rotation), ToNative(scale));
    result = FromNative(m);
}

float Mathf_CUSTOM_GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return powf((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return powf(value, 2.2f);
}

float Mathf_CUSTOM_LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * powf(value, 0.41666666f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return powf(value, 0.45454547f);
}

int Mathf_CUSTOM_NextPowerOfTwo(int value)
{
    // Logical shifts: the bits of value - 1 smeared rightwards.
    uint32_t c = uint32_t(value) - 1u;
    c |= c >> 16;
    c |= c >> 8;
    c |= c >> 4;
    c |= c >> 2;
    c |= c >> 1;
    return int(c + 1u);
}

float Mathf_CUSTOM_PerlinNoise(float x, float y)
{
    return (PerlinNoise::Noise(x, y) + 0.69f) / 1.483f;
}

void Random_Set_Custom_PropSeed(int seed)
{
    GetScriptingRand().SetSeed(uint32_t(seed));
}

float Random_CUSTOM_Range(float min, float max)
{
    const float u = NextUnitValue();
    return u * min + (1.0f - u) * max;
}

int Random_CUSTOM_RandomRangeInt(int min, int max)
{
    // The span of two ints needs 33 bits: computed in 64 so that the full int range stays in range.
    if (min < max)
    {
        const int64_t span = int64_t(max) - int64_t(min);
        return int(int64_t(min) + int64_t(GetScriptingRand().Get() % uint64_t(span)));
    }
    if (min > max)
    {
        const int64_t span = int64_t(min) - int64_t(max);
        return int(int64_t(min) - int64_t(GetScriptingRand().Get() % uint64_t(span)));
    }
    return min;
}

float Random_Get_Custom_PropValue()
{
    return NextUnitValue();
}

void Random_CUSTOM_INTERNAL_get_onUnitSphere(Vector3& result)
{
    const float u1 = NextUnitValue();
    const float u2 = NextUnitValue();
    const float z = 1.0f - 2.0f * u1;
    const float angle = (1.0f - u2) * 6.2831855f;
    const float r = std::sqrt(1.0f - z * z);
    result = Vector3(r * std::cos(angle), r * std::sin(angle), z);
}

void Random_CUSTOM_INTERNAL_get_rotation(Quaternion& result)
{
    Quaternionf q;
    for (int i = 0; i < 4; ++i)
        q[i] = 1.0f - 2.0f * NextUnitValue();
    const float length = Magnitude(q);
    if (length < Vector3f::epsilon)
    {
        result = Quaternion::identity();
        return;
    }
    q = q / length;
    if (q.w < 0.0f)
        q = -q;
    result = FromNative(q);
}

void GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes(std::vector<Plane>* planes, Matrix4x4& matrix)
{
    if (planes == nullptr)
    {
        Scripting::RaiseNullException("%s", "planes");
    }
    // The six planes go into the array's storage: a shorter array is refused, not overrun.
    if (planes->size() < 6)
    {
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "%s", "The planes array must hold 6 planes.");
    }
    const Matrix4x4f m = ToNative(matrix);
    const Vector4f row0 = m.GetRow(0), row1 = m.GetRow(1), row2 = m.GetRow(2), row3 = m.GetRow(3);
    auto plus = [](const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); };
    auto minus = [](const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); };
    const Vector4f equations[6] = {plus(row3, row0), minus(row3, row0), plus(row3, row1),
                                   minus(row3, row1), plus(row3, row2), minus(row3, row2)};
    for (int i = 0; i < 6; ++i)
    {
        const Vector4f& e = equations[i];
        const float inv = 1.0f / std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        Plane& p = (*planes)[i];
        p.m_Normal = Vector3(e.x * inv, e.y * inv, e.z * inv);
        p.m_Distance = e.w * inv;
    }
}

bool GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB(const std::vector<Plane>* planes, Bounds& bounds)
{
    if (planes == nullptr)
    {
        Scripting::RaiseNullException("%s", "planes");
    }
    std::vector<::Plane> native(planes->size());
    for (size_t i = 0; i < planes->size(); ++i)
        native[i] = ::Plane(ToNative((*planes)[i].m_Normal), (*planes)[i].m_Distance);
    const AABB box(ToNative(bounds.m_Center), ToNative(bounds.m_Extents));
    return ::TestPlanesAABB(native.data(), int(native.size()), box);
}

int LayerMask_CUSTOM_NameToLayer(ICallString layerName)
{
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->StringToLayer(layerName.AsUTF8()) : -1;
}
}
