#include "Runtime/Geometry/SpriteMeshGenerator.h"

#include "Runtime/Geometry/SpriteMeshCollinear.h"
#include "Runtime/Geometry/SpriteMeshContour.h"
#include "Platform/Tessellator/Tessellator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

void SpriteMeshGenerator::AddUnOptimizedPath(const Vector2f* points, size_t count, int w, int h)
{
    m_Paths.push_back(path());
    path& p = m_Paths.back();
    std::vector<vertex>& target = p.GetPoints();
    target.reserve(count);
    for (size_t i = 0; i < count; ++i)
        target.push_back(vertex(points[i]));
    p.SetSizeUnOptimized(w, h);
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

void SpriteMeshGenerator::Decompose(std::vector<Vector2f>& positions, std::vector<uint16_t>& indices,
                                    bool roundPositions) const
{
    if (m_Paths.empty())
        return;
    positions.clear();
    indices.clear();
    TESStesselator* tess = tessNewTess(nullptr);
    if (tess == nullptr)
        return;
    for (const path& p : m_Paths)
    {
        std::vector<vertex> points = p.GetPoints();
        ProcessVertices(points);
        if (!points.empty())
            tessAddContour(tess, 2, &points[0].position.x, static_cast<int>(sizeof(vertex)),
                           static_cast<int>(points.size()));
    }
    if (tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr))
    {
        const float* verts = tessGetVertices(tess);
        const int* elems = tessGetElements(tess);
        const int vertexCount = tessGetVertexCount(tess);
        const int triangles = tessGetElementCount(tess);
        for (int t = 0; t < triangles; ++t)
        {
            const int* tri = elems + t * 3;
            if (tri[0] < 0 || tri[0] >= vertexCount || tri[1] < 0 || tri[1] >= vertexCount || tri[2] < 0 ||
                tri[2] >= vertexCount)
                continue;
            for (int k = 0; k < 3; ++k)
            {
                const Vector2f v(verts[tri[k] * 2], verts[tri[k] * 2 + 1]);
                size_t found = 0;
                while (found < positions.size() && !(std::fabs(positions[found].x - v.x) <= 1e-5f &&
                                                     std::fabs(positions[found].y - v.y) <= 1e-5f))
                    ++found;
                if (found == positions.size())
                {
                    if (found > 0xffff)
                    {
                        positions.clear();
                        indices.clear();
                        tessDeleteTess(tess);
                        return;
                    }
                    positions.push_back(v);
                }
                indices.push_back(static_cast<uint16_t>(found));
            }
        }
    }
    if (roundPositions)
    {
        for (Vector2f& v : positions)
        {
            v.x = std::floor(v.x + 0.5f);
            v.y = std::floor(v.y + 0.5f);
        }
    }
    tessDeleteTess(tess);
}
