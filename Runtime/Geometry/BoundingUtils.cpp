#include "Runtime/Geometry/BoundingUtils.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

namespace
{
const Vector3f kClipCorners[8] = {
    Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
    Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1),
};

Vector3f ProjectWithDivide(const Matrix4x4f& m, const Vector3f& p)
{
    const Vector4f r = m.MultiplyVector4(Vector4f(p, 1.0f));
    if (Abs(r.w) > 1e-7f)
    {
        const float inv = 1.0f / r.w;
        return Vector3f(r.x * inv, r.y * inv, r.z * inv);
    }
    return Vector3f(0.0f, 0.0f, 0.0f);
}

// The clipping walk with explicit capacities: false, with nothing promised about the outputs, when
// either output would overflow.
bool ClipPolygonBounded(int vertexCount, const Vector3f* vertices, const Plane& plane, int& clippedCount,
                        Vector3f* clipped, int clippedCapacity, int& intersectionCount, Vector3f* intersections,
                        int intersectionCapacity)
{
    clippedCount = 0;
    if (vertexCount < 3)
        return true;
    if (vertexCount > 256)
        return false;

    bool behind[256];
    for (int i = 0; i < vertexCount; ++i)
        behind[i] = plane.GetDistanceToPoint(vertices[i]) < 0.0f;

    auto emit = [&](const Vector3f& p) {
        if (clippedCount >= clippedCapacity)
            return false;
        clipped[clippedCount++] = p;
        return true;
    };
    auto cross = [&](const Vector3f& a, const Vector3f& b) {
        Vector3f p;
        if (!IntersectSegmentPlane(a, b, plane, &p))
            return true;
        if (intersectionCount >= intersectionCapacity || !emit(p))
            return false;
        intersections[intersectionCount++] = p;
        return true;
    };

    for (int i = 0; i < vertexCount; ++i)
    {
        const int next = i + 1 == vertexCount ? 0 : i + 1;
        if (!behind[i] && !behind[next])
        {
            if (!emit(vertices[next]))
                return false;
        }
        else if (!behind[i] && behind[next])
        {
            if (!cross(vertices[i], vertices[next]))
                return false;
        }
        else if (behind[i] && !behind[next])
        {
            if (!cross(vertices[i], vertices[next]) || !emit(vertices[next]))
                return false;
        }
    }
    return true;
}
} // namespace

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f outPoints[8])
{
    for (int i = 0; i < 8; ++i)
        outPoints[i] = ProjectWithDivide(clipToWorld, kClipCorners[i]);
}

void GetFrustumPortion(const Vector3f frustum[8], float nearFraction, float farFraction, Vector3f outPoints[8])
{
    for (int i = 0; i < 4; ++i)
    {
        outPoints[i] = frustum[i] * (1.0f - nearFraction) + frustum[i + 4] * nearFraction;
        outPoints[i + 4] = frustum[i] * (1.0f - farFraction) + frustum[i + 4] * farFraction;
    }
}

bool ClipPolysByPlane(uint8_t vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& clippedCount,
                      Vector3f* clippedVertices, uint8_t& intersectionCount, Vector3f* intersectionPoints)
{
    int clipped = 0;
    int intersections = intersectionCount;
    // The counts are 8-bit: outputs stop at 255 entries.
    ClipPolygonBounded(vertexCount, vertices, plane, clipped, clippedVertices, std::min(2 * int(vertexCount), 255),
                       intersections, intersectionPoints, 255);
    clippedCount = uint8_t(clipped);
    intersectionCount = uint8_t(intersections);
    return clipped != 0;
}

