#pragma once
// Quaternion: the scripts' rotation value type (x, y, z, w). The rotations that need the engine's math
// are internal calls.

#include "Runtime/ScriptApi/Math/Vector.h"

namespace ReravUveruv
{
struct Quaternion
{
    float x, y, z, w;

    Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static Quaternion identity() { return Quaternion(0, 0, 0, 1); }

    float operator[](int index) const;
    void Set(int index, float value);

    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // Degrees.
    Vector3 eulerAngles() const;
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    static Quaternion Euler(const Vector3& euler);

    static Quaternion AngleAxis(float angle, const Vector3& axis);
    static Quaternion FromToRotation(const Vector3& fromDirection, const Vector3& toDirection);
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards);
    static Quaternion LookRotation(const Vector3& forward) { return LookRotation(forward, Vector3::up()); }
    // t is passed through; the engine clamps it.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Inverse(const Quaternion& rotation);
    static Vector3 Internal_ToEulerRad(const Quaternion& rotation);
    static Quaternion Internal_FromEulerRad(const Vector3& euler);

    int GetHashCode() const
    {
        return ComponentHash(x) ^ (ComponentHash(y) << 2) ^ (ComponentHash(z) >> 2) ^ (ComponentHash(w) >> 1);
    }
    bool Equals(const std::any& other) const;
    std::string ToString() const;
};

Quaternion operator*(const Quaternion& a, const Quaternion& b);
Vector3 operator*(const Quaternion& rotation, const Vector3& point);
// No equality operator exists; != is a dot product not above 0.999999 (bits 0x3F7FFFEF).
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) <= 0.999999f; }
}
