#pragma once
// Intersection tests for culling, shadow casting, picking and queries. Planes count their positive
// side as inside.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

// Two-sided; a hit at t = 0 or on an edge counts. distance is written only on a hit.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* distance);

// Touching boxes do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// The overlap of two boxes; false (result untouched) when they do not intersect.
bool IntersectionAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB* result);

bool IntersectAABBSphere(const AABB& aabb, const Sphere& sphere);
// localAABB in the space of localToWorld, whose scale is transformType (kTransformType*).
bool IntersectTransformedAABBSphere(const AABB& localAABB, const Matrix4x4f& localToWorld, int transformType,
                                    const Sphere& worldSphere);

// Tests the planes whose bit is set in planeMask; an empty mask passes.
bool IntersectAABBFrustum(const AABB& aabb, const Plane* planes, uint32_t planeMask);
bool IntersectAABBFrustumFull(const AABB& aabb, const Plane planes[6]);
bool IntersectAABBPlaneBounds(const AABB& aabb, const Plane* planes, int planeCount);
// At most 32 planes are tested.
bool TestPlanesAABB(const Plane* planes, int planeCount, const AABB& aabb);

// Four planes per group as four lanes each: x of the normals, y, z, distances. A last group with fewer
// than four planes repeats the last plane. out must hold 4 * ceil(planeCount / 4) vectors. Returns the
// plane count rounded up to a multiple of 4 (0 for planeCount < 1).
int PrepareOptimizedPlanes(const Plane* planes, int planeCount, Vector4f* out);
bool IntersectAABBPlaneBoundsOptimized(const AABB& aabb, const Vector4f* preparedPlanes, int preparedCount);
// sphere is (centre x, y, z, radius).
bool IntersectSpherePlaneBoundsOptimized(const Vector4f& sphere, const Vector4f* preparedPlanes, int preparedCount);

// How far the point lies outside the nearest plane it is behind; 0 when it is behind none.
float PointDistanceToFrustum(const Vector4f& point, const Plane* planes, int planeCount);

// t is written unless the ray is parallel; the result is t > 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t);
// The crossing point of segment p1-p2, ends included.
bool IntersectSegmentPlane(const Vector3f& p1, const Vector3f& p2, const Plane& plane, Vector3f* result);
