#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/BoundingUtils.h"
#include "Runtime/Geometry/ComputionalGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float eps = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, eps);
    EXPECT_NEAR(expected.y, actual.y, eps);
    EXPECT_NEAR(expected.z, actual.z, eps);
}

// The six planes of the box [-1, 1]^3, facing inwards.
void UnitCubePlanes(Plane planes[6])
{
    planes[0] = Plane(1, 0, 0, 1);
    planes[1] = Plane(-1, 0, 0, 1);
    planes[2] = Plane(0, 1, 0, 1);
    planes[3] = Plane(0, -1, 0, 1);
    planes[4] = Plane(0, 0, 1, 1);
    planes[5] = Plane(0, 0, -1, 1);
}

std::vector<std::string> s_Logged;
void RecordLog(const std::string& message, const std::string&, int, bool)
{
    s_Logged.push_back(message);
}
} // namespace

TEST(AABB, ClosestPointDistanceAndCorners)
{
    const AABB box(Vector3f(1, 1, 1), Vector3f(1, 2, 3));
    Vector3f closest;
    float sqr;
    CalculateClosestPoint(Vector3f(2, 0, 1), box, closest, sqr); // on a face
    EXPECT_EQ(0.0f, sqr);
    EXPECT_EQ(Vector3f(2, 0, 1), closest);
    CalculateClosestPoint(Vector3f(4, 1, -5), box, closest, sqr);
    EXPECT_EQ(4.0f + 9.0f, sqr);
    EXPECT_EQ(Vector3f(2, 1, -2), closest);
    EXPECT_EQ(13.0f, CalculateSqrDistance(Vector3f(4, 1, -5), box));

    Vector3f corners[8];
    box.CalculateVertices(corners);
    EXPECT_EQ(Vector3f(0, -1, -2), corners[0]);
    EXPECT_EQ(Vector3f(2, -1, -2), corners[1]);
    EXPECT_EQ(Vector3f(0, 3, -2), corners[2]);
    EXPECT_EQ(Vector3f(2, 3, 4), corners[7]);
    MinMaxAABB(box).CalculateVertices(corners);
    EXPECT_EQ(Vector3f(2, 3, -2), corners[2]);
    EXPECT_EQ(Vector3f(0, 3, -2), corners[3]);
    EXPECT_EQ(Vector3f(0, 3, 4), corners[7]);

    EXPECT_TRUE(IsContainedInAABB(box, box));
    EXPECT_FALSE(IsContainedInAABB(AABB(Vector3f(1, 1, 1.1f), Vector3f(1, 2, 3)), box));
    EXPECT_EQ(Vector3f(0, 0, 0), AABB::zero.m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), AABB::zero.m_Extent);
}

TEST(AABB, TransformsAgreeWithTheCornerMethod)
{
    const AABB box(Vector3f(1, -2, 0.5f), Vector3f(0.5f, 2, 1));
    const Quaternionf q = Normalize(Quaternionf(0.3f, -0.2f, 0.5f, 0.7f));
    const Vector3f pos(3, 4, -1);
    Matrix4x4f m;
    m.SetTRS(pos, q, Vector3f(2, 1, 0.5f));

    AABB fast, slow;
    TransformAABB(box, m, fast);
    TransformAABBSlow(box, m, slow);
    ExpectVectorNear(slow.m_Center, fast.m_Center);
    ExpectVectorNear(slow.m_Extent, fast.m_Extent);

    MinMaxAABB slowMinMax;
    TransformAABBSlow(MinMaxAABB(box), m, slowMinMax);
    ExpectVectorNear(slow.GetMin(), slowMinMax.m_Min);

    AABB rotated, back;
    TransformAABB(box, pos, q, rotated);
    Matrix4x4f tr;
    tr.SetTR(pos, q);
    TransformAABB(box, tr, fast);
    ExpectVectorNear(fast.m_Center, rotated.m_Center);
    ExpectVectorNear(fast.m_Extent, rotated.m_Extent);
    InverseTransformAABB(rotated, pos, q, back);
    ExpectVectorNear(box.m_Center, back.m_Center);
}

