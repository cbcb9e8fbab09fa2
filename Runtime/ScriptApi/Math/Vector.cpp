#include "Runtime/ScriptApi/Math/Vector.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include <cmath>

namespace ReravUveruv
{
namespace
{
const char* kBadVector2Index = "Invalid Vector2 index!";
const char* kBadVector3Index = "Invalid Vector3 index!";
const char* kBadVector4Index = "Invalid Vector4 index!";

// Components by index with the range check of the indexers.
template <class V, int N>
float GetComponent(const V& v, int index, const char* message)
{
    if (index < 0 || index >= N)
    {
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "%s", message);
    }
    return (&v.x)[index];
}

template <class V, int N>
void SetComponent(V& v, int index, float value, const char* message)
{
    if (index < 0 || index >= N)
    {
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "%s", message);
    }
    (&v.x)[index] = value;
}

InternalCall<void (*)(Vector3&, Vector3&)> s_OrthoNormalize2(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Vector3_INTERNAL_CALL_Internal_OrthoNormalize2));
} // namespace

float Vector2::operator[](int index) const { return GetComponent<Vector2, 2>(*this, index, kBadVector2Index); }
void Vector2::Set(int index, float value) { SetComponent<Vector2, 2>(*this, index, value, kBadVector2Index); }
float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
float Vector2::magnitude() const { return std::sqrt(x * x + y * y); }

bool Vector2::Equals(const std::any& other) const
{
    const Vector2* v = std::any_cast<Vector2>(&other);
    return v && ComponentEquals(x, v->x) && ComponentEquals(y, v->y);
}

std::string Vector2::ToString() const { return Format("(%.1f, %.1f)", x, y); }

float Vector3::operator[](int index) const { return GetComponent<Vector3, 3>(*this, index, kBadVector3Index); }
void Vector3::Set(int index, float value) { SetComponent<Vector3, 3>(*this, index, value, kBadVector3Index); }

float Vector3::Magnitude(const Vector3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

float Vector3::Distance(const Vector3& a, const Vector3& b)
{
    const Vector3 d(a.x - b.x, a.y - b.y, a.z - b.z);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

Vector3 Vector3::Normalize(const Vector3& v)
{
    const float m = Magnitude(v);
    if (m > 1e-5f)
        return v / m;
    return zero();
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t)
{
    t = Mathf::Clamp01(t);
    return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta)
{
    const Vector3 d = target - current;
    const float m = d.magnitude();
    if (m <= maxDistanceDelta || m == 0.0f)
        return target;
    return current + d / m * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength)
{
    if (v.sqrMagnitude() > maxLength * maxLength)
        return v.normalized() * maxLength;
    return v;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal)
{
    const float s = Dot(onNormal, onNormal);
    if (s < Mathf::Epsilon)
        return zero();
    return onNormal * Dot(v, onNormal) / s;
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal)
{
    return v - Project(v, planeNormal);
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    return std::acos(Mathf::Clamp(Dot(from.normalized(), to.normalized()), -1.0f, 1.0f)) * kScriptRad2Deg;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b)
{
    return Vector3(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z));
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b)
{
    return Vector3(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z));
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent)
{
    s_OrthoNormalize2(normal, tangent);
}

bool Vector3::Equals(const std::any& other) const
{
    const Vector3* v = std::any_cast<Vector3>(&other);
    return v && ComponentEquals(x, v->x) && ComponentEquals(y, v->y) && ComponentEquals(z, v->z);
}

std::string Vector3::ToString() const { return Format("(%.1f, %.1f, %.1f)", x, y, z); }

float Vector4::operator[](int index) const { return GetComponent<Vector4, 4>(*this, index, kBadVector4Index); }
void Vector4::Set(int index, float value) { SetComponent<Vector4, 4>(*this, index, value, kBadVector4Index); }
float Vector4::magnitude() const { return std::sqrt(Dot(*this, *this)); }

bool Vector4::Equals(const std::any& other) const
{
    const Vector4* v = std::any_cast<Vector4>(&other);
    return v && ComponentEquals(x, v->x) && ComponentEquals(y, v->y) && ComponentEquals(z, v->z) &&
           ComponentEquals(w, v->w);
}

std::string Vector4::ToString() const { return Format("(%.1f, %.1f, %.1f, %.1f)", x, y, z, w); }
}
