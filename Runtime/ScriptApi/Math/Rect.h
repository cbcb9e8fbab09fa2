#pragma once
// Rect: x, y, width, height. Unlike the vectors its == is exact.

#include "Runtime/ScriptApi/Math/Vector.h"

namespace ReravUveruv
{
struct Rect
{
    float m_XMin, m_YMin, m_Width, m_Height;

    Rect() : m_XMin(0.0f), m_YMin(0.0f), m_Width(0.0f), m_Height(0.0f) {}
    Rect(float x, float y, float width, float height) : m_XMin(x), m_YMin(y), m_Width(width), m_Height(height) {}

    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
    {
        return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }

    float x() const { return m_XMin; }
    float y() const { return m_YMin; }
    float width() const { return m_Width; }
    float height() const { return m_Height; }
    void set_x(float v) { m_XMin = v; }
    void set_y(float v) { m_YMin = v; }
    void set_width(float v) { m_Width = v; }
    void set_height(float v) { m_Height = v; }

    Vector2 position() const { return Vector2(m_XMin, m_YMin); }
    Vector2 min() const { return Vector2(m_XMin, m_YMin); }
    Vector2 max() const { return Vector2(m_XMin + m_Width, m_YMin + m_Height); }
    Vector2 center() const { return Vector2(m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f); }
    Vector2 size() const { return Vector2(m_Width, m_Height); }
    void set_size(const Vector2& v)
    {
        m_Width = v.x;
        m_Height = v.y;
    }

    float xMin() const { return m_XMin; }
    float yMin() const { return m_YMin; }
    float xMax() const { return m_XMin + m_Width; }
    float yMax() const { return m_YMin + m_Height; }
    // Moves the left edge; the right edge stays.
    void set_xMin(float v)
    {
        const float oldXMax = xMax();
        m_XMin = v;
        m_Width = oldXMax - m_XMin;
    }
    void set_yMin(float v)
    {
        const float oldYMax = yMax();
        m_YMin = v;
        m_Height = oldYMax - m_YMin;
    }
    void set_xMax(float v) { m_Width = v - m_XMin; }
    void set_yMax(float v) { m_Height = v - m_YMin; }

    // Left and bottom edges inside, right and top edges outside.
    bool Contains(const Vector2& p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    bool Contains(const Vector3& p) const { return Contains(Vector2(p.x, p.y)); }
    static Rect OrderMinMax(Rect r);
    bool Overlaps(const Rect& other) const
    {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
    }
    bool Overlaps(const Rect& other, bool allowInverse) const;

    int GetHashCode() const
    {
        return ComponentHash(m_XMin) ^ (ComponentHash(m_Width) << 2) ^ (ComponentHash(m_YMin) >> 2) ^
               (ComponentHash(m_Height) >> 1);
    }
    std::string ToString() const;
};

inline bool operator==(const Rect& a, const Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
}
