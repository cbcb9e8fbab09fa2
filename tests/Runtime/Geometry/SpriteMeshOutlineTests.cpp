#include "Runtime/Geometry/SpriteMeshContour.h"
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Geometry/SpriteMeshMask.h"
#include "Runtime/Geometry/SpriteMeshRectPixelBounds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace
{
// A w x h RGBA image, row 0 at the bottom; Opaque marks pixels with alpha 255.
struct OutlineTestImage
{
    int w, h;
    std::vector<ColorRGBA32> pixels;
    OutlineTestImage(int width, int height) : w(width), h(height), pixels(size_t(width) * height) {}
    void Opaque(int x, int y, uint8_t alpha = 255) { pixels[size_t(x) + size_t(y) * w].a = alpha; }
    void Fill(int x0, int y0, int x1, int y1, uint8_t alpha)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Opaque(x, y, alpha);
    }
};

struct TracedOutline
{
    std::vector<Vector2f> points;
    int sign;
    float area;
};

std::vector<TracedOutline> TraceAllOutlines(const OutlineTestImage& image, unsigned extrude, uint8_t tolerance = 0)
{
    SpriteMeshContourTracer tracer(image.pixels.data(), image.w, image.h, tolerance, extrude);
    std::vector<TracedOutline> result;
    TracedOutline o;
    while (tracer.contour(o.points, o.sign, o.area))
        result.push_back(o);
    return result;
}

double SignedOutlineArea(const std::vector<Vector2f>& pts)
{
    double sum = 0.0;
    for (size_t i = 0; i < pts.size(); ++i)
    {
        const Vector2f& a = pts[i];
        const Vector2f& b = pts[(i + 1) % pts.size()];
        sum += double(a.x) * b.y - double(a.y) * b.x;
    }
    return sum * 0.5;
}
}

TEST(SpriteMeshRectPixelBounds, RoundsOutwardsClampsAndRejects)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Rectf rect;
        bool outside;
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    const Case cases[] = {
        {Rectf(0, 0, 4, 4), false, 0, 0, 4, 4},
        {Rectf(0.5f, 1.25f, 3, 2.5f), false, 0, 1, 4, 4},
        {Rectf(0, 0, 9, 8.5f), false, 0, 0, 8, 8}, // one pixel of tolerance, clamped
        {Rectf(8, 0, 0, 8), false, 8, 0, 8, 8},    // empty at the right edge
        {Rectf(-0.5f, 0, 4, 4), true},
        {Rectf(0, -1, 4, 4), true},
        {Rectf(0, 0, 10, 4), true},
        {Rectf(0, 0, 4, 9.5f), true},
        {Rectf(9, 0, 0, 4), true},  // starts beyond the clamped edge
        {Rectf(4, 4, -3, 2), true}, // negative size
        {Rectf(nan, 0, 4, 4), true},
        {Rectf(0, 0, nan, 4), true},
        {Rectf(0, 0, 4, inf), true},
        {Rectf(1e20f, 0, 4, 4), true},
        {Rectf(0, 0, -1e20f, 4), true},
    };
    for (const Case& c : cases)
    {
        int minX = -7, minY = -7, maxX = -7, maxY = -7;
        const bool outside = GetSpriteMeshRectPixelBounds(8, 8, c.rect, &minX, &minY, &maxX, &maxY);
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << "," << c.rect.width << ","
                                        << c.rect.height);
        EXPECT_EQ(c.outside, outside);
        if (!c.outside)
        {
            EXPECT_EQ(c.minX, minX);
            EXPECT_EQ(c.minY, minY);
            EXPECT_EQ(c.maxX, maxX);
            EXPECT_EQ(c.maxY, maxY);
        }
    }
}

TEST(SpriteMeshMask, ExtrusionIsClampedToOneTo32)
{
    EXPECT_EQ(1u, SpriteMeshExtrusion(0));
    EXPECT_EQ(1u, SpriteMeshExtrusion(1));
    EXPECT_EQ(17u, SpriteMeshExtrusion(17));
    EXPECT_EQ(32u, SpriteMeshExtrusion(32));
    EXPECT_EQ(32u, SpriteMeshExtrusion(33));
    EXPECT_EQ(32u, SpriteMeshExtrusion(UINT_MAX));
}

