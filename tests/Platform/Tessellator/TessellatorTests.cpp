#include "Platform/Tessellator/Tessellator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
struct TessPoint
{
    float x, y;
    int padding; // read with a stride larger than the two coordinates
};

// Tessellates the contours with the non-zero rule; returns the triangles' total area, checking that
// every index is in range and no triangle is degenerate.
double TessellatedArea(const std::vector<std::vector<TessPoint>>& contours, int* triangles)
{
    TESStesselator* tess = tessNewTess(nullptr);
    EXPECT_NE(nullptr, tess);
    for (const std::vector<TessPoint>& c : contours)
        tessAddContour(tess, 2, c.empty() ? nullptr : &c[0].x, int(sizeof(TessPoint)), int(c.size()));
    EXPECT_EQ(1, tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr));
    const float* v = tessGetVertices(tess);
    const int* e = tessGetElements(tess);
    const int vertexCount = tessGetVertexCount(tess);
    *triangles = tessGetElementCount(tess);
    double area = 0.0;
    for (int t = 0; t < *triangles; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_GE(e[t * 3 + k], 0);
            EXPECT_LT(e[t * 3 + k], vertexCount);
        }
        const float* a = v + e[t * 3] * 2;
        const float* b = v + e[t * 3 + 1] * 2;
        const float* c = v + e[t * 3 + 2] * 2;
        const double twice = (double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(c[0]) - a[0]) * (double(b[1]) - a[1]);
        EXPECT_NE(0.0, twice);
        area += std::fabs(twice) * 0.5;
    }
    tessDeleteTess(tess);
    return area;
}
}

TEST(Tessellator, NonZeroWindingFillsOutlinesAndCutsHoles)
{
    const std::vector<TessPoint> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const std::vector<TessPoint> hole = {{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}}; // clockwise
    const std::vector<TessPoint> overlap = {{2, 2, 0}, {6, 2, 0}, {6, 6, 0}, {2, 6, 0}};
    int triangles = 0;
    EXPECT_DOUBLE_EQ(16.0, TessellatedArea({square}, &triangles));
    EXPECT_EQ(2, triangles);
    EXPECT_DOUBLE_EQ(12.0, TessellatedArea({square, hole}, &triangles));
    // Two counter-clockwise squares overlapping in 4: their union of 28, with a new crossing vertex.
    EXPECT_DOUBLE_EQ(28.0, TessellatedArea({square, overlap}, &triangles));
}

TEST(Tessellator, DegenerateContoursGiveNoTrianglesAndNoCrash)
{
    int triangles = 0;
    EXPECT_EQ(0.0, TessellatedArea({}, &triangles));
    EXPECT_EQ(0.0, TessellatedArea({{}}, &triangles));
    EXPECT_EQ(0.0, TessellatedArea({{{1, 1, 0}}}, &triangles));
    EXPECT_EQ(0.0, TessellatedArea({{{1, 1, 0}, {2, 2, 0}}}, &triangles));
    EXPECT_EQ(0.0, TessellatedArea({{{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}}, &triangles));
    EXPECT_EQ(0, triangles);
    // A bow tie crosses itself: both lobes are filled through the crossing vertex.
    EXPECT_NEAR(2.0, TessellatedArea({{{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}}, &triangles), 1e-6);
    // Duplicate points are tolerated.
    EXPECT_DOUBLE_EQ(16.0, TessellatedArea({{{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}}, &triangles));
    // A contour with a coordinate that is not a number is refused (GLU would crash on it); the
    // others are still filled.
    const float nan = std::nanf("");
    const std::vector<TessPoint> broken = {{0, 0, 0}, {nan, 0, 0}, {4, 4, 0}};
    EXPECT_DOUBLE_EQ(0.0, TessellatedArea({broken}, &triangles));
    EXPECT_DOUBLE_EQ(16.0, TessellatedArea({broken, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}}, &triangles));
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_DOUBLE_EQ(0.0, TessellatedArea({{{0, 0, 0}, {inf, 0, 0}, {4, 4, 0}}}, &triangles));

    EXPECT_EQ(nullptr, tessNewTess(reinterpret_cast<void*>(1)));
    TESStesselator* tess = tessNewTess(nullptr);
    EXPECT_EQ(0, tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 4, 2, nullptr)); // triangles only
    tessDeleteTess(tess);
}