bool CalcHullBounds(const Vector3f* hullVertices, const uint8_t* hullPolygonVertexCounts, int hullPolygonCount,
                    const Plane& nearPlane, const Matrix4x4f& worldToClip, MinMaxAABB& bounds)
{
    if (hullPolygonCount > kHullBoundsMaxPolygons)
    {
        ErrorString(Format("CalcHullBounds: a hull of %d polygons exceeds the limit of %d; bounds left unchanged.",
                           hullPolygonCount, int(kHullBoundsMaxPolygons)));
        return false;
    }

    Vector3f clipped[kHullBoundsMaxClippedVertices];
    Vector3f intersections[kHullBoundsMaxIntersections];
    int clippedTotal = 0, intersectionTotal = 0;
    const Vector3f* polygon = hullVertices;
    for (int i = 0; i < hullPolygonCount; ++i)
    {
        int count = 0;
        if (!ClipPolygonBounded(hullPolygonVertexCounts[i], polygon, nearPlane, count, clipped + clippedTotal,
                                kHullBoundsMaxClippedVertices - clippedTotal, intersectionTotal, intersections,
                                kHullBoundsMaxIntersections))
        {
            ErrorString(Format("CalcHullBounds: the clipped hull exceeds %d vertices or %d intersection points; "
                               "bounds left unchanged.",
                               int(kHullBoundsMaxClippedVertices), int(kHullBoundsMaxIntersections)));
            return false;
        }
        clippedTotal += count;
        polygon += hullPolygonVertexCounts[i];
    }

    for (int i = 0; i < clippedTotal; ++i)
        bounds.Encapsulate(ProjectWithDivide(worldToClip, clipped[i]));
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
    return true;
}

namespace
{
// A list of polygons: vertex counts and consecutive vertices.
struct PolygonBuffer
{
    enum { kMaxPolygons = 128, kMaxVertices = 256 };
    int counts[kMaxPolygons];
    Vector3f vertices[kMaxVertices];
    int polygonCount;
    int vertexCount;

    void Clear() { polygonCount = vertexCount = 0; }
    bool Add(const Vector3f* v, int n)
    {
        if (polygonCount >= kMaxPolygons || vertexCount + n > kMaxVertices)
            return false;
        counts[polygonCount++] = n;
        std::copy(v, v + n, vertices + vertexCount);
        vertexCount += n;
        return true;
    }
};
} // namespace

void CalculateFocusedLightHull(const Vector3f frustum[8], const Vector3f& lightDirection, const MinMaxAABB& sceneBounds,
                               std::vector<Vector3f>& points)
{
    const Vector3f& mn = sceneBounds.m_Min;
    const Vector3f& mx = sceneBounds.m_Max;
    const Plane planes[6] = {
        Plane(0, 1, 0, -mn.y), Plane(0, -1, 0, mx.y), Plane(1, 0, 0, -mn.x),
        Plane(-1, 0, 0, mx.x), Plane(0, 0, 1, -mn.z), Plane(0, 0, -1, mx.z),
    };
    static const int kQuads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

    PolygonBuffer buffers[2];
    PolygonBuffer* src = &buffers[0];
    PolygonBuffer* dst = &buffers[1];
    src->Clear();
    for (const auto& quad : kQuads)
    {
        const Vector3f v[4] = {frustum[quad[0]], frustum[quad[1]], frustum[quad[2]], frustum[quad[3]]};
        src->Add(v, 4);
    }

    Vector3f intersections[PolygonBuffer::kMaxVertices];
    Vector3f clipped[PolygonBuffer::kMaxVertices];
    for (int p = 0; p < 6; ++p)
    {
        dst->Clear();
        int intersectionCount = 0;
        const Vector3f* polygon = src->vertices;
        for (int i = 0; i < src->polygonCount; ++i)
        {
            int count = 0;
            bool ok = ClipPolygonBounded(src->counts[i], polygon, planes[p], count, clipped, PolygonBuffer::kMaxVertices,
                                         intersectionCount, intersections, PolygonBuffer::kMaxVertices);
            if (ok && count > 0)
                ok = dst->Add(clipped, count);
            if (!ok)
            {
                ErrorString("CalculateFocusedLightHull: the clipped hull exceeds its buffers; no points added.");
                return;
            }
            polygon += src->counts[i];
        }
        if (dst->polygonCount == 0)
            return;
        // Close the cut with a cap made of the crossing points, in the order found.
        if (p < 5 && intersectionCount > 0 && !dst->Add(intersections, intersectionCount))
        {
            ErrorString("CalculateFocusedLightHull: the clipped hull exceeds its buffers; no points added.");
            return;
        }
        std::swap(src, dst);
    }

    points.reserve(points.size() + 2 * src->vertexCount);
    for (int v = 0; v < src->vertexCount; ++v)
    {
        const Vector3f q = src->vertices[v];
        points.push_back(q);

        float start = 0.0f, end = 1e30f;
        bool rejected = false;
        for (int axis = 2; axis >= 0 && !rejected; --axis)
        {
            const float L = lightDirection[axis];
            if (L < -1e-10f)
            {
                start = std::max(start, (q[axis] - mn[axis]) / L);
                end = std::min(end, (mx[axis] - q[axis]) / -L);
            }
            else if (L > 1e-10f)
            {
                end = std::min(end, (q[axis] - mn[axis]) / L);
                start = std::max(start, (mx[axis] - q[axis]) / -L);
            }
            else if (q[axis] < mn[axis] || q[axis] > mx[axis])
                rejected = true;
            if (start > end)
                rejected = true;
        }
        if (!rejected)
            points.push_back(q - lightDirection * end);
    }
}

