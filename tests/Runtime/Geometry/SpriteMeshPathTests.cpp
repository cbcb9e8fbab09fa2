#include "Runtime/Geometry/SpriteMeshCollinear.h"
#include "Runtime/Geometry/SpriteMeshContour.h"
#include "Runtime/Geometry/SpriteMeshPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
std::vector<Vector2f> VertexPositions(const std::vector<SpriteMeshPath::vertex>& points)
{
    std::vector<Vector2f> out;
    for (const SpriteMeshPath::vertex& v : points)
        out.push_back(v.position);
    return out;
}

std::vector<Vector2f> PathPositions(const SpriteMeshPath& path) { return VertexPositions(path.GetPoints()); }

std::vector<SpriteMeshPath::vertex> PathVertices(const std::vector<Vector2f>& pts)
{
    std::vector<SpriteMeshPath::vertex> out;
    for (const Vector2f& p : pts)
        out.push_back(SpriteMeshPath::vertex(p));
    return out;
}

// The traced outline of a w x h image whose pixels in [x0, x1) x [y0, y1) are opaque.
std::vector<Vector2f> TracedBlock(int w, int h, int x0, int y0, int x1, int y1)
{
    std::vector<ColorRGBA32> pixels(size_t(w) * h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            pixels[size_t(x) + size_t(y) * w].a = 255;
    SpriteMeshContourTracer tracer(pixels.data(), w, h, 0, 1);
    std::vector<Vector2f> points;
    int sign = 0;
    float area = 0;
    EXPECT_TRUE(tracer.contour(points, sign, area));
    return points;
}

void ExpectPositionsNear(const std::vector<Vector2f>& expected, const std::vector<Vector2f>& actual, float eps)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, actual[i].x, eps) << i;
        EXPECT_NEAR(expected[i].y, actual[i].y, eps) << i;
    }
}
}

TEST(SpriteMeshPath, CornersOfStraightRunsAreFittedWithinHalfAStep)
{
    // The traced octagon of a lone grown pixel: the runs break where the direction turns past its
    // neighbours, and a span is split where a point lies more than half a step off its chord.
    const std::vector<Vector2f> octagon = {{2, 1}, {3, 1}, {4, 2}, {4, 3}, {3, 4}, {2, 4}, {1, 3}, {1, 2}};
    const SpriteMeshPath path(octagon, 5, 5, '+', 7.0f, 0.0f);
    const std::vector<Vector2f> expected = {{4, 2}, {4, 3}, {2, 4}, {1, 3}, {2, 1}};
    EXPECT_EQ(expected, PathPositions(path));

    // A square traced point by point keeps its four corners, starting after the first run.
    const SpriteMeshPath square(TracedBlock(4, 4, 0, 0, 4, 4), 4, 4, '+', 16.0f, 0.0f);
    const std::vector<Vector2f> corners = {{4, 0}, {4, 4}, {0, 4}, {0, 0}};
    EXPECT_EQ(corners, PathPositions(square));
}

TEST(SpriteMeshPath, BiasPushesPointsAlongTheirNormalsAndClipReturnsToTheBox)
{
    SpriteMeshPath square(TracedBlock(4, 4, 0, 0, 4, 4), 4, 4, '+', 16.0f, 1.0f);
    const float d = std::sqrt(0.5f);
    ExpectPositionsNear({{4 + d, -d}, {4 + d, 4 + d}, {-d, 4 + d}, {-d, -d}}, PathPositions(square), 1e-6f);
    EXPECT_EQ(0.0f, square.GetMinX());
    EXPECT_EQ(0.0f, square.GetMinY());
    EXPECT_EQ(4.0f, square.GetMaxX());
    EXPECT_EQ(4.0f, square.GetMaxY());
    ASSERT_EQ(4u, square.GetPoints().size());
    EXPECT_FLOAT_EQ(1.0f, SqrMagnitude(square.GetPoints()[0].normal));

    // Fewer than five points: not simplified, but an outer outline is still clipped.
    square.simplify(1.0f, 1);
    std::vector<SpriteMeshPath::vertex> cleaned = square.GetPoints();
    ProcessVertices(cleaned);
    const std::vector<Vector2f> box = {{0, 4}, {0, 0}, {4, 0}, {4, 4}};
    EXPECT_EQ(box, PathPositions(square));
    EXPECT_EQ(box, VertexPositions(cleaned));

    // A hole is not clipped.
    SpriteMeshPath hole(TracedBlock(4, 4, 0, 0, 4, 4), 4, 4, '-', 16.0f, 1.0f);
    hole.simplify(1.0f, 1);
    EXPECT_EQ(4u, hole.GetPoints().size());
    EXPECT_LT(hole.GetPoints()[0].position.y, 0.0f);
}

