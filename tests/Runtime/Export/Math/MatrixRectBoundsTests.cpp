#include "ExportMathTestSupport.h"

#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/GeometryUtility.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Rect.h"

#include <cmath>
#include <cstddef>

using namespace ReravUveruv;

namespace
{
Matrix4x4 Numbered()
{
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i)
        m.Set(i, float(i + 1));
    return m;
}
} // namespace

TEST_F(ScriptMathTest, MatrixIndexersCheckTheCombinedIndex)
{
    const Matrix4x4 m = Numbered();
    EXPECT_EQ(1.0f, m.m00);
    EXPECT_EQ(5.0f, m.m01); // column-major
    EXPECT_EQ(7.0f, m.Get(2, 1));
    EXPECT_EQ(5.0f, m.Get(4, 0)); // row 4, column 0 is index 4: element (0, 1), no error
    ExpectRaises(kIndexOutOfRange, [&] { (void)m.Get(0, 4); }, "row 0, column 4");
    ExpectRaises(kIndexOutOfRange, [&] { (void)m[16]; }, "[16]");
    ExpectRaises(kIndexOutOfRange, [&] { (void)m[-1]; }, "[-1]");

    Matrix4x4 copy = m;
    ExpectRaises(kIndexOutOfRange, [&] { copy.Set(0, 4, 99.0f); }, "set row 0, column 4");
    EXPECT_TRUE(copy.Equals(std::any(m)));
}

TEST_F(ScriptMathTest, GetColumnRaisesForBadIndicesInsteadOfReadingOutside)
{
    const Matrix4x4 m = Numbered();
    EXPECT_TRUE(m.GetColumn(3).Equals(std::any(Vector4(13, 14, 15, 16))));
    for (int bad : {4, -1, 1000000})
    {
        ExpectRaises(kIndexOutOfRange, [&] { (void)m.GetColumn(bad); }, "GetColumn");
    }

    Matrix4x4 r;
    r.SetRow(1, Vector4(1, 2, 3, 4));
    EXPECT_EQ(1.0f, r.m10);
    EXPECT_EQ(4.0f, r.m13);
    // Indices 4, 8 and 12 pass, 16 raises.
    ExpectRaises(kIndexOutOfRange, [&] { r.SetRow(4, Vector4(1, 2, 3, 4)); }, "SetRow(4)");
}

TEST_F(ScriptMathTest, MatrixProductsTRSAndInverse)
{
    const Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::AngleAxis(90, Vector3(0, 0, 1)), Vector3(2, 2, 2));
    const Vector3 p = m.MultiplyPoint3x4(Vector3(1, 0, 0));
    EXPECT_NEAR(1.0f, p.x, 1e-5f);
    EXPECT_NEAR(4.0f, p.y, 1e-5f);
    EXPECT_NEAR(3.0f, p.z, 1e-5f);

    const Matrix4x4 inverse = Matrix4x4::Inverse(m);
    const Matrix4x4 product = m * inverse;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(Matrix4x4::identity()[i], product[i], 1e-5f) << i;
    EXPECT_TRUE((Matrix4x4::identity() * m).Equals(std::any(m)));

    const Matrix4x4 a = Numbered();
    Matrix4x4 b = Numbered();
    b.m03 = -7;
    const Matrix4x4 ab = a * b;
    float expected = 0;
    for (int k = 0; k < 4; ++k)
        expected += a.Get(1, k) * b.Get(k, 3);
    EXPECT_EQ(expected, ab.Get(1, 3));

    EXPECT_TRUE(Matrix4x4::Inverse(Matrix4x4::zero()).Equals(std::any(Matrix4x4::zero())));
    EXPECT_TRUE(Matrix4x4::Inverse(Numbered()).Equals(std::any(Matrix4x4::zero()))); // singular
}

TEST_F(ScriptMathTest, MatrixHashEqualsAndText)
{
    const Matrix4x4 m = Numbered();
    EXPECT_EQ(m.GetColumn(0).GetHashCode() ^ (m.GetColumn(1).GetHashCode() << 2) ^ (m.GetColumn(2).GetHashCode() >> 2) ^
                  (m.GetColumn(3).GetHashCode() >> 1),
              m.GetHashCode());
    EXPECT_FALSE(m.Equals(std::any(Vector4())));
    EXPECT_EQ(0u, m.ToString().find("1.00000\t5.00000\t9.00000\t13.00000\n2.00000"));
}

TEST_F(ScriptMathTest, RectEdgesOverlapsAndExactEquality)
{
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(Vector2(0, 0)));
    EXPECT_TRUE(r.Contains(Vector2(9.99f, 5)));
    EXPECT_FALSE(r.Contains(Vector2(10, 5)));
    EXPECT_FALSE(r.Contains(Vector2(5, 10)));
    EXPECT_TRUE(r.Contains(Vector3(5, 5, 100)));

    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5))); // shares an edge
    EXPECT_TRUE(r.Overlaps(Rect(9, 9, 5, 5)));
    const Rect inverted(5, 5, -3, -3); // covers [2, 5] x [2, 5]
    EXPECT_FALSE(Rect(3, 3, 1, 1).Overlaps(inverted));
    EXPECT_TRUE(Rect(3, 3, 1, 1).Overlaps(inverted, true));
    EXPECT_TRUE(Rect::OrderMinMax(inverted) == Rect(2, 2, 3, 3));

    EXPECT_TRUE(Rect(1e-7f, 0, 10, 10) != r);
    EXPECT_TRUE(Rect(0, 0, 10, 10) == r);

    Rect edit = r;
    edit.set_xMin(2);
    EXPECT_TRUE(edit == Rect(2, 0, 8, 10));
    edit = r;
    edit.set_xMax(4);
    EXPECT_EQ(4.0f, edit.width());
    edit.set_yMin(3);
    EXPECT_TRUE(edit == Rect(0, 3, 4, 7));
    edit.set_yMax(5);
    EXPECT_EQ(2.0f, edit.height());

    EXPECT_TRUE(Rect::MinMaxRect(1, 2, 4, 8) == Rect(1, 2, 3, 6));
    EXPECT_TRUE(Rect(1, 2, 3, 6).center() == Vector2(2.5f, 5));
    EXPECT_TRUE(Rect(1, 2, 3, 6).max() == Vector2(4, 8));
    EXPECT_EQ(int(Bits(1)) ^ (int(Bits(3)) << 2) ^ (int(Bits(2)) >> 2) ^ (int(Bits(6)) >> 1),
              Rect(1, 2, 3, 6).GetHashCode());
}

