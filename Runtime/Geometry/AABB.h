#pragma once
// The two box types: AABB (centre and half extents) and MinMaxAABB (corners), their corners and
// transforms, and point-to-box distances.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class MinMaxAABB;

class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent; // half the size on each axis

    AABB() {}
    AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxAABB& box);

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    void SetCenterAndExtent(const Vector3f& c, const Vector3f& e)
    {
        m_Center = c;
        m_Extent = e;
    }

    // Corner i takes centre + extent on x when bit 0 is set (else centre - extent); bit 1 selects y
    // and bit 2 selects z the same way.
    void CalculateVertices(Vector3f outVertices[8]) const;

    bool operator==(const AABB& b) const { return m_Center == b.m_Center && m_Extent == b.m_Extent; }

    // Centre and extents all zero; filled at start-up.
    static AABB zero;
};

class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    // Empty: the first encapsulated point becomes both corners.
    MinMaxAABB() : m_Min(Vector3f::infinityVec), m_Max(-Vector3f::infinityVec) {}
    MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    void Init()
    {
        m_Min = Vector3f::infinityVec;
        m_Max = -Vector3f::infinityVec;
    }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = ::Min(m_Min, p);
        m_Max = ::Max(m_Max, p);
    }
    bool IsValid() const { return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z; }
    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }

    // Ring order: (min,min,min), (max,min,min), (max,max,min), (min,max,min), then the same four at max z.
    void CalculateVertices(Vector3f outVertices[8]) const;
};

inline AABB::AABB(const MinMaxAABB& box) : m_Center(box.GetCenter()), m_Extent(box.GetExtent()) {}

// The closest point of the box and the squared distance to it; a point inside or on the box is its
// own closest point at distance 0.
void CalculateClosestPoint(const Vector3f& point, const AABB& aabb, Vector3f& outPoint, float& outSqrDistance);
float CalculateSqrDistance(const Vector3f& point, const AABB& aabb);

void TransformAABB(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation, AABB& result);
// Exact for affine matrices; no projective divide.
void TransformAABB(const AABB& aabb, const Matrix4x4f& transform, AABB& result);
// The box of the eight transformed corners.
void TransformAABBSlow(const AABB& aabb, const Matrix4x4f& transform, AABB& result);
void TransformAABBSlow(const MinMaxAABB& aabb, const Matrix4x4f& transform, MinMaxAABB& result);
void InverseTransformAABB(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation, AABB& result);

// True when inner lies inside outer (faces may touch).
bool IsContainedInAABB(const AABB& inner, const AABB& outer);
