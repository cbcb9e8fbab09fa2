#include "Runtime/ScriptApi/Math/Rect.h"

#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/ScriptApi.h"

namespace ReravUveruv
{
Rect Rect::OrderMinMax(Rect r)
{
    if (r.xMin() > r.xMax())
    {
        const float old = r.xMin();
        r.m_XMin = r.xMax();
        r.m_Width = old - r.m_XMin;
    }
    if (r.yMin() > r.yMax())
    {
        const float old = r.yMin();
        r.m_YMin = r.yMax();
        r.m_Height = old - r.m_YMin;
    }
    return r;
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const
{
    if (!allowInverse)
        return Overlaps(other);
    return OrderMinMax(*this).Overlaps(OrderMinMax(other));
}

std::string Rect::ToString() const
{
    return Format("(x %.2f, y %.2f, w %.2f, h %.2f)", m_XMin, m_YMin, m_Width, m_Height);
}

bool Bounds::Equals(const std::any& other) const
{
    const Bounds* b = std::any_cast<Bounds>(&other);
    return b && m_Center.Equals(std::any(b->m_Center)) && m_Extents.Equals(std::any(b->m_Extents));
}

std::string Bounds::ToString() const
{
    return "center " + m_Center.ToString() + ", extents " + m_Extents.ToString();
}

bool Plane::Raycast(const Ray& ray, float& enter) const
{
    const float v = Vector3::Dot(ray.m_Direction, m_Normal);
    const float n = -Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance;
    if (Mathf::Approximately(v, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = n / v;
    return enter > 0.0f;
}

std::string Ray::ToString() const
{
    return "origin " + m_Origin.ToString() + ", direction " + m_Direction.ToString();
}
}
