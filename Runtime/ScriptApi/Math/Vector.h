#pragma once
// Vector2, Vector3 and Vector4: the scripts' vector value types, plain floats in field order.
//
// == and != compare the squared distance with 1e-5 squared; Equals compares components exactly (NaN
// equal to NaN). Equals takes a boxed value (std::any): anything but a boxed value of the same type,
// null included, is unequal. The indexers raise IndexOutOfRangeException for a bad index.

#include "Runtime/ScriptApi/Math/ValueTypeSupport.h"

#include <any>
#include <string>

namespace ReravUveruv
{
struct Vector3;

struct Vector2
{
    float x, y;

    Vector2() : x(0.0f), y(0.0f) {}
    Vector2(float inX, float inY) : x(inX), y(inY) {}
    Vector2(const Vector3& v);

    float operator[](int index) const;
    void Set(int index, float value);

    static Vector2 zero() { return Vector2(0, 0); }
    static Vector2 one() { return Vector2(1, 1); }
    static Vector2 up() { return Vector2(0, 1); }
    static Vector2 right() { return Vector2(1, 0); }

    static Vector2 Scale(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    static float SqrMagnitude(const Vector2& a) { return a.x * a.x + a.y * a.y; }
    float magnitude() const;
    float sqrMagnitude() const { return x * x + y * y; }

    operator Vector3() const;

    int GetHashCode() const { return ComponentHash(x) ^ (ComponentHash(y) << 2); }
    bool Equals(const std::any& other) const;
    std::string ToString() const;
};

inline Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
inline Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
inline Vector2 operator*(const Vector2& a, float d) { return Vector2(a.x * d, a.y * d); }
inline Vector2 operator*(float d, const Vector2& a) { return Vector2(a.x * d, a.y * d); }
inline Vector2 operator/(const Vector2& a, float d) { return Vector2(a.x / d, a.y / d); }
inline bool operator==(const Vector2& a, const Vector2& b) { return (a - b).sqrMagnitude() < kVectorEqualitySqrTolerance; }
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

struct Vector3
{
    float x, y, z;

    Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    Vector3(float inX, float inY) : x(inX), y(inY), z(0.0f) {}

    float operator[](int index) const;
    void Set(int index, float value);

    static Vector3 zero() { return Vector3(0, 0, 0); }
    static Vector3 one() { return Vector3(1, 1, 1); }
    static Vector3 forward() { return Vector3(0, 0, 1); }
    static Vector3 back() { return Vector3(0, 0, -1); }
    static Vector3 up() { return Vector3(0, 1, 0); }
    static Vector3 down() { return Vector3(0, -1, 0); }
    static Vector3 right() { return Vector3(1, 0, 0); }
    static Vector3 left() { return Vector3(-1, 0, 0); }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    static float Magnitude(const Vector3& a);
    static float SqrMagnitude(const Vector3& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
    static float Distance(const Vector3& a, const Vector3& b);
    // Zero for a vector not longer than 1e-5.
    static Vector3 Normalize(const Vector3& v);
    void Normalize() { *this = Normalize(*this); }
    Vector3 normalized() const { return Normalize(*this); }
    float magnitude() const { return Magnitude(*this); }
    float sqrMagnitude() const { return SqrMagnitude(*this); }

    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // Degrees.
    static float Angle(const Vector3& from, const Vector3& to);
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
    static void Internal_OrthoNormalize2(Vector3& a, Vector3& b) { OrthoNormalize(a, b); }

    int GetHashCode() const { return ComponentHash(x) ^ (ComponentHash(y) << 2) ^ (ComponentHash(z) >> 2); }
    bool Equals(const std::any& other) const;
    std::string ToString() const;
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
inline Vector3 operator*(const Vector3& a, float d) { return Vector3(a.x * d, a.y * d, a.z * d); }
inline Vector3 operator*(float d, const Vector3& a) { return Vector3(a.x * d, a.y * d, a.z * d); }
inline Vector3 operator/(const Vector3& a, float d) { return Vector3(a.x / d, a.y / d, a.z / d); }
inline bool operator==(const Vector3& a, const Vector3& b) { return Vector3::SqrMagnitude(a - b) < kVectorEqualitySqrTolerance; }
inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
inline Vector2::operator Vector3() const { return Vector3(x, y, 0.0f); }

struct Vector4
{
    float x, y, z, w;

    Vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    Vector4(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ), w(0.0f) {}
    Vector4(float inX, float inY) : x(inX), y(inY), z(0.0f), w(0.0f) {}
    Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}

    float operator[](int index) const;
    void Set(int index, float value);

    static Vector4 zero() { return Vector4(0, 0, 0, 0); }
    static Vector4 one() { return Vector4(1, 1, 1, 1); }

    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float SqrMagnitude(const Vector4& a) { return Dot(a, a); }
    float magnitude() const;
    float sqrMagnitude() const { return Dot(*this, *this); }

    operator Vector3() const { return Vector3(x, y, z); }

    int GetHashCode() const
    {
        return ComponentHash(x) ^ (ComponentHash(y) << 2) ^ (ComponentHash(z) >> 2) ^ (ComponentHash(w) >> 1);
    }
    bool Equals(const std::any& other) const;
    std::string ToString() const;
};

inline Vector4 operator+(const Vector4& a, const Vector4& b) { return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4 operator-(const Vector4& a, const Vector4& b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4 operator*(const Vector4& a, float d) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
inline Vector4 operator/(const Vector4& a, float d) { return Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
inline bool operator==(const Vector4& a, const Vector4& b) { return Vector4::SqrMagnitude(a - b) < kVectorEqualitySqrTolerance; }
inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }
}
