#include "Runtime/arkimo/math/FastMath.h"
#include "Runtime/arkimo/math/Xform.h"

#include "tests/Shared/ArkimoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using math::float4;

namespace
{
void ExpectLanesBitEqual(const float4& a, const float4& b, const char* what)
{
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(korvotest::FloatBits(a[i]), korvotest::FloatBits(b[i])) << what << " lane " << i;
}
}

#if ARKIMO_SIMD_SSE2
TEST(ArkimoFloat4, VectorUnitAndPortableTwinAgreeBitForBit)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
    auto draw = [&] { return float4(dist(rng), dist(rng), dist(rng), dist(rng)); };
    for (int i = 0; i < 2000; i++)
    {
        const float4 a = draw(), b = draw();
        ExpectLanesBitEqual(math::sse::add(a, b), math::portable::add(a, b), "add");
        ExpectLanesBitEqual(math::sse::sub(a, b), math::portable::sub(a, b), "sub");
        ExpectLanesBitEqual(math::sse::mul(a, b), math::portable::mul(a, b), "mul");
        ExpectLanesBitEqual(math::sse::div(a, b), math::portable::div(a, b), "div");
        ExpectLanesBitEqual(math::sse::min(a, b), math::portable::min(a, b), "min");
        ExpectLanesBitEqual(math::sse::max(a, b), math::portable::max(a, b), "max");
        ExpectLanesBitEqual(math::sse::xorsign(a, math::kSign, 0, math::kSign, 0),
                        math::portable::xorsign(a, math::kSign, 0, math::kSign, 0), "xorsign");
        ExpectLanesBitEqual(math::sse::swizzle<3, 1, 2, 0>(a), math::portable::swizzle<3, 1, 2, 0>(a), "swizzle");
        EXPECT_EQ(korvotest::FloatBits(math::sse::dot(a, b)), korvotest::FloatBits(math::portable::dot(a, b)));
    }
    // Not-a-number lanes: both give the second operand.
    const float4 nan(std::nanf(""), 1.0f, std::nanf(""), 2.0f), one(1.0f);
    ExpectLanesBitEqual(math::sse::min(nan, one), math::portable::min(nan, one), "min with NaN");
    ExpectLanesBitEqual(math::sse::max(one, nan), math::portable::max(one, nan), "max with NaN");
}
#endif

TEST(ArkimoFloat4, ReciprocalSquareRootIsAFixedSeedRefinedTwice)
{
    for (float x : {0.25f, 1.0f, 2.0f, 3.0f, 1e-6f, 1e6f})
        EXPECT_NEAR(math::rsqrt(x) * std::sqrt(x), 1.0f, 3e-7f) << x;
    // Zero keeps the unrefined seed: finite, so the zero vector normalises to zero.
    EXPECT_TRUE(std::isfinite(math::rsqrt(0.0f)));
    const float4 zero = math::quatNormalize(float4(0.0f));
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.w, 0.0f);
}

TEST(ArkimoFloat4, QuaternionProductIsHamiltons)
{
    const float h = std::sqrt(0.5f);
    const float4 x90(h, 0.0f, 0.0f, h), y90(0.0f, h, 0.0f, h);
    const float4 q = math::quatMul(x90, y90);
    // Rotating by q rotates by y90 first: +z goes to +x, then x90 keeps +x.
    const float4 v = math::quatMulVec(q, float4(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);
    EXPECT_NEAR(q.x, 0.5f, 1e-6f);
    EXPECT_NEAR(q.y, 0.5f, 1e-6f);
    EXPECT_NEAR(q.z, 0.5f, 1e-6f);
    EXPECT_NEAR(q.w, 0.5f, 1e-6f);
}

TEST(ArkimoFastMath, ApproximationsKeepTheirConstantsAndErrorBounds)
{
    // Known values of the polynomials themselves.
    EXPECT_FLOAT_EQ(math::fastAtan2(1.0f, 1.0f), 0.97056276f - 0.18951416f);
    EXPECT_FLOAT_EQ(math::fastAtan2(0.5f, 1.0f), 0.5f * (0.97056276f - 0.18951416f * 0.25f));
    EXPECT_FLOAT_EQ(math::fastAsin(0.0f), 1.57046f - 1.57046f);
    EXPECT_FLOAT_EQ(math::fastAsin(1.0f), 1.57046f);
    EXPECT_FLOAT_EQ(math::fastAsin(-1.0f), -1.57046f);
    EXPECT_FLOAT_EQ(math::fastCos(0.0f), 0.25f * (6.2831855f - 41.283184f * 0.0625f + 76.035461f * 0.00390625f));

    double atanError = 0.0, asinError = 0.0, sinError = 0.0;
    for (int i = -200; i <= 200; i++)
    {
        const float a = float(i) * 0.0157f;
        for (int j = -10; j <= 10; j++)
        {
            const float y = std::sin(a) * float(j + 11), x = std::cos(a) * float(j + 11);
            atanError = std::max(atanError, double(std::fabs(math::fastAtan2(y, x) - std::atan2(y, x))));
        }
        const float u = float(i) / 200.0f;
        asinError = std::max(asinError, double(std::fabs(math::fastAsin(u) - std::asin(u))));
        sinError = std::max(sinError, double(std::fabs(math::fastSin(a) - std::sin(a))));
        sinError = std::max(sinError, double(std::fabs(math::fastCos(a) - std::cos(a))));
    }
    EXPECT_LT(atanError, 0.0056);
    EXPECT_LT(asinError, 0.0011);
    EXPECT_LT(sinError, 0.0005);
}

TEST(ArkimoXform, AffineFromTrsKeepsScaleAndInverts)
{
    math::trsX x(float4(1.0f, 2.0f, 3.0f, 0.0f), math::quatNormalize(float4(0.2f, -0.4f, 0.1f, 0.9f)),
                 float4(2.0f, 3.0f, 4.0f, 1.0f));
    const math::affineX m = math::toAffine(x);
    EXPECT_NEAR(math::length3(m.c0), 2.0f, 1e-5f);
    EXPECT_NEAR(math::length3(m.c1), 3.0f, 1e-5f);
    EXPECT_NEAR(math::length3(m.c2), 4.0f, 1e-5f);
    const math::affineX id = math::invMul(m, m);
    EXPECT_NEAR(id.c0.x, 1.0f, 1e-5f);
    EXPECT_NEAR(id.c1.y, 1.0f, 1e-5f);
    EXPECT_NEAR(id.c2.z, 1.0f, 1e-5f);
    EXPECT_NEAR(id.c0.y, 0.0f, 1e-5f);
    EXPECT_NEAR(id.t.x, 0.0f, 1e-5f);
    // The rotation read back from the unscaled matrix.
    const math::affineX r = math::toAffine(math::trsX(float4(0.0f), x.q, float4(1.0f)));
    const float4 q = math::quatAlign(x.q, math::quatFromMatrix(r.c0, r.c1, r.c2));
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(q[i], x.q[i], 1e-5f);
}