TEST_F(ScriptMathTest, BoundsPlanesAndRays)
{
    Bounds b(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_TRUE(b.size() == Vector3(2, 4, 6));
    EXPECT_TRUE(b.min() == Vector3(0, 0, 0));
    const Bounds before = b;
    b.Encapsulate(Vector3(1, 1, 1));
    EXPECT_TRUE(b.Equals(std::any(before)));
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_TRUE(b.max() == Vector3(5, 4, 6));
    EXPECT_TRUE(b.min() == Vector3(0, 0, 0));
    EXPECT_TRUE(Bounds(Vector3(0, 0, 0), Vector3(2, 2, 2)) == Bounds(Vector3(1e-6f, 0, 0), Vector3(2, 2, 2)));
    EXPECT_FALSE(Bounds(Vector3(0, 0, 0), Vector3(2, 2, 2)).Equals(std::any(Bounds(Vector3(1e-6f, 0, 0), Vector3(2, 2, 2)))));

    const Plane ground(Vector3(0, 2, 0), Vector3(0, 1, 0)); // distance from the unnormalised normal: -2
    EXPECT_TRUE(ground.normal() == Vector3(0, 1, 0));
    EXPECT_EQ(-2.0f, ground.distance());

    const Plane floor(Vector3(0, 1, 0), 0.0f);
    float enter = 99;
    EXPECT_TRUE(floor.Raycast(Ray(Vector3(0, 3, 0), Vector3(0, -2, 0)), enter));
    EXPECT_EQ(3.0f, enter);
    EXPECT_FALSE(floor.Raycast(Ray(Vector3(0, -3, 0), Vector3(0, -1, 0)), enter)); // behind, moving away
    EXPECT_LT(enter, 0.0f);
    EXPECT_FALSE(floor.Raycast(Ray(Vector3(0, 0, 0), Vector3(0, 1, 0)), enter)); // on the plane
    EXPECT_EQ(0.0f, enter);
    enter = 99;
    EXPECT_FALSE(floor.Raycast(Ray(Vector3(0, 3, 0), Vector3(1, 0, 0)), enter)); // parallel
    EXPECT_EQ(0.0f, enter);

    const Ray still(Vector3(1, 2, 3), Vector3(0, 0, 0));
    EXPECT_TRUE(still.direction().Equals(std::any(Vector3(0, 0, 0))));
    EXPECT_TRUE(still.GetPoint(50).Equals(std::any(Vector3(1, 2, 3))));
    EXPECT_TRUE(Ray(Vector3(0, 0, 0), Vector3(0, 0, 5)).GetPoint(2) == Vector3(0, 0, 2));
}

TEST_F(ScriptMathTest, FrustumPlanesAndPlaneTests)
{
    // An orthographic box x, y in [-2, 2], z in [-1, -9] (camera looking down -z).
    Matrix4x4 ortho = Matrix4x4::identity();
    ortho.m00 = 0.5f;
    ortho.m11 = 0.5f;
    ortho.m22 = -0.25f;
    ortho.m23 = -1.25f;
    const std::vector<Plane> planes = GeometryUtility::CalculateFrustumPlanes(ortho);
    ASSERT_EQ(6u, planes.size());
    const Vector3 normals[6] = {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 1, 0),
                                Vector3(0, -1, 0), Vector3(0, 0, -1), Vector3(0, 0, 1)};
    const float distances[6] = {2, 2, 2, 2, -1, 9};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(planes[i].normal() == normals[i]) << i;
        EXPECT_NEAR(distances[i], planes[i].distance(), 1e-5f) << i;
    }

    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(&planes, Bounds(Vector3(0, 0, -5), Vector3(1, 1, 1))));
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(&planes, Bounds(Vector3(2.5f, 0, -5), Vector3(2, 2, 2))));
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(&planes, Bounds(Vector3(5, 0, -5), Vector3(2, 2, 2))));
    const std::vector<Plane> none;
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(&none, Bounds(Vector3(5, 0, -5), Vector3(2, 2, 2))));

    ExpectRaises(kNullReference, [] { (void)GeometryUtility::TestPlanesAABB(nullptr, Bounds()); }, "null planes");

    // A short array is refused rather than written past its end.
    std::vector<Plane> shortArray(3);
    ExpectRaises(kIndexOutOfRange, [&] { GeometryUtility::Internal_ExtractPlanes(&shortArray, ortho); }, "three planes");
    EXPECT_EQ(3u, shortArray.size());
}
