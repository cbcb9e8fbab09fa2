#include "Runtime/Geometry/AABB.h"

#include "Runtime/Math/Matrix3x3.h"

AABB AABB::zero;

void AABB::CalculateVertices(Vector3f v[8]) const
{
    for (int i = 0; i < 8; ++i)
        v[i] = Vector3f((i & 1) ? m_Center.x + m_Extent.x : m_Center.x - m_Extent.x,
                        (i & 2) ? m_Center.y + m_Extent.y : m_Center.y - m_Extent.y,
                        (i & 4) ? m_Center.z + m_Extent.z : m_Center.z - m_Extent.z);
}

void MinMaxAABB::CalculateVertices(Vector3f v[8]) const
{
    v[0] = Vector3f(m_Min.x, m_Min.y, m_Min.z);
    v[1] = Vector3f(m_Max.x, m_Min.y, m_Min.z);
    v[2] = Vector3f(m_Max.x, m_Max.y, m_Min.z);
    v[3] = Vector3f(m_Min.x, m_Max.y, m_Min.z);
    v[4] = Vector3f(m_Min.x, m_Min.y, m_Max.z);
    v[5] = Vector3f(m_Max.x, m_Min.y, m_Max.z);
    v[6] = Vector3f(m_Max.x, m_Max.y, m_Max.z);
    v[7] = Vector3f(m_Min.x, m_Max.y, m_Max.z);
}

void CalculateClosestPoint(const Vector3f& point, const AABB& aabb, Vector3f& outPoint, float& outSqrDistance)
{
    Vector3f d = point - aabb.m_Center;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float e = aabb.m_Extent[i];
        if (d[i] < -e)
        {
            sqrDistance += Sqr(d[i] + e);
            d[i] = -e;
        }
        else if (d[i] > e)
        {
            sqrDistance += Sqr(d[i] - e);
            d[i] = e;
        }
    }
    outPoint = sqrDistance == 0.0f ? point : aabb.m_Center + d;
    outSqrDistance = sqrDistance;
}

float CalculateSqrDistance(const Vector3f& point, const AABB& aabb)
{
    const Vector3f d = point - aabb.m_Center;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float e = aabb.m_Extent[i];
        if (d[i] < -e)
            sqrDistance += Sqr(d[i] + e);
        else if (d[i] > e)
            sqrDistance += Sqr(d[i] - e);
    }
    return sqrDistance;
}

// Extents of a box whose axes went through the 3x3 matrix m.
static Vector3f RotateExtents(const Vector3f& extent, const float* m, int stride)
{
    Vector3f r;
    for (int i = 0; i < 3; ++i)
        r[i] = Abs(m[i] * extent.x) + Abs(m[i + stride] * extent.y) + Abs(m[i + 2 * stride] * extent.z);
    return r;
}

void TransformAABB(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation, AABB& result)
{
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    const Vector3f extent = RotateExtents(aabb.m_Extent, m.m_Data, 3);
    result.m_Center = m.MultiplyPoint3(aabb.m_Center) + position;
    result.m_Extent = extent;
}

void TransformAABB(const AABB& aabb, const Matrix4x4f& transform, AABB& result)
{
    const Vector3f extent = RotateExtents(aabb.m_Extent, transform.m_Data, 4);
    result.m_Center = transform.MultiplyPoint3(aabb.m_Center);
    result.m_Extent = extent;
}

void TransformAABBSlow(const AABB& aabb, const Matrix4x4f& transform, AABB& result)
{
    Vector3f v[8];
    aabb.CalculateVertices(v);
    MinMaxAABB box;
    for (const Vector3f& p : v)
        box.Encapsulate(transform.MultiplyPoint3(p));
    result = AABB(box);
}

void TransformAABBSlow(const MinMaxAABB& aabb, const Matrix4x4f& transform, MinMaxAABB& result)
{
    Vector3f v[8];
    aabb.CalculateVertices(v);
    MinMaxAABB box;
    for (const Vector3f& p : v)
        box.Encapsulate(transform.MultiplyPoint3(p));
    result = box;
}

void InverseTransformAABB(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation, AABB& result)
{
    Matrix3x3f m;
    QuaternionToMatrix(Conjugate(rotation), m);
    const Vector3f extent = RotateExtents(aabb.m_Extent, m.m_Data, 3);
    result.m_Center = m.MultiplyPoint3(aabb.m_Center - position);
    result.m_Extent = extent;
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
        if (!(innerMin[i] >= outerMin[i] && innerMax[i] <= outerMax[i]))
            return false;
    return true;
}
