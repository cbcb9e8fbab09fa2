#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

namespace
{
const float kHalfPi = kPI * 0.5f;

void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float eps = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, eps);
    EXPECT_NEAR(expected.y, actual.y, eps);
    EXPECT_NEAR(expected.z, actual.z, eps);
}

// Same rotation: q and -q are equal rotations.
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float eps = 1e-5f)
{
    EXPECT_NEAR(1.0f, Abs(Dot(a, b)), eps) << a.x << " " << a.y << " " << a.z << " " << a.w << " vs " << b.x << " "
                                           << b.y << " " << b.z << " " << b.w;
}

Matrix4x4f SampleAffine()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, -2, 3), Normalize(Quaternionf(0.2f, -0.4f, 0.1f, 0.9f)), Vector3f(2, 0.5f, 3));
    return m;
}
} // namespace

TEST(VectorMath, OrthoNormalizeAndRobustNormalize)
{
    Vector3f a(0, 0, 0), b(0, 2, 0);
    OrthoNormalize(&a, &b);
    ExpectVectorNear(Vector3f(1, 0, 0), a);
    ExpectVectorNear(Vector3f(0, 1, 0), b);

    // b parallel to a: replaced by a perpendicular unit vector.
    a = Vector3f(0, 0, 5);
    b = Vector3f(0, 0, 1);
    OrthoNormalize(&a, &b);
    EXPECT_NEAR(0.0f, Dot(a, b), 1e-6f);
    EXPECT_NEAR(1.0f, Magnitude(b), 1e-6f);

    float inverseLength;
    ExpectVectorNear(Vector3f(0, 1, 0), NormalizeRobust(Vector3f(0, 0, 0), inverseLength));
    EXPECT_EQ(0.0f, inverseLength);
    ExpectVectorNear(Vector3f(0.6f, 0.8f, 0), NormalizeRobust(Vector3f(3, 4, 0), inverseLength));
    EXPECT_NEAR(0.2f, inverseLength, 1e-7f);
    // Components not above the epsilon count as zero; the largest keeps its sign.
    ExpectVectorNear(Vector3f(0, 0, -1), NormalizeRobust(Vector3f(0.00001f, 0, -1e-3f), inverseLength));
    // Huge components do not overflow.
    ExpectVectorNear(Vector3f(0.6f, 0.8f, 0), NormalizeRobust(Vector3f(3e30f, 4e30f, 0), inverseLength));
}

TEST(VectorMath, EulerMatrixAndQuaternionAgree)
{
    Matrix3x3f m;
    EulerToMatrix(Vector3f(kHalfPi, 0, 0), m);
    ExpectVectorNear(Vector3f(0, 0, 1), m.MultiplyVector3(Vector3f(0, 1, 0)));
    EulerToMatrix(Vector3f(0, 0, kHalfPi), m);
    ExpectVectorNear(Vector3f(0, 1, 0), m.MultiplyVector3(Vector3f(1, 0, 0)));

    const Vector3f angles(0.3f, -1.1f, 2.0f);
    EulerToMatrix(angles, m);
    Quaternionf fromMatrix;
    MatrixToQuaternion(m, fromMatrix);
    ExpectSameRotation(fromMatrix, EulerToQuaternion(angles, math::kOrderZXY));
}

TEST(VectorMath, QuaternionToEulerInvertsEveryOrder)
{
    const Vector3f samples[] = {Vector3f(0.3f, 0.5f, 1.2f), Vector3f(1.0f, 0.2f, 5.5f), Vector3f(2.0f, 1.1f, 0.1f)};
    for (int order = 0; order < math::kRotationOrderCount; ++order)
        for (const Vector3f& angles : samples)
        {
            const Quaternionf q = EulerToQuaternion(angles, math::RotationOrder(order));
            const Vector3f back = QuaternionToEuler(q, math::RotationOrder(order));
            ExpectSameRotation(q, EulerToQuaternion(back, math::RotationOrder(order)), 1e-4f);
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_GE(back[i], -0.0001f);
                EXPECT_LE(back[i], 2 * kPI - 0.0001f);
            }
        }
}

