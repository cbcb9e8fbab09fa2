#include "Runtime/Geometry/Intersection.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#define KORVO_GEOMETRY_SSE 1
#else
#define KORVO_GEOMETRY_SSE 0
#endif

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangle(ray, a, b, c, &t);
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* distance)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, p);
    if (Abs(det) < 1e-6f)
        return false;
    const float inv = 1.0f / det;
    const Vector3f s = ray.m_Origin - a;
    const float u = inv * Dot(s, p);
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = inv * Dot(ray.m_Direction, q);
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = inv * Dot(e2, q);
    if (t < 0.0f)
        return false;
    *distance = t;
    return true;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(Abs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(Abs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.m_Min[i] > b.m_Max[i] || a.m_Max[i] < b.m_Min[i])
            return false;
    return true;
}

bool IntersectionAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB* result)
{
    if (!IntersectAABBAABB(a, b))
        return false;
    result->m_Min = Max(a.m_Min, b.m_Min);
    result->m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectAABBSphere(const AABB& aabb, const Sphere& sphere)
{
    return CalculateSqrDistance(sphere.m_Center, aabb) < Sqr(sphere.m_Radius);
}

bool IntersectTransformedAABBSphere(const AABB& localAABB, const Matrix4x4f& m, int transformType,
                                    const Sphere& worldSphere)
{
    if ((transformType & kTransformTypeNonUniformScale) == 0)
    {
        // Rotation, translation and at most a uniform scale: move the sphere into the box's space.
        const float k = transformType == kTransformTypeNoScale ? 1.0f : 1.0f / Magnitude(m.GetAxisX());
        const Vector3f rel = worldSphere.m_Center - m.GetPosition();
        const float k2 = k * k;
        const Vector3f center(k2 * Dot(m.GetAxisX(), rel), k2 * Dot(m.GetAxisY(), rel), k2 * Dot(m.GetAxisZ(), rel));
        const float radius = k * worldSphere.m_Radius;
        return CalculateSqrDistance(center, localAABB) < Sqr(radius);
    }

    const Vector3f worldCenter = m.MultiplyPoint3(localAABB.m_Center);
    const Vector3f diff = worldSphere.m_Center - worldCenter;
    const float radius = worldSphere.m_Radius;
    if (SqrMagnitude(diff) < Sqr(radius))
        return true;

    Vector3f columns[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    Vector3f axis[3];
    float length[3];
    for (int i = 0; i < 3; ++i)
    {
        length[i] = Magnitude(columns[i]);
        axis[i] = length[i] != 0.0f ? columns[i] / length[i] : columns[i];
    }
    const float skew = std::max(std::max(Abs(Dot(axis[0], axis[1])), Abs(Dot(axis[1], axis[2]))),
                                Abs(Dot(axis[2], axis[0])));

    float halfSize[3];
    const bool skewed = skew > 1e-4f;
    if (skewed)
    {
        // Separate along the dual basis: the face normals of the skewed box.
        Matrix4x4f basis;
        basis.SetBasis(axis[0], axis[1], axis[2]);
        Matrix4x4f dual;
        InvertMatrix4x4_General3D(basis.m_Data, dual.m_Data);
        dual.Transpose();
        for (int i = 0; i < 3; ++i)
        {
            const Vector3f column = dual.GetColumn(i).xyz();
            const float columnLength = Magnitude(column);
            axis[i] = columnLength > Vector3f::epsilon ? column / columnLength : Vector3f::zero;
            halfSize[i] = localAABB.m_Extent[i] * Dot(columns[i], axis[i]);
        }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
            halfSize[i] = localAABB.m_Extent[i] * length[i];
    }

    float gap[3];
    for (int i = 0; i < 3; ++i)
        gap[i] = std::max(0.0f, Abs(Dot(diff, axis[i])) - Abs(halfSize[i]));

    if (skewed)
        return std::max(gap[0], std::max(gap[1], gap[2])) < radius;
    return Sqr(gap[0]) + Sqr(gap[1]) + Sqr(gap[2]) < Sqr(radius);
}

static inline bool AABBOutsidePlane(const AABB& aabb, const Plane& p)
{
    const float distance = Dot(p.normal, aabb.m_Center) + p.distance;
    const float reach =
        Abs(p.normal.x) * aabb.m_Extent.x + Abs(p.normal.y) * aabb.m_Extent.y + Abs(p.normal.z) * aabb.m_Extent.z;
    return distance + reach < 0.0f;
}

bool IntersectAABBFrustum(const AABB& aabb, const Plane* planes, uint32_t planeMask)
{
    for (int i = 0; planeMask != 0; ++i, planeMask >>= 1)
        if ((planeMask & 1u) && AABBOutsidePlane(aabb, planes[i]))
            return false;
    return true;
}

bool IntersectAABBFrustumFull(const AABB& aabb, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(aabb, planes, 6);
}

bool IntersectAABBPlaneBounds(const AABB& aabb, const Plane* planes, int planeCount)
{
    for (int i = 0; i < planeCount; ++i)
        if (AABBOutsidePlane(aabb, planes[i]))
            return false;
    return true;
}

bool TestPlanesAABB(const Plane* planes, int planeCount, const AABB& aabb)
{
    uint32_t mask;
    if (planeCount <= 0)
        mask = 0;
    else if (planeCount >= 32)
        mask = 0xFFFFFFFFu;
    else
        mask = (1u << planeCount) - 1u;
    return IntersectAABBFrustum(aabb, planes, mask);
}

int PrepareOptimizedPlanes(const Plane* planes, int planeCount, Vector4f* out)
{
    if (planeCount < 1)
        return 0;
    const int groups = (planeCount + 3) / 4;
    for (int g = 0; g < groups; ++g)
    {
        Vector4f* group = out + 4 * g;
        for (int lane = 0; lane < 4; ++lane)
        {
            const Plane& p = planes[std::min(4 * g + lane, planeCount - 1)];
            group[0][lane] = p.normal.x;
            group[1][lane] = p.normal.y;
            group[2][lane] = p.normal.z;
            group[3][lane] = p.distance;
        }
    }
    return groups * 4;
}

bool IntersectAABBPlaneBoundsOptimized(const AABB& aabb, const Vector4f* prepared, int preparedCount)
{
#if KORVO_GEOMETRY_SSE
    const __m128 cx = _mm_set1_ps(aabb.m_Center.x), cy = _mm_set1_ps(aabb.m_Center.y),
                 cz = _mm_set1_ps(aabb.m_Center.z);
    const __m128 ex = _mm_set1_ps(aabb.m_Extent.x), ey = _mm_set1_ps(aabb.m_Extent.y),
                 ez = _mm_set1_ps(aabb.m_Extent.z);
    const __m128 signMask = _mm_set1_ps(-0.0f);
    __m128 outside = _mm_setzero_ps();
    for (int i = 0; i < preparedCount; i += 4)
    {
        const Vector4f* g = prepared + i;
        const __m128 nx = _mm_loadu_ps(g[0].GetPtr()), ny = _mm_loadu_ps(g[1].GetPtr()),
                     nz = _mm_loadu_ps(g[2].GetPtr()), d = _mm_loadu_ps(g[3].GetPtr());
        const __m128 distance =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)), _mm_mul_ps(nz, cz)), d);
        const __m128 reach = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_andnot_ps(signMask, nx), ex),
                                                   _mm_mul_ps(_mm_andnot_ps(signMask, ny), ey)),
                                        _mm_mul_ps(_mm_andnot_ps(signMask, nz), ez));
        outside = _mm_or_ps(outside, _mm_cmplt_ps(_mm_add_ps(distance, reach), _mm_setzero_ps()));
    }
    return _mm_movemask_ps(outside) == 0;