void CalculateBoundingSphereFromFrustumPoints(const Vector3f frustum[8], Vector3f& outCenter, float& outRadius)
{
    const Vector3f& p0 = frustum[0];
    const Vector3f& p3 = frustum[3];
    const Vector3f& p5 = frustum[5];
    const Vector3f& p7 = frustum[7];

    Vector3f center = (p5 + p7) * 0.5f;
    float radiusSqr = SqrMagnitude(p5 - center);
    if (SqrMagnitude(p0 - center) <= radiusSqr && SqrMagnitude(p3 - center) <= radiusSqr)
    {
        outCenter = center;
        outRadius = std::sqrt(radiusSqr);
        return;
    }
    center = (p0 + p3) * 0.5f;
    radiusSqr = SqrMagnitude(p0 - center);
    if (SqrMagnitude(p5 - center) <= radiusSqr && SqrMagnitude(p7 - center) <= radiusSqr)
    {
        outCenter = center;
        outRadius = std::sqrt(radiusSqr);
        return;
    }
    const Vector3f four[4] = {p0, p3, p5, p7};
    CalculateSphereFrom4Points(four, outCenter, outRadius);
}

void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    Matrix4x4f a, dx, dy, dz, c;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& p = points[i];
        const float s = SqrMagnitude(p);
        a.SetRow(i, Vector4f(p.x, p.y, p.z, 1.0f));
        dx.SetRow(i, Vector4f(s, p.y, p.z, 1.0f));
        dy.SetRow(i, Vector4f(p.x, s, p.z, 1.0f));
        dz.SetRow(i, Vector4f(p.x, p.y, s, 1.0f));
        c.SetRow(i, Vector4f(s, p.x, p.y, p.z));
    }
    const float detA = a.GetDeterminant();
    const float detX = dx.GetDeterminant();
    const float detY = dy.GetDeterminant();
    const float detZ = dz.GetDeterminant();
    const float detC = c.GetDeterminant();
    outCenter = Vector3f(float(0.5 * double(detX) / double(detA)), float(0.5 * double(detY) / double(detA)),
                         float(0.5 * double(detZ) / double(detA)));
    outRadius = std::sqrt(SqrMagnitude(outCenter) - detC / detA);
}

void CalculateSpotLightBounds(float range, float cotanHalfSpotAngle, const Matrix4x4f& lightMatrix,
                              SpotLightBounds& outBounds)
{
    const float h = range / cotanHalfSpotAngle;
    outBounds.points[0] = lightMatrix.GetPosition();
    outBounds.points[1] = lightMatrix.MultiplyPoint3(Vector3f(-h, -h, range));
    outBounds.points[2] = lightMatrix.MultiplyPoint3(Vector3f(h, -h, range));
    outBounds.points[3] = lightMatrix.MultiplyPoint3(Vector3f(h, h, range));
    outBounds.points[4] = lightMatrix.MultiplyPoint3(Vector3f(-h, h, range));
}
