#pragma once
// Frustum corner points and slices, polygon clipping, the screen bounds of a clipped hull, the focused
// light hull of directional shadows, bounding spheres and spot-light bounds.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>
#include <vector>

struct SpotLightBounds
{
    Vector3f points[5]; // the apex, then the four far corners
};

// The eight corners of the clip-space cube (ring order: near plane 0-3, far plane 4-7, point i + 4
// behind point i) taken to world space. A corner whose w is within 1e-7 of zero becomes the origin.
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f outPoints[8]);
// The slice of a frustum between two fractions of its near-to-far edges.
void GetFrustumPortion(const Vector3f frustum[8], float nearFraction, float farFraction, Vector3f outPoints[8]);

// Clips one polygon by a plane, keeping the side at or above distance 0. Each vertex reached from the
// front is emitted; each crossing is emitted and also appended to the intersection list, whose count
// is never reset here. clippedVertices must hold 2 * vertexCount points, intersectionPoints
// intersectionCount + vertexCount points. Returns whether any vertex was emitted.
bool ClipPolysByPlane(uint8_t vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& clippedCount,
                      Vector3f* clippedVertices, uint8_t& intersectionCount, Vector3f* intersectionPoints);

// Limits of CalcHullBounds.
enum
{
    kHullBoundsMaxPolygons = 64,
    kHullBoundsMaxClippedVertices = 128,
    kHullBoundsMaxIntersections = 128,
};

// Grows bounds (initialised by the caller) by the clip-space projection of the hull's polygons clipped
// by the near plane, then clamps x and y into [-1, 1]. The polygons' vertices are consecutive in
// hullVertices. A hull beyond the limits above is refused with an error: false, bounds untouched.
bool CalcHullBounds(const Vector3f* hullVertices, const uint8_t* hullPolygonVertexCounts, int hullPolygonCount,
                    const Plane& nearPlane, const Matrix4x4f& worldToClip, MinMaxAABB& bounds);

// Appends the points that bound the shadow casters of a directional light for one view: the frustum
// clipped by the scene box, and each of its points pushed towards the light to where it leaves the box.
// Adds nothing when the frustum misses the box.
void CalculateFocusedLightHull(const Vector3f frustum[8], const Vector3f& lightDirection, const MinMaxAABB& sceneBounds,
                               std::vector<Vector3f>& points);

// Uses frustum points 0, 3, 5 and 7.
void CalculateBoundingSphereFromFrustumPoints(const Vector3f frustum[8], Vector3f& outCenter, float& outRadius);
// The sphere through four points; coplanar points give non-finite results.
void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius);

void CalculateSpotLightBounds(float range, float cotanHalfSpotAngle, const Matrix4x4f& lightMatrix,
                              SpotLightBounds& outBounds);