#else
    for (int i = 0; i < preparedCount; i += 4)
    {
        const Vector4f* g = prepared + i;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float distance = g[0][lane] * aabb.m_Center.x + g[1][lane] * aabb.m_Center.y +
                                   g[2][lane] * aabb.m_Center.z + g[3][lane];
            const float reach = Abs(g[0][lane]) * aabb.m_Extent.x + Abs(g[1][lane]) * aabb.m_Extent.y +
                                Abs(g[2][lane]) * aabb.m_Extent.z;
            if (distance + reach < 0.0f)
                return false;
        }
    }
    return true;
#endif
}

bool IntersectSpherePlaneBoundsOptimized(const Vector4f& sphere, const Vector4f* prepared, int preparedCount)
{
    for (int i = 0; i < preparedCount; i += 4)
    {
        const Vector4f* g = prepared + i;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float distance = g[0][lane] * sphere.x + g[1][lane] * sphere.y + g[2][lane] * sphere.z + g[3][lane];
            if (distance < -sphere.w)
                return false;
        }
    }
    return true;
}

float PointDistanceToFrustum(const Vector4f& point, const Plane* planes, int planeCount)
{
    const Vector3f p = point.xyz();
    bool behindAny = false;
    float nearest = 0.0f;
    for (int i = 0; i < planeCount; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(p);
        if (d < 0.0f && (!behindAny || d > nearest))
        {
            nearest = d;
            behindAny = true;
        }
    }
    return behindAny ? -nearest : 0.0f;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    const float denom = Dot(plane.normal, ray.m_Direction);
    if (Abs(denom) <= 1e-6f)
        return false;
    *t = -(Dot(plane.normal, ray.m_Origin) + plane.distance) / denom;
    return *t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p1, const Vector3f& p2, const Plane& plane, Vector3f* result)
{
    const Vector3f dir = p2 - p1;
    const float denom = Dot(plane.normal, dir);
    if (Abs(denom) <= 1e-6f)
        return false;
    const float t = -(Dot(plane.normal, p1) + plane.distance) / denom;
    if (t < 0.0f || t > 1.0f)
        return false;
    *result = p1 + dir * t;
    return true;
}