TEST(Intersection, BoxesSpheresAndPlanes)
{
    const AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABB touching(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBAABB(a, touching));
    EXPECT_TRUE(IntersectAABBAABBInclusive(a, touching));
    EXPECT_TRUE(IntersectAABBAABB(MinMaxAABB(a), MinMaxAABB(touching)));

    MinMaxAABB overlap(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_TRUE(IntersectionAABBAABB(MinMaxAABB(a), MinMaxAABB(AABB(Vector3f(1, 1, 0), Vector3f(1, 1, 1))), &overlap));
    EXPECT_EQ(Vector3f(0, 0, -1), overlap.m_Min);
    EXPECT_EQ(Vector3f(1, 1, 1), overlap.m_Max);
    const MinMaxAABB kept = overlap;
    EXPECT_FALSE(IntersectionAABBAABB(MinMaxAABB(a), MinMaxAABB(AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1))), &overlap));
    EXPECT_EQ(kept.m_Min, overlap.m_Min);

    EXPECT_FALSE(IntersectAABBSphere(a, Sphere(Vector3f(3, 0, 0), 2))); // distance^2 == radius^2
    EXPECT_TRUE(IntersectAABBSphere(a, Sphere(Vector3f(3, 0, 0), 2.001f)));

    Plane cube[6];
    UnitCubePlanes(cube);
    // The farthest corner exactly on a plane still counts as inside.
    EXPECT_TRUE(IntersectAABBPlaneBounds(AABB(Vector3f(-2, 0, 0), Vector3f(1, 1, 1)), cube, 6));
    EXPECT_FALSE(IntersectAABBPlaneBounds(AABB(Vector3f(-2.01f, 0, 0), Vector3f(1, 1, 1)), cube, 6));
    EXPECT_TRUE(IntersectAABBPlaneBounds(AABB(Vector3f(-9, 0, 0), Vector3f(1, 1, 1)), cube, 0));
    EXPECT_FALSE(IntersectAABBFrustumFull(AABB(Vector3f(0, 9, 0), Vector3f(1, 1, 1)), cube));
    // The mask picks the planes: the box above is culled only by plane 3, which 0x37 leaves out.
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(0, 9, 0), Vector3f(1, 1, 1)), cube, 0x37));
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(0, 9, 0), Vector3f(1, 1, 1)), cube, 0));

    EXPECT_TRUE(TestPlanesAABB(cube, 0, AABB(Vector3f(0, 9, 0), Vector3f(1, 1, 1))));
    EXPECT_FALSE(TestPlanesAABB(cube, 6, AABB(Vector3f(0, 9, 0), Vector3f(1, 1, 1))));
    Plane many[40];
    for (int i = 0; i < 40; ++i)
        many[i] = Plane(0, 1, 0, 100); // passes
    many[31] = Plane(0, 1, 0, -100);   // fails: tested
    many[35] = Plane(0, 1, 0, -200);   // would fail: beyond 32, never tested
    EXPECT_FALSE(TestPlanesAABB(many, 40, a));
    many[31] = many[0];
    EXPECT_TRUE(TestPlanesAABB(many, 40, a));

    EXPECT_EQ(1.0f, PointDistanceToFrustum(Vector4f(-2, 0, -4, 0), cube, 6)); // 1 behind x, 3 behind z
    EXPECT_EQ(0.0f, PointDistanceToFrustum(Vector4f(0.5f, 0, 0, 0), cube, 6));
    EXPECT_EQ(0.0f, PointDistanceToFrustum(Vector4f(9, 9, 9, 0), cube, 0));
}

TEST(Intersection, PreparedPlanesMatchThePlainTests)
{
    Plane planes[7];
    UnitCubePlanes(planes);
    planes[6] = Plane(Normalize(Vector3f(1, 1, 0)), 0.5f);
    Vector4f prepared[8];
    EXPECT_EQ(8, PrepareOptimizedPlanes(planes, 7, prepared));
    EXPECT_EQ(0, PrepareOptimizedPlanes(planes, 0, prepared));
    PrepareOptimizedPlanes(planes, 7, prepared);
    EXPECT_EQ(planes[6].normal.x, prepared[4][3]); // the last group repeats the last plane
    EXPECT_EQ(planes[5].distance, prepared[3][1]);

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-3, 3), e(0, 1);
    for (int i = 0; i < 2000; ++i)
    {
        const AABB box(Vector3f(d(rng), d(rng), d(rng)), Vector3f(e(rng), e(rng), e(rng)));
        ASSERT_EQ(IntersectAABBPlaneBounds(box, planes, 7), IntersectAABBPlaneBoundsOptimized(box, prepared, 8));
        const Vector4f sphere(box.m_Center.x, box.m_Center.y, box.m_Center.z, box.m_Extent.x);
        bool expected = true;
        for (const Plane& p : planes)
            expected = expected && !(p.GetDistanceToPoint(box.m_Center) < -sphere.w);
        ASSERT_EQ(expected, IntersectSpherePlaneBoundsOptimized(sphere, prepared, 8));
    }
}