TEST(VectorMath, QuaternionToEulerPinnedCases)
{
    // check[i] false: that angle is not pinned (the rotation as a whole still is).
    struct Case
    {
        const char* what;
        Quaternionf q;
        int order;
        Vector3f expected;
        bool check[3];
    } cases[] = {
        {"90 about x, ZXY", AxisAngleToQuaternion(Vector3f(1, 0, 0), kHalfPi), math::kOrderZXY, Vector3f(kHalfPi, 0, 0),
         {true, true, true}},
        {"-10 about y wraps", AxisAngleToQuaternion(Vector3f(0, 1, 0), -10 * kDeg2Rad), math::kOrderZXY,
         Vector3f(0, 2 * kPI - 10 * kDeg2Rad, 0), {true, true, true}},
        // Gimbal lock: the angle of the axis applied first becomes 0.
        {"gimbal ZXY", EulerToQuaternion(Vector3f(kHalfPi, 0.5f, 0.3f), math::kOrderZXY), math::kOrderZXY,
         Vector3f(kHalfPi, 0, 0), {true, false, true}},
        {"gimbal XYZ", EulerToQuaternion(Vector3f(0.4f, kHalfPi, 0.1f), math::kOrderXYZ), math::kOrderXYZ,
         Vector3f(0, kHalfPi, 0), {true, true, false}},
        {"gimbal YXZ", EulerToQuaternion(Vector3f(-kHalfPi, 0.7f, 0.2f), math::kOrderYXZ), math::kOrderYXZ,
         Vector3f(2 * kPI - kHalfPi, 0, 0), {true, true, false}},
        {"gimbal ZYX", EulerToQuaternion(Vector3f(0.3f, kHalfPi, 0.6f), math::kOrderZYX), math::kOrderZYX,
         Vector3f(0, kHalfPi, 0), {false, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Vector3f r = QuaternionToEuler(c.q, math::RotationOrder(c.order));
        for (int i = 0; i < 3; ++i)
        {
            if (c.check[i])
            {
                EXPECT_NEAR(c.expected[i], r[i], 2e-3f) << "component " << i;
            }
        }
        ExpectSameRotation(c.q, EulerToQuaternion(r, math::RotationOrder(c.order)), 1e-4f);
    }
}

TEST(VectorMath, FromToLookRotationAndMatrixToQuaternion)
{
    Matrix3x3f m;
    m.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    EXPECT_NEAR(-1.0f, m.Get(0, 0), 1e-6f);
    EXPECT_NEAR(1.0f, m.Get(1, 1), 1e-6f);
    EXPECT_NEAR(-1.0f, m.Get(2, 2), 1e-6f);

    m.SetFromToRotation(Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-2, 0.5f, 1)));
    ExpectVectorNear(Normalize(Vector3f(-2, 0.5f, 1)), m.MultiplyVector3(Normalize(Vector3f(1, 2, 3))));

    // A half turn has trace -1: the largest-diagonal branch.
    Matrix3x3f halfTurn;
    halfTurn.SetScale(Vector3f(-1, 1, -1));
    Quaternionf q;
    MatrixToQuaternion(halfTurn, q);
    ExpectSameRotation(Quaternionf(0, 1, 0, 0), q);

    q = Quaternionf(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(LookRotationToQuaternion(Vector3f(0, 0, 1), Vector3f(0, 1, 0), &q));
    ExpectSameRotation(Quaternionf::identity(), q);
    const Quaternionf before(0.1f, 0.2f, 0.3f, 0.4f);
    q = before;
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 2, 0), Vector3f(0, 1, 0), &q));
    EXPECT_EQ(before, q);

    ExpectSameRotation(Quaternionf::identity(), FromToQuaternionSafe(Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    ExpectVectorNear(Vector3f(0, 1, 0),
                     RotateVectorByQuat(FromToQuaternionSafe(Vector3f(3, 0, 0), Vector3f(0, 2, 0)), Vector3f(1, 0, 0)));
}

TEST(VectorMath, Slerp)
{
    const Quaternionf a = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.3f);
    const Quaternionf r = Slerp(a, -a, 0.7f);
    ExpectSameRotation(a, r);
    EXPECT_GT(Dot(a, r), 0.0f);

    const Quaternionf b = AxisAngleToQuaternion(Vector3f(0, 1, 0), 2.3f);
    ExpectSameRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.3f), Slerp(a, b, 0.5f));
    // Close rotations take the normalised linear path.
    const Quaternionf c = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.4f);
    ExpectSameRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.35f), Slerp(a, c, 0.5f));
}

TEST(MatrixMath, ProductsInversesAndDeterminant)
{
    const Matrix4x4f m = SampleAffine();
    Matrix4x4f product = m;
    product *= Matrix4x4f::identity;
    EXPECT_TRUE(CompareApproximately(m, product, 0.0f));

    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4_Full(m.m_Data, inverse.m_Data));
    product = m;
    product *= inverse;
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, product, 1e-5f));

    Matrix4x4f inverse3D;
    ASSERT_TRUE(InvertMatrix4x4_General3D(m.m_Data, inverse3D.m_Data));
    EXPECT_TRUE(CompareApproximately(inverse, inverse3D, 1e-5f));

    // In place.
    Matrix4x4f inPlace = m;
    ASSERT_TRUE(InvertMatrix4x4_Full(inPlace.m_Data, inPlace.m_Data));
    EXPECT_TRUE(CompareApproximately(inverse, inPlace, 1e-6f));

    EXPECT_NEAR(2.0f * 0.5f * 3.0f, m.GetDeterminant(), 1e-4f);

    Matrix4x4f affine;
    MultiplyMatrices3x4(m, inverse, affine);
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, affine, 1e-5f));

    Matrix4x4f tr, trInverse;
    const Quaternionf q = Normalize(Quaternionf(0.3f, 0.1f, -0.2f, 0.9f));
    tr.SetTR(Vector3f(4, 5, 6), q);
    trInverse.SetTRInverse(Vector3f(4, 5, 6), q);
    tr *= trInverse;
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, tr, 1e-5f));
}