TEST(SpriteMeshPath, SideAndConcaveRemovalCost)
{
    SpriteMeshPath path({{0, 0}, {4, 0}, {4, 4}, {2, 3}, {0, 4}}, 8, 8, '+', 14.0f, 0.0f);
    const std::vector<Vector2f> kept = {{4, 0}, {4, 4}, {2, 3}, {0, 4}, {0, 0}};
    ASSERT_EQ(kept, PathPositions(path));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(path.inf(i));
    EXPECT_EQ(1, path.GetPoints()[2].side); // the notch: removing it only adds area
    EXPECT_EQ(-1, path.GetPoints()[1].side);
    EXPECT_EQ(-1, path.GetPoints()[4].side);
    path.cve_cost(2);
    EXPECT_EQ(4.0f, path.GetPoints()[2].removalCost); // twice the triangle (4,4) (2,3) (0,4)
    EXPECT_EQ(0.0f, path.GetPoints()[2].moveDistance);
    path.cve_cost(1); // a convex point measured as concave loses area
    EXPECT_EQ(-1.0f, path.GetPoints()[1].removalCost);

    // Points of a line: the side of a straight middle point follows the chord's direction.
    SpriteMeshPath line;
    line.GetPoints() = PathVertices({{0, 0}, {1, 0}, {2, 0}});
    line.inf(1);
    EXPECT_EQ(-1, line.GetPoints()[1].side); // dy = 0, dx > 0
    line.GetPoints() = PathVertices({{2, 0}, {1, 0}, {0, 0}});
    line.inf(1);
    EXPECT_EQ(1, line.GetPoints()[1].side);
    EXPECT_FALSE(SpriteMeshPath().dec(0));
    EXPECT_FALSE(SpriteMeshPath().inf(0));
}