TEST(SpriteMeshMask, DistanceFieldIsCityBlockDistanceToNearestOpaquePixel)
{
    std::mt19937 rng(87);
    for (int round = 0; round < 40; ++round)
    {
        const int w = 1 + int(rng() % 9), h = 1 + int(rng() % 9);
        std::vector<bool> opaque(size_t(w) * h);
        for (size_t i = 0; i < opaque.size(); ++i)
            opaque[i] = rng() % 7 == 0;
        const std::vector<int> dist = SpriteMeshDistanceField(opaque, w, h);
        ASSERT_EQ(opaque.size(), dist.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                int best = w + h;
                for (int v = 0; v < h; ++v)
                    for (int u = 0; u < w; ++u)
                        if (opaque[size_t(u) + size_t(v) * w])
                            best = std::min(best, std::abs(u - x) + std::abs(v - y));
                EXPECT_EQ(best, dist[size_t(x) + size_t(y) * w]) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(SpriteMeshMask, MarksCornersOfOpaqueAndGrownPixels)
{
    OutlineTestImage image(5, 5);
    image.Opaque(2, 2);
    image.Opaque(0, 4, 10); // below the tolerance used below

    const SpriteMeshMask plain(image.pixels.data(), 5, 5, 10, 0);
    EXPECT_EQ(6, plain.GetWidth());
    EXPECT_EQ(6, plain.GetHeight());
    int set = 0;
    for (int y = -1; y <= 6; ++y)
        for (int x = -1; x <= 6; ++x)
            set += plain.tst(x, y);
    EXPECT_EQ(4, set);
    EXPECT_TRUE(plain.tst(2, 2) && plain.tst(3, 2) && plain.tst(2, 3) && plain.tst(3, 3));

    // Grown by one: the cross of five pixels covers 12 corners.
    const SpriteMeshMask grown(image.pixels.data(), 5, 5, 10, 1);
    set = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            set += grown.tst(x, y);
    EXPECT_EQ(12, set);
    EXPECT_TRUE(grown.tst(1, 2) && grown.tst(4, 3) && grown.tst(2, 1) && grown.tst(3, 4));
    EXPECT_FALSE(grown.tst(1, 1));

    // Toggling and clearing ignore points outside the lattice.
    SpriteMeshMask m = plain;
    m.inv(-1, 0);
    m.inv(6, 6);
    m.rst(0, 100);
    m.inv(0, 0);
    EXPECT_TRUE(m.tst(0, 0));
    m.rst(0, 0);
    EXPECT_FALSE(m.tst(0, 0));
}

TEST(SpriteMeshMask, ImageWithoutOpaquePixelsStaysEmptyWhateverTheExtrusion)
{
    OutlineTestImage image(3, 3);
    for (unsigned extrude : {0u, 1u, 5u, 6u, 32u, UINT_MAX})
    {
        const SpriteMeshMask m(image.pixels.data(), 3, 3, 0, extrude);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_FALSE(m.tst(x, y)) << extrude;
    }
    const SpriteMeshMask none(nullptr, 3, 3, 0, 1);
    EXPECT_EQ(0, none.GetWidth());
    const SpriteMeshMask negative(image.pixels.data(), -3, 3, 0, 1);
    EXPECT_FALSE(negative.tst(0, 0));
}

TEST(SpriteMeshContour, NeighbourSearchStartsAfterThePreviousPoint)
{
    // A fully set 4 x 4 lattice: every neighbour of (1, 1) is set, so the first searched one wins.
    OutlineTestImage image(3, 3);
    image.Fill(0, 0, 3, 3, 255);
    const SpriteMeshMask m(image.pixels.data(), 3, 3, 0, 0);
    struct Case
    {
        int prevDX, prevDY, nextDX, nextDY;
    };
    const Case cases[] = {
        {-1, 1, -1, 0}, {-1, 0, -1, -1}, {-1, -1, 0, -1}, {0, 1, -1, 1},
        {0, -1, 1, -1}, {1, 1, 0, 1},    {1, 0, 1, 1},    {1, -1, 1, 0},
        {-3, 2, -1, 0}, // only the signs count
    };
    for (const Case& c : cases)
    {
        int nx = 0, ny = 0;
        EXPECT_TRUE(SpriteMeshContourTracer::trace(m, 1 + c.prevDX, 1 + c.prevDY, 1, 1, nx, ny));
        EXPECT_EQ(1 + c.nextDX, nx) << c.prevDX << "," << c.prevDY;
        EXPECT_EQ(1 + c.nextDY, ny) << c.prevDX << "," << c.prevDY;
    }
    int nx = 0, ny = 0;
    EXPECT_FALSE(SpriteMeshContourTracer::trace(m, 1, 1, 1, 1, nx, ny));
    EXPECT_EQ(-1, nx);
    EXPECT_EQ(-1, ny);
    const SpriteMeshMask empty(image.pixels.data(), 3, 3, 255, 0);
    EXPECT_FALSE(SpriteMeshContourTracer::trace(empty, 0, 1, 1, 1, nx, ny));
    EXPECT_EQ(-1, nx);
}

TEST(SpriteMeshContour, LonePixelGrowsIntoOctagonAndCornerPixelIsDropped)
{
    OutlineTestImage image(5, 5);
    image.Opaque(2, 2);
    const std::vector<TracedOutline> outlines = TraceAllOutlines(image, 1);
    ASSERT_EQ(1u, outlines.size());
    const std::vector<Vector2f> octagon = {{2, 1}, {3, 1}, {4, 2}, {4, 3}, {3, 4}, {2, 4}, {1, 3}, {1, 2}};
    EXPECT_EQ(octagon, outlines[0].points);
    EXPECT_EQ('+', outlines[0].sign);
    EXPECT_EQ(7.0f, outlines[0].area);

    // In a corner the cross is cut to an L of three pixels, area 3.5: below 4, no outline.
    OutlineTestImage corner(5, 5);
    corner.Opaque(0, 0);
    EXPECT_TRUE(TraceAllOutlines(corner, 1).empty());
    OutlineTestImage farCorner(5, 5);
    farCorner.Opaque(4, 4);
    EXPECT_TRUE(TraceAllOutlines(farCorner, 1).empty());
}

TEST(SpriteMeshContour, OuterOutlinesRunCounterClockwiseAndHolesClockwise)
{
    struct Case
    {
        int size, hole;
        float holeArea;
    };
    // With the extrusion of 1 the transparent middle shrinks by a pixel on each side, and its
    // lattice boundary by one more point.
    const Case cases[] = {{20, 14, 100.0f}, {12, 6, 4.0f}};
    for (const Case& c : cases)
    {
        OutlineTestImage image(c.size, c.size);
        image.Fill(0, 0, c.size, c.size, 255);
        const int h0 = (c.size - c.hole) / 2;
        image.Fill(h0, h0, h0 + c.hole, h0 + c.hole, 0);
        const std::vector<TracedOutline> outlines = TraceAllOutlines(image, 1);
        ASSERT_EQ(2u, outlines.size()) << c.size;
        EXPECT_EQ('+', outlines[0].sign);
        EXPECT_EQ(float(c.size * c.size), outlines[0].area);
        EXPECT_EQ(size_t(4 * c.size), outlines[0].points.size());
        EXPECT_EQ(Vector2f(0, 0), outlines[0].points[0]);
        EXPECT_GT(SignedOutlineArea(outlines[0].points), 0.0);
        EXPECT_EQ('-', outlines[1].sign);
        EXPECT_EQ(c.holeArea, outlines[1].area);
        EXPECT_LT(SignedOutlineArea(outlines[1].points), 0.0);
        EXPECT_DOUBLE_EQ(-c.holeArea, SignedOutlineArea(outlines[1].points));
        // The hole's corner points lie on the shrunk middle's pixel corners, one in.
        const float lo = float(h0 + 2), hi = float(h0 + c.hole - 2);
        for (const Vector2f& p : outlines[1].points)
        {
            EXPECT_TRUE(p.x >= lo && p.x <= hi && p.y >= lo && p.y <= hi) << p.x << "," << p.y;
            EXPECT_TRUE(p.x == lo || p.x == hi || p.y == lo || p.y == hi) << p.x << "," << p.y;
        }
    }
}

TEST(SpriteMeshContour, IslandInsideHoleIsFoundAfterTheHole)
{
    OutlineTestImage image(30, 30);
    image.Fill(0, 0, 30, 30, 255);
    image.Fill(3, 3, 27, 27, 0);
    image.Fill(12, 12, 18, 18, 255);
    const std::vector<TracedOutline> outlines = TraceAllOutlines(image, 1);
    ASSERT_EQ(3u, outlines.size());
    EXPECT_EQ('+', outlines[0].sign);
    EXPECT_EQ(900.0f, outlines[0].area);
    EXPECT_EQ('-', outlines[1].sign);
    EXPECT_LT(SignedOutlineArea(outlines[1].points), 0.0);
    EXPECT_EQ('+', outlines[2].sign);
    EXPECT_GT(SignedOutlineArea(outlines[2].points), 0.0);
    // The island grown by one pixel: an 8 x 8 square without its four corner pixels.
    EXPECT_EQ(62.0f, outlines[2].area);
    EXPECT_EQ(Vector2f(12, 11), outlines[2].points[0]);
}

TEST(SpriteMeshContour, AnyImageAndExtrusionEndsWithinTheLattice)
{
    std::mt19937 rng(1987);
    for (int round = 0; round < 300; ++round)
    {
        const int w = 1 + int(rng() % 12), h = 1 + int(rng() % 12);
        OutlineTestImage image(w, h);
        for (ColorRGBA32& p : image.pixels)
            p.a = uint8_t(rng() % 3 == 0 ? rng() : 0);
        const unsigned extrudes[] = {0u, 1u, 2u, 32u, UINT_MAX};
        const unsigned extrude = extrudes[rng() % 5];
        const std::vector<TracedOutline> outlines = TraceAllOutlines(image, extrude, uint8_t(rng() % 200));
        for (const TracedOutline& o : outlines)
        {
            EXPECT_TRUE(o.sign == '+' || o.sign == '-');
            EXPECT_GE(o.area, 4.0f);
            for (const Vector2f& p : o.points)
                ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= h) << p.x << "," << p.y;
        }
    }
}

TEST(SpriteMeshGenerator, AutomaticDetailFillsSmallHoles)
{
    struct Case
    {
        int size, hole;
        float detail;
        bool holeDetection;
        size_t paths;
    };
    const Case cases[] = {
        {20, 14, -1.0f, true, 2u},  // hole of 100, not under a quarter of 400
        {12, 6, -1.0f, true, 1u},   // hole of 4, under 36: filled
        {12, 6, 0.5f, true, 2u},    // an explicit detail keeps every hole
        {20, 14, -1.0f, false, 1u}, // no hole detection
    };
    for (const Case& c : cases)
    {
        OutlineTestImage image(c.size, c.size);
        image.Fill(0, 0, c.size, c.size, 255);
        const int h0 = (c.size - c.hole) / 2;
        image.Fill(h0, h0, h0 + c.hole, h0 + c.hole, 0);
        SpriteMeshGenerator generator;
        generator.MakeShape(image.pixels.data(), c.size, c.size, c.detail, 0, c.holeDetection, 1, 1.0f, 1);
        ASSERT_EQ(c.paths, generator.GetPaths().size()) << c.size << " " << c.detail;
        EXPECT_EQ('+', generator.GetPaths()[0].GetSign());
        if (c.paths == 2)
        {
            EXPECT_EQ('-', generator.GetPaths()[1].GetSign());
        }
        for (const SpriteMeshPath& p : generator.GetPaths())
            for (const SpriteMeshPath::vertex& v : p.GetPoints())
            {
                EXPECT_EQ(std::floor(v.position.x), v.position.x);
                EXPECT_EQ(std::floor(v.position.y), v.position.y);
            }
    }
}

TEST(SpriteMeshGenerator, OpaqueRectangleGivesItsBoxAndBounds)
{
    OutlineTestImage image(6, 4);
    image.Fill(0, 0, 6, 4, 255);
    SpriteMeshGenerator generator;
    generator.MakeShape(image.pixels.data(), 6, 4, -1.0f, 0, true, 1, 1.0f, 1);
    ASSERT_EQ(1u, generator.GetPaths().size());
    std::vector<Vector2f> outline;
    for (const SpriteMeshPath::vertex& v : generator.GetOptimizedPath(0))
        outline.push_back(v.position);
    EXPECT_EQ(std::vector<Vector2f>({{0, 4}, {0, 0}, {6, 0}, {6, 4}}), outline);
    Rectf bounds;
    ASSERT_TRUE(generator.FindBounds(bounds));
    EXPECT_EQ(Rectf(0, 0, 6, 4), bounds);
    EXPECT_TRUE(generator.GetOptimizedPath(1).empty());
    EXPECT_TRUE(generator.GetOptimizedPath(-1).empty());

    // Four points count two expected triangles.
    EXPECT_NEAR(1.0f - 0.00040690103f * 24.0f / 2.0f, generator.evaluateLOD(0.00040690103f, 24.0f), 1e-7f);
    EXPECT_EQ(0.0f, generator.evaluateLOD(0.00040690103f, 1e6f));
    EXPECT_EQ(1.0f, generator.evaluateLOD(0.00040690103f, -1e6f));
    EXPECT_EQ(0.0f, generator.evaluateLOD(std::numeric_limits<float>::quiet_NaN(), 24.0f));

    // Nothing opaque: no paths, no bounds, and no detail to choose from.
    SpriteMeshGenerator empty;
    OutlineTestImage clear(6, 4);
    empty.MakeShape(clear.pixels.data(), 6, 4, -1.0f, 0, true, 1, 1.0f, 1);
    EXPECT_TRUE(empty.GetPaths().empty());
    EXPECT_FALSE(empty.FindBounds(bounds));
    EXPECT_EQ(0.0f, empty.evaluateLOD(0.00040690103f, 0.0f));
}

TEST(SpriteMeshGenerator, AnyParametersStayInsideThePixelBounds)
{
    std::mt19937 rng(461);
    const float details[] = {-1.0f, 0.0f, 0.3f, 1.0f, 7.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -1e30f};
    for (int round = 0; round < 300; ++round)
    {
        const int w = 1 + int(rng() % 14), h = 1 + int(rng() % 14);
        OutlineTestImage image(w, h);
        for (ColorRGBA32& p : image.pixels)
            p.a = uint8_t(rng() % 2 == 0 ? rng() : 0);
        SpriteMeshGenerator generator;
        const float detail = details[rng() % 8];
        const int mode = 1 + int(rng() % 2);
        generator.MakeShape(image.pixels.data(), w, h, detail, uint8_t(rng() % 100), rng() % 2 == 0,
                            unsigned(rng() % 40), 1.0f, mode);
        for (size_t i = 0; i < generator.GetPaths().size(); ++i)
        {
            const SpriteMeshPath& p = generator.GetPaths()[i];
            for (const SpriteMeshPath::vertex& v : p.GetPoints())
            {
                ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << detail;
                // Only mode 1 clips outer outlines back into the pixel bounds.
                if (p.GetSign() == '+' && mode == 1)
                {
                    ASSERT_TRUE(v.position.x >= 0 && v.position.y >= 0 && v.position.x <= w && v.position.y <= h)
                        << v.position.x << "," << v.position.y;
                }
            }
            EXPECT_LE(generator.GetOptimizedPath(int(i)).size(), p.GetPoints().size());
        }
        Rectf bounds;
        if (generator.FindBounds(bounds))
        {
            EXPECT_TRUE(bounds.x >= 0 && bounds.y >= 0 && bounds.x + bounds.width <= w && bounds.y + bounds.height <= h);
        }
    }
}

namespace
{
struct DecomposedMesh
{
    std::vector<Vector2f> positions;
    std::vector<uint16_t> indices;
};

double TriangleArea2(const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
}

// Checks the triangles: indices in range, none degenerate, each opaque pixel centre covered; returns
// the total area.
double CheckDecomposedMesh(const DecomposedMesh& mesh, const OutlineTestImage& image)
{
    EXPECT_EQ(0u, mesh.indices.size() % 3);
    double total = 0.0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_LT(mesh.indices[t + k], mesh.positions.size());
        if (mesh.indices[t] >= mesh.positions.size() || mesh.indices[t + 1] >= mesh.positions.size() ||
            mesh.indices[t + 2] >= mesh.positions.size())
            return 0.0;
        const double a2 = TriangleArea2(mesh.positions[mesh.indices[t]], mesh.positions[mesh.indices[t + 1]],
                                        mesh.positions[mesh.indices[t + 2]]);
        EXPECT_NE(0.0, a2);
        total += std::fabs(a2) * 0.5;
    }
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x)
        {
            if (image.pixels[size_t(x) + size_t(y) * image.w].a == 0)
                continue;
            const Vector2f c(x + 0.5f, y + 0.5f);
            bool covered = false;
            for (size_t t = 0; t + 2 < mesh.indices.size() && !covered; t += 3)
            {
                const Vector2f& a = mesh.positions[mesh.indices[t]];
                const Vector2f& b = mesh.positions[mesh.indices[t + 1]];
                const Vector2f& d = mesh.positions[mesh.indices[t + 2]];
                const double s1 = TriangleArea2(a, b, c), s2 = TriangleArea2(b, d, c), s3 = TriangleArea2(d, a, c);
                covered = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
            }
            EXPECT_TRUE(covered) << x << "," << y;
        }
    return total;
}

double OutlineArea(const std::vector<SpriteMeshPath::vertex>& pts)
{
    std::vector<Vector2f> p;
    for (const SpriteMeshPath::vertex& v : pts)
        p.push_back(v.position);
    return std::fabs(SignedOutlineArea(p));
}
}

