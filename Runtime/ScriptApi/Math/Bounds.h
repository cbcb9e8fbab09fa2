#pragma once
// Bounds: centre and extents (half the size); Plane: normal and distance; Ray: origin and a normalised
// direction.

#include "Runtime/ScriptApi/Math/Vector.h"

namespace ReravUveruv
{
struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;

    Bounds() {}
    Bounds(const Vector3& center, const Vector3& size) : m_Center(center), m_Extents(size * 0.5f) {}

    Vector3 center() const { return m_Center; }
    void set_center(const Vector3& v) { m_Center = v; }
    Vector3 extents() const { return m_Extents; }
    void set_extents(const Vector3& v) { m_Extents = v; }
    Vector3 size() const { return m_Extents * 2.0f; }
    void set_size(const Vector3& v) { m_Extents = v * 0.5f; }
    Vector3 min() const { return m_Center - m_Extents; }
    Vector3 max() const { return m_Center + m_Extents; }

    void SetMinMax(const Vector3& min, const Vector3& max)
    {
        m_Extents = (max - min) * 0.5f;
        m_Center = min + m_Extents;
    }
    void Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

    int GetHashCode() const { return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2); }
    bool Equals(const std::any& other) const;
    std::string ToString() const;
};

inline bool operator==(const Bounds& a, const Bounds& b) { return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents; }
inline bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

struct Ray;

struct Plane
{
    Vector3 m_Normal;
    float m_Distance;

    Plane() : m_Distance(0.0f) {}
    // The distance comes from the normal as given, not the normalised one.
    Plane(const Vector3& inNormal, const Vector3& inPoint)
        : m_Normal(Vector3::Normalize(inNormal)), m_Distance(-Vector3::Dot(inNormal, inPoint))
    {
    }
    Plane(const Vector3& inNormal, float d) : m_Normal(Vector3::Normalize(inNormal)), m_Distance(d) {}

    Vector3 normal() const { return m_Normal; }
    float distance() const { return m_Distance; }

    // False with enter = 0 for a ray parallel to the plane; otherwise enter is the distance along the
    // ray and the result is enter > 0.
    bool Raycast(const Ray& ray, float& enter) const;
};

struct Ray
{
    Vector3 m_Origin;
    Vector3 m_Direction;

    Ray() {}
    // The direction is normalised (zero when not longer than 1e-5).
    Ray(const Vector3& origin, const Vector3& direction) : m_Origin(origin), m_Direction(direction.normalized()) {}

    Vector3 origin() const { return m_Origin; }
    Vector3 direction() const { return m_Direction; }
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
    std::string ToString() const;
};
}