TEST(SpriteMeshPath, ConvexRemovalMovesNeighboursAlongTheirNormals)
{
    // PP P C N NN counter-clockwise around the top corner C; the neighbours' normals are given.
    struct Case
    {
        Vector2f normalP, normalN;
        float moveDistance, cost;
    };
    const Case cases[] = {
        // Diverging normals: roots 1.25 and -5/3, the positive one is taken.
        {{0.6f, 0.8f}, {-0.6f, 0.8f}, 1.25f, 6.5f},
        // Converging normals: roots 1.25 and 5/3, both positive, the smaller is taken.
        {{-0.6f, 0.8f}, {0.6f, 0.8f}, 1.25f, -2.5f},
        // At right angles or parallel: never removed.
        {{1, 0}, {0, 1}, 0.0f, -1.0f},
        {{0, 1}, {0, 1}, 0.0f, -1.0f},
        {{0.6f, 0.8f}, {-0.6f, -0.8f}, 0.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SpriteMeshPath path;
        path.GetPoints() = PathVertices({{1, -2}, {1, 0}, {0, 1}, {-1, 0}, {-1, -2}});
        path.GetPoints()[1].normal = c.normalP;
        path.GetPoints()[3].normal = c.normalN;
        path.cvx_cost(2);
        const SpriteMeshPath::vertex& v = path.GetPoints()[2];
        EXPECT_NEAR(c.moveDistance, v.moveDistance, 1e-5f) << c.normalP.x << "," << c.normalN.x;
        EXPECT_NEAR(c.cost, v.removalCost, 1e-4f) << c.normalP.x << "," << c.normalN.x;
    }

    // Fewer than five points: nothing is written.
    SpriteMeshPath small;
    small.GetPoints() = PathVertices({{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
    small.GetPoints()[1].removalCost = 42.0f;
    small.cvx_cost(1);
    EXPECT_EQ(42.0f, small.GetPoints()[1].removalCost);
}

TEST(SpriteMeshPath, CheapestRemovalWinsAndTiesTakeTheLowerIndex)
{
    SpriteMeshPath path;
    path.GetPoints() = PathVertices({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    const float costs[] = {-1.0f, 2.0f, 1.0f, 0.5f, 1.0f};
    const float accumulated[] = {0.0f, 0.0f, 0.0f, 0.5f, 0.0f};
    for (int i = 0; i < 5; ++i)
    {
        path.GetPoints()[i].removalCost = costs[i];
        path.GetPoints()[i].accumulatedCost = accumulated[i];
    }
    EXPECT_EQ(2, path.min_cost());
    for (SpriteMeshPath::vertex& v : path.GetPoints())
        v.removalCost = 3.4028235e38f;
    EXPECT_EQ(-1, path.min_cost());
    for (SpriteMeshPath::vertex& v : path.GetPoints())
        v.removalCost = -1.0f;
    EXPECT_EQ(-1, path.min_cost());
}

TEST(SpriteMeshPath, SelfIntersectionAgainstTheOutline)
{
    SpriteMeshPath square;
    square.GetPoints() = PathVertices({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_TRUE(square.self_intersect({2, -1}, {2, 1}));
    EXPECT_TRUE(square.self_intersect({-1, 2}, {5, 2}));
    EXPECT_FALSE(square.self_intersect({1, 1}, {3, 3}));
    EXPECT_FALSE(square.self_intersect({0, 0}, {4, 4})); // edges at its ends are skipped
    EXPECT_FALSE(square.self_intersect({1, 0}, {3, 0})); // overlapping an edge
    EXPECT_FALSE(SpriteMeshPath().self_intersect({0, 0}, {1, 1}));
}

namespace
{
bool PathContainsPoint(const std::vector<Vector2f>& poly, float px, float py)
{
    int winding = 0;
    for (size_t i = 0; i < poly.size(); ++i)
    {
        const Vector2f& a = poly[i];
        const Vector2f& b = poly[(i + 1) % poly.size()];
        const float cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
        if (a.y <= py && b.y > py && cross > 0)
            ++winding;
        else if (a.y > py && b.y <= py && cross < 0)
            --winding;
    }
    return winding != 0;
}
}

TEST(SpriteMeshPath, SimplificationOnlyGrowsTheOutlineForAnyDetail)
{
    // A disc of radius 6 in a 16 x 16 image.
    const int size = 16;
    std::vector<ColorRGBA32> pixels(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f) <= 36.0f)
                pixels[x + y * size].a = 255;
    SpriteMeshContourTracer tracer(pixels.data(), size, size, 0, 1);
    std::vector<Vector2f> traced;
    int sign = 0;
    float area = 0;
    ASSERT_TRUE(tracer.contour(traced, sign, area));
    SpriteMeshPath path(traced, size, size, sign, area, 1.0f);
    const size_t optimised = path.GetPoints().size();
    // Every point of the grown disc is convex; the moved chord of a convex removal passes through
    // the removed point, which lies on the outline, so whether it counts as a crossing rests on
    // rounding. The count may stay, but no detail may uncover an opaque pixel.
    for (const float detail : {0.0f, 0.5f, 1.0f, -1.0f, NAN, 1e30f, -1e30f})
    {
        path.simplify(detail, 1);
        const std::vector<Vector2f> pts = PathPositions(path);
        EXPECT_LE(pts.size(), optimised) << detail;
        EXPECT_GE(pts.size(), 3u) << detail;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                if (pixels[x + y * size].a)
                {
                    EXPECT_TRUE(PathContainsPoint(pts, x + 0.5f, y + 0.5f)) << detail << " " << x << "," << y;
                }
            }
        for (const Vector2f& p : pts)
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= size && p.y <= size) << p.x << "," << p.y;
    }
}

TEST(SpriteMeshPath, DetailOneRemovesNotchesDownToFourPoints)
{
    // A square of 8 with a notch of depth 1 in each side; opt keeps every point, rotated by one.
    SpriteMeshPath path({{0, 0}, {4, 1}, {8, 0}, {7, 4}, {8, 8}, {4, 7}, {0, 8}, {1, 4}}, 8, 8, '+', 48.0f, 0.0f);
    ASSERT_EQ(8u, path.GetPoints().size());
    path.simplify(1.0f, 1);
    EXPECT_EQ(std::vector<Vector2f>({{8, 0}, {8, 8}, {0, 8}, {0, 0}}), PathPositions(path));

    // Target 6 of 8: the last pass runs at the target and ends one below it. Equal costs remove
    // the lower index first, so the notch on the left side is the one kept.
    path.simplify(0.25f, 1);
    EXPECT_EQ(std::vector<Vector2f>({{0, 0}, {8, 0}, {8, 8}, {0, 8}, {1, 4}}), PathPositions(path));

    // Every simplification starts again from the optimised points; detail 0 keeps a target of all
    // eight, and the pass run at the target still removes one.
    path.simplify(0.0f, 1);
    EXPECT_EQ(7u, path.GetPoints().size());
}

TEST(SpriteMeshPath, SubdivisionKeepsFarthestPointsInOrder)
{
    SpriteMeshPath path({{0, 0}, {4, 0}, {4, 4}, {2, 3}, {0, 4}}, 8, 8, '+', 14.0f, 0.0f);
    // (4,0) (4,4) (2,3) (0,4) (0,0): the farthest pair is (4,0) and (0,4), then (4,4) splits the
    // longer side; one more point is allowed.
    path.simplify(0.5f, 2);
    const std::vector<Vector2f> pts = PathPositions(path);
    ASSERT_EQ(4u, pts.size());
    EXPECT_EQ(Vector2f(4, 0), pts[0]);
    EXPECT_EQ(Vector2f(4, 4), pts[1]);
    EXPECT_TRUE(std::find(pts.begin(), pts.end(), Vector2f(0, 4)) != pts.end());
}

TEST(SpriteMeshPath, CollinearPointsAreRemoved)
{
    EXPECT_TRUE(IsStraightLine({1, 0}, {0, 0}, {2, 0}));
    EXPECT_TRUE(IsStraightLine({1, 0.00005f}, {0, 0}, {2, 0}));
    EXPECT_FALSE(IsStraightLine({1, 0.001f}, {0, 0}, {2, 0}));
    EXPECT_FALSE(IsStraightLine({3, 0}, {0, 0}, {2, 0})); // beyond the segment's end
    EXPECT_TRUE(IsStraightLine({0, 0}, {0, 0}, {0, 0}));

    std::vector<SpriteMeshPath::vertex> pts = PathVertices({{2, 0}, {4, 0}, {4, 2}, {4, 4}, {0, 4}, {0, 0}});
    ProcessVertices(pts);
    EXPECT_EQ(std::vector<Vector2f>({{4, 0}, {4, 4}, {0, 4}, {0, 0}}), VertexPositions(pts));
    pts = PathVertices({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}});
    ProcessVertices(pts);
    EXPECT_EQ(std::vector<Vector2f>({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), VertexPositions(pts));
    pts = PathVertices({{0, 0}, {1, 0}});
    ProcessVertices(pts);
    EXPECT_EQ(2u, pts.size());
    pts.clear();
    ProcessVertices(pts);
    EXPECT_TRUE(pts.empty());
}