TEST(SpriteMeshGenerator, DecomposeCoversTheOutlinesWithTriangles)
{
    OutlineTestImage rect(6, 4);
    rect.Fill(0, 0, 6, 4, 255);
    OutlineTestImage ring(20, 20);
    ring.Fill(0, 0, 20, 20, 255);
    ring.Fill(3, 3, 17, 17, 0);
    OutlineTestImage disc(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if ((x - 11.5f) * (x - 11.5f) + (y - 11.5f) * (y - 11.5f) <= 81.0f)
                disc.Opaque(x, y);

    for (const OutlineTestImage* image : {&rect, &ring, &disc})
    {
        SpriteMeshGenerator generator;
        generator.MakeShape(image->pixels.data(), image->w, image->h, -1.0f, 0, true, 1, 1.0f, 1);
        ASSERT_FALSE(generator.GetPaths().empty());
        double outlineArea = 0.0;
        for (size_t i = 0; i < generator.GetPaths().size(); ++i)
        {
            const double a = OutlineArea(generator.GetOptimizedPath(int(i)));
            outlineArea += generator.GetPaths()[i].GetSign() == '+' ? a : -a;
        }
        DecomposedMesh mesh;
        generator.Decompose(mesh.positions, mesh.indices, true);
        ASSERT_FALSE(mesh.indices.empty()) << image->w;
        const double area = CheckDecomposedMesh(mesh, *image);
        EXPECT_NEAR(outlineArea, area, 1e-3) << image->w;
        for (const Vector2f& p : mesh.positions)
            EXPECT_TRUE(p.x == std::floor(p.x) && p.y == std::floor(p.y));
        if (image == &rect)
        {
            EXPECT_EQ(24.0, area);
            EXPECT_EQ(4u, mesh.positions.size());
        }
        if (image == &ring)
        {
            EXPECT_EQ(2u, generator.GetPaths().size());
        }
        if (image == &disc)
        {
            std::vector<ColorRGBA32> px = disc.pixels;
            SpriteMeshContourTracer tracer(px.data(), 24, 24, 0, 1);
            std::vector<Vector2f> traced;
            int sign = 0;
            float tracedArea = 0;
            ASSERT_TRUE(tracer.contour(traced, sign, tracedArea));
            EXPECT_LT(mesh.positions.size(), traced.size());
        }
    }

    // Without paths the outputs stay as they were.
    SpriteMeshGenerator none;
    DecomposedMesh kept;
    kept.positions.push_back(Vector2f(1, 2));
    kept.indices.push_back(7);
    none.Decompose(kept.positions, kept.indices, true);
    EXPECT_EQ(1u, kept.positions.size());
    EXPECT_EQ(1u, kept.indices.size());
}
