#include "Runtime/Geometry/SpriteMeshGenerator.h"

#include "Runtime/Geometry/SpriteMeshCollinear.h"
#include "Runtime/Geometry/SpriteMeshContour.h"

#include <algorithm>
#include <cmath>

void SpriteMeshGenerator::MakeShape(const ColorRGBA32* pixels, int w, int h, float detail, uint8_t alphaTolerance,
                                    bool holeDetection, unsigned extrude, float bias, int simplifyMode)
{
    m_Paths.clear();
    SpriteMeshContourTracer tracer(pixels, w, h, alphaTolerance, extrude);
    const bool automatic = detail < 0.0f;
    const float quarterArea = 0.25f * static_cast<float>(w) * static_cast<float>(h);
    std::vector<Vector2f> points;
    int sign = 0;
    float area = 0.0f;
    float sum = 0.0f;
    while (tracer.contour(points, sign, area))
    {
        if (sign == '-' && (!holeDetection || (automatic && area < quarterArea)))
            continue;
        m_Paths.push_back(path(points, w, h, sign, area, bias));
        sum += sign == '+' ? area : -area;
    }

    if (automatic)
        detail = evaluateLOD(0.00040690103f, sum);
    for (path& p : m_Paths)
    {
        p.simplify(detail, simplifyMode);
        for (vertex& v : p.GetPoints())
        {
            v.position.x = std::floor(v.position.x + 0.5f);
            v.position.y = std::floor(v.position.y + 0.5f);
        }
    }
}

float SpriteMeshGenerator::evaluateLOD(float k, float area) const
{
    float count = 0.0f;
    for (const path& p : m_Paths)
        count += p.GetSign() == '-' ? 2.0f : static_cast<float>(p.GetPoints().size()) - 2.0f;
    const float lod = 1.0f - (k * area) / count;
    // No expected triangle, or a ratio that is not a number, asks for no detail.
    if (!(lod > 0.0f))
        return 0.0f;
    return std::min(lod, 1.0f);
}

std::vector<SpriteMeshGenerator::vertex> SpriteMeshGenerator::GetOptimizedPath(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_Paths.size())
        return std::vector<vertex>();
    std::vector<vertex> points = m_Paths[i].GetPoints();
    ProcessVertices(points);
    return points;
}

bool SpriteMeshGenerator::FindBounds(Rectf& rect) const
{
    if (m_Paths.empty())
        return false;
    float minX = m_Paths[0].GetMinX(), minY = m_Paths[0].GetMinY();
    float maxX = m_Paths[0].GetMaxX(), maxY = m_Paths[0].GetMaxY();
    for (const path& p : m_Paths)
    {
        minX = std::min(minX, p.GetMinX());
        minY = std::min(minY, p.GetMinY());
        maxX = std::max(maxX, p.GetMaxX());
        maxY = std::max(maxY, p.GetMaxY());
    }
    rect = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}