TEST(Intersection, TransformedBoxAgainstSphere)
{
    const AABB local(Vector3f(0.5f, 0, 0), Vector3f(1, 2, 0.5f));
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(3, -1, 2));
    const AABB moved(local.m_Center + Vector3f(3, -1, 2), local.m_Extent);
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> d(-3, 7), r(0.1f, 2);
    for (int i = 0; i < 500; ++i)
    {
        const Sphere s(Vector3f(d(rng), d(rng) - 3, d(rng) - 2), r(rng));
        ASSERT_EQ(IntersectAABBSphere(moved, s), IntersectTransformedAABBSphere(local, translate, 0, s));
    }

    // Uniform scale: the sphere is brought into the box's space.
    Matrix4x4f scaled;
    scaled.SetTRS(Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(2, 2, 2));
    EXPECT_TRUE(IntersectTransformedAABBSphere(local, scaled, kTransformTypeUniformScale, Sphere(Vector3f(3.9f, 0, 0), 1)));
    EXPECT_FALSE(IntersectTransformedAABBSphere(local, scaled, kTransformTypeUniformScale, Sphere(Vector3f(4.1f, 0, 0), 1)));

    // Non-uniform and skewed.
    Matrix4x4f nonUniform;
    nonUniform.SetScale(Vector3f(1, 3, 1));
    EXPECT_TRUE(IntersectTransformedAABBSphere(local, nonUniform, kTransformTypeNonUniformScale, Sphere(Vector3f(0.5f, 6.5f, 0), 1)));
    EXPECT_FALSE(IntersectTransformedAABBSphere(local, nonUniform, kTransformTypeNonUniformScale, Sphere(Vector3f(0.5f, 7.5f, 0), 1)));
    Matrix4x4f skew;
    skew.SetBasis(Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 1));
    EXPECT_TRUE(IntersectTransformedAABBSphere(local, skew, kTransformTypeNonUniformScale, Sphere(Vector3f(0.5f, 0, 0), 0.1f)));
    EXPECT_FALSE(IntersectTransformedAABBSphere(local, skew, kTransformTypeNonUniformScale, Sphere(Vector3f(0, 0, 5), 1)));
}

TEST(Intersection, RaysSegmentsAndTriangles)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    float t = -1;
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(0, 0, -1)), a, b, c, &t));
    EXPECT_EQ(1.0f, t);
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, -2), Vector3f(0, 0, 1)), a, b, c, &t)); // back side
    EXPECT_EQ(2.0f, t);
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1)), a, b, c)); // on the edge u+v=1
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0, 0.5f, 1), Vector3f(0, 0, -1)), a, b, c));    // u = 0
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.2f, 0.2f, 0), Vector3f(0, 0, -1)), a, b, c, &t));
    EXPECT_EQ(0.0f, t);
    t = 42;
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.8f, 0.8f, 1), Vector3f(0, 0, -1)), a, b, c, &t));
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.2f, 0.2f, 1), Vector3f(0, 0, 1)), a, b, c, &t)); // behind
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.2f, 0.2f, 1), Vector3f(1, 0, 0)), a, b, c, &t)); // parallel
    EXPECT_EQ(42.0f, t);

    const Plane ground(0, 1, 0, 0);
    Vector3f p;
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 0, 0), Vector3f(1, 5, 0), ground, &p));
    EXPECT_EQ(Vector3f(1, 0, 0), p);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 5, 0), Vector3f(2, 0, 0), ground, &p));
    EXPECT_EQ(Vector3f(2, 0, 0), p);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(1, 5, 0), Vector3f(2, 1, 0), ground, &p));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(1, 5, 0), Vector3f(2, 5, 0), ground, &p));

    t = 42;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), ground, &t));
    EXPECT_EQ(0.0f, t);
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, -1, 0)), ground, &t));
    EXPECT_EQ(3.0f, t);
    t = 42;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(1, 0, 0)), ground, &t));
    EXPECT_EQ(42.0f, t);

    EXPECT_FLOAT_EQ(0.5f, TriangleArea3D(a, b, c));
}