TEST(MatrixMath, SingularMatricesFailWithZeros)
{
    Matrix4x4f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    for (auto invert : {InvertMatrix4x4_Full, InvertMatrix4x4_General3D})
    {
        Matrix4x4f out;
        EXPECT_FALSE(invert(singular.m_Data, out.m_Data));
        for (float f : out.m_Data)
            EXPECT_EQ(0.0f, f);
    }
    Matrix3x3f m3;
    m3.SetScale(Vector3f(0, 1, 1));
    EXPECT_FALSE(m3.Invert());
    for (float f : m3.m_Data)
        EXPECT_EQ(0.0f, f);
}

TEST(MatrixMath, TransformTypeAndProjections)
{
    struct Case
    {
        Vector3f scale;
        int expected;
    } cases[] = {
        {Vector3f(1, 1, 1), kTransformTypeNoScale},
        {Vector3f(2, 2, 2), kTransformTypeUniformScale},
        {Vector3f(1, 2, 1), kTransformTypeNonUniformScale},
        {Vector3f(0, 1, 1), kTransformTypeNonUniformScale},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetScale(c.scale);
        EXPECT_EQ(c.expected, ComputeTransformType(m, 0.00001f));
    }

    Matrix4x4f p;
    p.SetPerspective(90.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(0.5f, p[0], 1e-6f);
    EXPECT_NEAR(1.0f, p[5], 1e-6f);
    EXPECT_NEAR(-1.2f, p[10], 1e-6f);
    EXPECT_NEAR(-2.2f, p[14], 1e-6f);
    EXPECT_EQ(-1.0f, p[11]);
    EXPECT_EQ(0.0f, p[15]);
    // The near plane maps to -1, the far plane to +1.
    Vector3f clip;
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -1), clip));
    EXPECT_NEAR(-1.0f, clip.z, 1e-6f);
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -11), clip));
    EXPECT_NEAR(1.0f, clip.z, 1e-5f);

    Matrix4x4f frustum;
    frustum.SetPerspective(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 11.0f);
    EXPECT_TRUE(CompareApproximately(p.SetPerspectiveCotan(1.0f, 1.0f, 11.0f), frustum, 1e-6f));

    Matrix4x4f o;
    o.SetOrtho(0, 4, 0, 2, -1, 1);
    const Vector3f corner = o.MultiplyPoint3(Vector3f(4, 2, -1));
    ExpectVectorNear(Vector3f(1, 1, 1), corner);
}

TEST(MatrixMath, ScaleTranslateAndPointTransforms)
{
    const Matrix4x4f m = SampleAffine();
    Matrix4x4f scaled = m, s;
    scaled.Scale(Vector3f(2, 3, 4));
    s.SetScale(Vector3f(2, 3, 4));
    Matrix4x4f expected = m;
    expected *= s;
    EXPECT_TRUE(CompareApproximately(expected, scaled, 1e-5f));

    Matrix4x4f translated = m, t;
    translated.Translate(Vector3f(1, 2, 3));
    t.SetTranslate(Vector3f(1, 2, 3));
    expected = m;
    expected *= t;
    EXPECT_TRUE(CompareApproximately(expected, translated, 1e-5f));

    struct Padded
    {
        Vector3f p;
        float pad;
    } in[3] = {{Vector3f(1, 2, 3), 7}, {Vector3f(-1, 0, 2), 7}, {Vector3f(0, 0, 0), 7}};
    Vector3f out[3];
    TransformPoints3x4(m, &in[0].p, sizeof(Padded), out, sizeof(Vector3f), 3);
    for (int i = 0; i < 3; ++i)
        ExpectVectorNear(m.MultiplyPoint3(in[i].p), out[i]);
    TransformPoints3x3(m, &in[0].p, sizeof(Padded), out, sizeof(Vector3f), 3);
    for (int i = 0; i < 3; ++i)
        ExpectVectorNear(m.MultiplyVector3(in[i].p), out[i]);
    out[0] = Vector3f(9, 9, 9);
    TransformPoints3x3(m, &in[0].p, out, 0);
    EXPECT_EQ(Vector3f(9, 9, 9), out[0]);
}
