// Arbitrary hulls, planes and frusta through the clipping routines with fixed buffers: any polygon
// count or size must be clipped within the buffers or refused, never written past them.

#include "Runtime/Geometry/BoundingUtils.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Shared/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
struct Input : korvotest::FuzzInput
{
    // Small coordinates, so that most polygons straddle the planes.
    float Coordinate() { return float(Take<int8_t>()) / 16.0f; }
    Vector3f Point() { return Vector3f(Coordinate(), Coordinate(), Coordinate()); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* s_Null = [] {
        FILE* f = std::fopen("/dev/null", "w");
        SetConsoleFile(f);
        return f;
    }();
    (void)s_Null;

    Input in{{data, size}};
    const Plane plane(Normalize(Vector3f(in.Coordinate(), in.Coordinate(), 1.0f)), in.Coordinate());

    const int polygons = in.Take<uint8_t>() % 80;
    std::vector<uint8_t> counts(polygons);
    std::vector<Vector3f> vertices;
    for (int p = 0; p < polygons; ++p)
    {
        counts[p] = in.Take<uint8_t>() % 40;
        for (int v = 0; v < counts[p]; ++v)
            vertices.push_back(in.Point());
    }
    vertices.resize(vertices.size() + 1); // never empty, for data()

    Matrix4x4f worldToClip;
    worldToClip.SetPerspective(60.0f, 1.0f, 0.5f, 50.0f);
    MinMaxAABB bounds;
    CalcHullBounds(vertices.data(), counts.data(), polygons, plane, worldToClip, bounds);

    if (polygons > 0 && counts[0] > 0)
    {
        std::vector<Vector3f> clipped(2 * counts[0]), intersections(counts[0]);
        uint8_t clippedCount = 0, intersectionCount = 0;
        ClipPolysByPlane(counts[0], vertices.data(), plane, clippedCount, clipped.data(), intersectionCount,
                         intersections.data());
    }

    Vector3f frustum[8];
    for (Vector3f& p : frustum)
        p = in.Point();
    std::vector<Vector3f> points;
    const MinMaxAABB scene(in.Point(), in.Point() + Vector3f(2, 2, 2));
    CalculateFocusedLightHull(frustum, Normalize(Vector3f(in.Coordinate(), -1.0f, in.Coordinate())), scene, points);
    Vector3f center;
    float radius;
    CalculateBoundingSphereFromFrustumPoints(frustum, center, radius);
    return 0;
}