TEST(BoundingUtils, FrustumPointsPortionsAndSpheres)
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(60.0f, 1.5f, 1.0f, 10.0f);
    InvertMatrix4x4_Full(projection.m_Data, inverse.m_Data);
    Vector3f frustum[8];
    GetFrustumPoints(inverse, frustum);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(-1.0f, frustum[i].z, 1e-4f);
        EXPECT_NEAR(-10.0f, frustum[i + 4].z, 1e-3f);
        // Point i + 4 lies behind point i.
        EXPECT_NEAR(frustum[i].x * 10.0f, frustum[i + 4].x, 1e-3f);
    }
    EXPECT_LT(frustum[0].x, 0.0f);
    EXPECT_LT(frustum[0].y, 0.0f);
    EXPECT_GT(frustum[2].x, 0.0f);
    EXPECT_GT(frustum[2].y, 0.0f);

    Matrix4x4f zero;
    zero.SetZero();
    GetFrustumPoints(zero, frustum);
    EXPECT_EQ(Vector3f(0, 0, 0), frustum[3]);

    GetFrustumPoints(inverse, frustum);
    Vector3f same[8];
    GetFrustumPortion(frustum, 0.0f, 1.0f, same);
    for (int i = 0; i < 8; ++i)
        ExpectVectorNear(frustum[i], same[i]);
    GetFrustumPortion(frustum, 0.5f, 0.5f, same);
    ExpectVectorNear((frustum[1] + frustum[5]) * 0.5f, same[1]);
    ExpectVectorNear(same[1], same[5]);

    Vector3f center;
    float radius;
    CalculateBoundingSphereFromFrustumPoints(frustum, center, radius);
    for (const Vector3f& p : frustum)
        EXPECT_LE(Magnitude(p - center), radius * 1.0001f);

    const Vector3f four[4] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    CalculateSphereFrom4Points(four, center, radius);
    ExpectVectorNear(Vector3f(0, 0, 0), center);
    EXPECT_NEAR(1.0f, radius, 1e-5f);
    const Vector3f offset[4] = {Vector3f(3, 2, 1), Vector3f(1, 2, 1), Vector3f(2, 3, 1), Vector3f(2, 2, 2)};
    CalculateSphereFrom4Points(offset, center, radius);
    ExpectVectorNear(Vector3f(2, 2, 1), center);
    EXPECT_NEAR(1.0f, radius, 1e-4f);

    SpotLightBounds spot;
    Matrix4x4f light;
    light.SetTranslate(Vector3f(1, 2, 3));
    CalculateSpotLightBounds(4.0f, 2.0f, light, spot);
    EXPECT_EQ(Vector3f(1, 2, 3), spot.points[0]);
    EXPECT_EQ(Vector3f(-1, 0, 7), spot.points[1]);
    EXPECT_EQ(Vector3f(3, 4, 7), spot.points[3]);
}

TEST(BoundingUtils, ClipPolysByPlane)
{
    const Plane keepPositiveX(1, 0, 0, 0);
    const Vector3f two[2] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0)};
    Vector3f clipped[8], intersections[8];
    uint8_t clippedCount = 9, intersectionCount = 0;
    EXPECT_FALSE(ClipPolysByPlane(2, two, keepPositiveX, clippedCount, clipped, intersectionCount, intersections));
    EXPECT_EQ(0, clippedCount);

    const Vector3f front[3] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 1, 0)};
    EXPECT_TRUE(ClipPolysByPlane(3, front, keepPositiveX, clippedCount, clipped, intersectionCount, intersections));
    ASSERT_EQ(3, clippedCount);
    EXPECT_EQ(front[1], clipped[0]); // each edge emits its end vertex
    EXPECT_EQ(front[2], clipped[1]);
    EXPECT_EQ(front[0], clipped[2]);
    EXPECT_EQ(0, intersectionCount);

    const Vector3f straddle[3] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 2, 0)};
    intersectionCount = 1; // appended to, never reset
    EXPECT_TRUE(ClipPolysByPlane(3, straddle, keepPositiveX, clippedCount, clipped, intersectionCount, intersections));
    ASSERT_EQ(4, clippedCount);
    EXPECT_EQ(3, intersectionCount);
    EXPECT_EQ(Vector3f(0, 0, 0), clipped[0]);
    EXPECT_EQ(Vector3f(1, 0, 0), clipped[1]);
    EXPECT_EQ(Vector3f(1, 2, 0), clipped[2]);
    EXPECT_EQ(Vector3f(0, 1, 0), clipped[3]);
    EXPECT_EQ(Vector3f(0, 0, 0), intersections[1]);

    const Vector3f behind[3] = {Vector3f(-1, 0, 0), Vector3f(-2, 0, 0), Vector3f(-1, 1, 0)};
    EXPECT_FALSE(ClipPolysByPlane(3, behind, keepPositiveX, clippedCount, clipped, intersectionCount, intersections));
    EXPECT_EQ(0, clippedCount);
}

TEST(BoundingUtils, CalcHullBoundsClampsAndRefusesOversizedHulls)
{
    // A quad in front of the near plane (z <= -1 with the camera looking down -z), partly off-screen.
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    const Plane nearPlane(0, 0, -1, -1);
    const Vector3f quad[4] = {Vector3f(-10, -0.5f, -2), Vector3f(0.5f, -0.5f, -2), Vector3f(0.5f, 0.5f, -4),
                              Vector3f(-10, 0.5f, -4)};
    const uint8_t counts[1] = {4};
    MinMaxAABB bounds;
    ASSERT_TRUE(CalcHullBounds(quad, counts, 1, nearPlane, projection, bounds));
    EXPECT_EQ(-1.0f, bounds.m_Min.x); // clamped
    EXPECT_NEAR(0.25f, bounds.m_Max.x, 1e-5f);
    EXPECT_NEAR(-0.25f, bounds.m_Min.y, 1e-5f);
    // z is projected, not clamped: (near + far)/(near - far) * z + 2 near far / (near - far) over -z.
    EXPECT_GT(bounds.m_Max.z, bounds.m_Min.z);

    s_Logged.clear();
    char* console = nullptr;
    size_t consoleSize = 0;
    FILE* consoleFile = open_memstream(&console, &consoleSize);
    SetConsoleFile(consoleFile);
    GlobalCallbacks::Get().logMessage.Register(&RecordLog);
    std::vector<Vector3f> many(65 * 3, Vector3f(0, 0, -2));
    std::vector<uint8_t> manyCounts(65, 3);
    MinMaxAABB untouched(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    EXPECT_FALSE(CalcHullBounds(many.data(), manyCounts.data(), 65, nearPlane, projection, untouched));
    EXPECT_EQ(Vector3f(7, 7, 7), untouched.m_Min);

    // 2 polygons of 70 vertices: 140 clipped vertices, beyond the 128 the routine holds.
    std::vector<Vector3f> big(140);
    for (int i = 0; i < 140; ++i)
        big[i] = Vector3f(std::cos(i * 0.09f), std::sin(i * 0.09f), -2);
    const uint8_t bigCounts[2] = {70, 70};
    EXPECT_FALSE(CalcHullBounds(big.data(), bigCounts, 2, nearPlane, projection, untouched));
    EXPECT_EQ(Vector3f(8, 8, 8), untouched.m_Max);
    GlobalCallbacks::Get().logMessage.Unregister(&RecordLog);
    SetConsoleFile(nullptr);
    fclose(consoleFile);
    free(console);
    ASSERT_EQ(2u, s_Logged.size());
    EXPECT_NE(std::string::npos, s_Logged[0].find("CalcHullBounds"));

    // One polygon of 70 fits.
    EXPECT_TRUE(CalcHullBounds(big.data(), bigCounts, 1, nearPlane, projection, bounds));
}

TEST(BoundingUtils, FocusedLightHull)
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    InvertMatrix4x4_Full(projection.m_Data, inverse.m_Data);
    Vector3f frustum[8];
    GetFrustumPoints(inverse, frustum);

    // A scene box that holds the whole frustum: every frustum corner survives, plus one extruded point each.
    const MinMaxAABB scene(Vector3f(-20, -20, -20), Vector3f(20, 20, 20));
    std::vector<Vector3f> points;
    const Vector3f down(0, -1, 0);
    CalculateFocusedLightHull(frustum, down, scene, points);
    ASSERT_EQ(48u, points.size()); // 6 quads x 4 vertices, each followed by its exit point
    for (size_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_NEAR(20.0f, points[i + 1].y, 1e-3f); // leaves the box towards the light (up)
        EXPECT_EQ(points[i].x, points[i + 1].x);
    }

    // A box that cuts the frustum: every point lies inside the box.
    const MinMaxAABB cut(Vector3f(-20, -20, -5), Vector3f(20, 20, 20));
    points.clear();
    CalculateFocusedLightHull(frustum, down, cut, points);
    ASSERT_FALSE(points.empty());
    for (const Vector3f& p : points)
        EXPECT_GE(p.z, -5.0001f);

    // A box the frustum misses: nothing is added.
    points.assign(1, Vector3f(1, 2, 3));
    CalculateFocusedLightHull(frustum, down, MinMaxAABB(Vector3f(50, 50, 50), Vector3f(60, 60, 60)), points);
    EXPECT_EQ(1u, points.size());
}
