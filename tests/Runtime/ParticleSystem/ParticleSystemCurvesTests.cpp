// Min-max curves and gradients: the per-particle random pick, the optimized and polynomial forms
// and their integrals, the cubic root solver, gradient evaluation and the stored forms.

#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/Runtime/ParticleSystem/ParticleStoredForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
AnimationCurve Keys(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve::KeyframeContainer container;
    for (const auto& k : keys)
        container.push_back(AnimationCurve::Keyframe(k.first, k.second));
    AnimationCurve curve;
    curve.Assign(std::move(container));
    return curve;
}

AnimationCurve EvenKeys(int n, float from, float to)
{
    AnimationCurve::KeyframeContainer container;
    for (int i = 0; i < n; ++i)
        container.push_back(AnimationCurve::Keyframe(from + (to - from) * float(i) / float(n - 1), float(i)));
    AnimationCurve curve;
    curve.Assign(std::move(container));
    return curve;
}

TEST(ParticleRandom, DerivedPickMatchesTheFormulaAndOneGeneratorStep)
{
    const uint32_t seeds[] = {0u, 1u, 4920u, 0x12345678u, 0xFFFFFFFFu};
    const uint32_t offsets[] = {0u, 0x975e4b2u, 0xFFFFFFFFu};
    for (uint32_t seed : seeds)
        for (uint32_t offset : offsets)
        {
            const uint32_t s = seed + offset;
            const uint32_t w = s * 1790253981u + 1900727103u;
            const uint32_t t = s ^ (s << 11);
            const uint32_t b = (w ^ (w >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu;
            EXPECT_EQ(RandomBits23(seed, offset), b);
            EXPECT_EQ(GenerateRandom(seed, offset), float(b) * (1.0f / 8388607.0f));
            EXPECT_EQ(GenerateRandomByte(seed, offset), uint8_t(b >> 15));
            Rand r(s);
            EXPECT_EQ(r.Get() & 0x7FFFFFu, b) << "the fourth word of the seeded generator";
        }
    EXPECT_LE(GenerateRandom(0x7FFFFFu ^ 0u, 0u), 1.0f);
}

TEST(ParticleRandom, GlobalSeedCounter)
{
    ResetGlobalRandomSeedForTests();
    EXPECT_EQ(GetGlobalRandomSeed(), 4920u);
    EXPECT_EQ(GetGlobalRandomSeed(), 4921u);
    ResetGlobalRandomSeedForTests();
}

TEST(OptimizedPolynomialCurve, WhichCurvesOptimize)
{
    OptimizedPolynomialCurve c;
    AnimationCurve three = Keys({{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 0.0f}});
    ASSERT_TRUE(c.BuildOptimizedCurve(three, 1.0f));
    EXPECT_EQ(c.timeValue, 0.5f);
    EXPECT_NEAR(c.Evaluate(0.5f), 2.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(1.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(0.25f), three.Evaluate(0.25f), 1e-5f);
    EXPECT_NEAR(c.Evaluate(0.75f), three.Evaluate(0.75f), 1e-5f);

    EXPECT_FALSE(c.BuildOptimizedCurve(Keys({{0.0f, 1.0f}, {0.3f, 2.0f}, {0.6f, 2.0f}, {1.0f, 0.0f}}), 1.0f));
    EXPECT_TRUE(c.BuildOptimizedCurve(Keys({{0.00005f, 1.0f}, {1.0f, 0.0f}}), 1.0f));
    EXPECT_EQ(c.timeValue, 1.0f);
    EXPECT_FALSE(c.BuildOptimizedCurve(Keys({{0.001f, 1.0f}, {1.0f, 0.0f}}), 1.0f));
    EXPECT_TRUE(c.BuildOptimizedCurve(AnimationCurve(), 1.0f));
    EXPECT_EQ(c.Evaluate(0.5f), 0.0f);

    MinMaxCurve m;
    m.GetMax() = Keys({{0.0f, 1.0f}, {0.3f, 2.0f}, {0.6f, 2.0f}, {1.0f, 0.0f}});
    m.SetState(kMMCCurve);
    EXPECT_FALSE(m.IsOptimized());
    EXPECT_EQ(m.GetEvalMode(), kEMSlow);
    EXPECT_NEAR(Evaluate(m, 0.3f), 2.0f, 1e-5f);
}

TEST(PolynomialCurve, SegmentCountsAndBuild)
{
    EXPECT_TRUE(PolynomialCurve::IsValidCurve(EvenKeys(9, 0.0f, 1.0f)));
    EXPECT_FALSE(PolynomialCurve::IsValidCurve(EvenKeys(9, 0.1f, 0.9f)));
    EXPECT_FALSE(PolynomialCurve::IsValidCurve(AnimationCurve()));

    PolynomialCurve p;
    const AnimationCurve nine = EvenKeys(9, 0.0f, 1.0f);
    ASSERT_TRUE(p.BuildCurve(nine, 1.0f));
    EXPECT_EQ(p.segmentCount, 8);
    EXPECT_EQ(p.times[7], 1.01f);
    EXPECT_NEAR(p.Evaluate(0.3f), nine.Evaluate(0.3f), 1e-4f);

    // Constant segments before the first and after the last key.
    ASSERT_TRUE(p.BuildCurve(Keys({{0.25f, 2.0f}, {0.75f, 4.0f}}), 2.0f));
    EXPECT_EQ(p.segmentCount, 3);
    EXPECT_NEAR(p.Evaluate(0.1f), 4.0f, 1e-5f);
    EXPECT_NEAR(p.Evaluate(0.9f), 8.0f, 1e-5f);

    // More segments than there is room for: the first 8 are kept, nothing is written past them.
    ASSERT_TRUE(p.BuildCurve(EvenKeys(30, 0.1f, 0.9f), 1.0f));
    EXPECT_EQ(p.segmentCount, 8);
    EXPECT_EQ(p.times[7], 1.01f);
}

TEST(PolynomialCurve, IntegralsOfAConstant)
{
    const float a = 3.0f;
    PolynomialCurve once, twice;
    once.BuildCurve(Keys({{0.0f, a}, {1.0f, a}}), 1.0f);
    twice = once;
    once.Integrate();
    twice.DoubleIntegrate();
    OptimizedPolynomialCurve optOnce, optTwice;
    optOnce.BuildOptimizedCurve(Keys({{0.0f, a}, {0.5f, a}, {1.0f, a}}), 1.0f);
    optTwice = optOnce;
    optOnce.Integrate();
    optTwice.DoubleIntegrate();
    for (float t : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f})
    {
        EXPECT_NEAR(once.EvaluateIntegrated(t), a * t, 1e-5f) << t;
        EXPECT_NEAR(twice.EvaluateDoubleIntegrated(t), a * t * t / 2.0f, 1e-5f) << t;
        EXPECT_NEAR(optOnce.EvaluateIntegrated(t), a * t, 1e-5f) << t;
        EXPECT_NEAR(optTwice.EvaluateDoubleIntegrated(t), a * t * t / 2.0f, 1e-5f) << t;
    }
    // A piecewise curve: the caches carry the earlier segments.
    PolynomialCurve steps;
    steps.BuildCurve(Keys({{0.5f, 2.0f}, {1.0f, 2.0f}}), 1.0f);
    steps.Integrate();
    EXPECT_NEAR(steps.EvaluateIntegrated(0.75f), 1.5f, 1e-5f);
    EXPECT_EQ(steps.EvaluateIntegrated(2.0f), 1.0f) << "beyond the last segment";
}

TEST(MinMaxCurve, RangesAndModes)
{
    MinMaxCurve c;
    EXPECT_EQ(c.GetScalar(), 1.0f);
    EXPECT_EQ(c.GetState(), kMMCScalar);
    EXPECT_TRUE(c.IsOptimized());
    c.SetScalar(-3.0f);
    EXPECT_EQ(c.FindMinMax().x, -3.0f);
    EXPECT_EQ(c.FindMinMax().y, -3.0f);

    // Integrated ranges always hold 0, even for a negative curve.
    MinMaxCurve negative;
    negative.SetScalar(-2.0f);
    negative.SetState(kMMCCurve);
    const Vector2f integrated = negative.FindMinMaxIntegrated();
    EXPECT_EQ(integrated.y, 0.0f);
    EXPECT_NEAR(integrated.x, -2.0f, 1e-5f);
    const Vector2f twice = negative.FindMinMaxDoubleIntegrated();
    EXPECT_EQ(twice.y, 0.0f);
    EXPECT_NEAR(twice.x, -1.0f, 1e-5f);

    // Two constants 2 and 5: a fixed value per particle, the same at every age.
    MinMaxCurve two;
    SetPolynomialCurveToValue(two.GetMin(), two.polyCurves.min, 2.0f);
    SetPolynomialCurveToValue(two.GetMax(), two.polyCurves.max, 5.0f);
    two.SetState(kMMCTwoConstants);
    ASSERT_EQ(two.GetEvalMode(), kEMOptimizedMinMax);
    for (uint32_t seed : {1u, 77u, 123456u})
    {
        const float r = GenerateRandom(seed, 0x1234u);
        const float v = Evaluate<kEMOptimizedMinMax>(two, 0.0f, r);
        EXPECT_GE(v, 2.0f);
        EXPECT_LE(v, 5.0f);
        for (float t : {0.3f, 0.7f, 1.0f})
            EXPECT_NEAR(Evaluate<kEMOptimizedMinMax>(two, t, r), v, 1e-5f);
        EXPECT_NEAR(Evaluate<kEMSlow>(two, 0.5f, r), v, 1e-5f);
    }
    EXPECT_EQ(two.FindMinMax().x, 2.0f);
    EXPECT_EQ(two.FindMinMax().y, 5.0f);

    const Vector2f os = CalculateInverseLerpOffsetScale(Vector2f(2.0f, 6.0f));
    EXPECT_EQ(os.x, 0.25f);
    EXPECT_EQ(os.y, -0.5f);
}

TEST(MinMaxCurve, BadValuesDoNotCrash)
{
    MinMaxCurve c;
    c.SetScalar(std::numeric_limits<float>::quiet_NaN());
    c.SetState(kMMCTwoCurves);
    (void)Evaluate(c, 0.5f, 0.5f);
    c.GetMax() = AnimationCurve();
    c.GetMin() = AnimationCurve();
    c.SetScalar(-1.0f);
    EXPECT_EQ(Evaluate(c, 0.5f, 0.5f), 0.0f);
    const Vector2f r = c.FindMinMax();
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    c.GetMax() = EvenKeys(40, 0.0f, 1.0f);
    c.RebuildOptimized();
    EXPECT_FALSE(c.IsOptimized());
    EXPECT_FALSE(CurvesSupportProcedural(c.GetCurves(), c.GetState()));
    (void)c.FindMinMaxIntegrated();
    (void)c.FindMinMaxDoubleIntegrated();
    c.SetState(99);
    (void)Evaluate(c, 2.0f, 0.5f);
}

// The roots of a (x - r0)(x - r1)(x - r2), each found within a tolerance.
TEST(CubicRoots, AgreeWithKnownRoots)
{
    struct Case
    {
        double a;
        std::vector<double> roots;
    };
    const Case cases[] = {
        {1.0, {1.0, 2.0, 3.0}},   {2.0, {-1.5, 0.25, 4.0}}, {1.0, {1.0, 1.0, 2.0}},
        {1.0, {-2.0, -2.0, -2.0}}, {0.5, {0.0, 0.0, 5.0}},
    };
    for (const Case& c : cases)
    {
        const double r0 = c.roots[0], r1 = c.roots[1], r2 = c.roots[2];
        const double b = -c.a * (r0 + r1 + r2);
        const double cc = c.a * (r0 * r1 + r0 * r2 + r1 * r2);
        const double d = -c.a * r0 * r1 * r2;
        float found[3];
        const int n = CubicPolynomialRootsGeneric(found, c.a, b, cc, d);
        ASSERT_GE(n, 1);
        for (double expected : c.roots)
        {
            bool hit = false;
            for (int i = 0; i < n; ++i)
                hit = hit || std::fabs(found[i] - expected) < 2e-3;
            EXPECT_TRUE(hit) << "root " << expected;
        }
        for (int i = 0; i < n; ++i)
        {
            const double x = found[i];
            EXPECT_NEAR(((c.a * x + b) * x + cc) * x + d, 0.0, 1e-3);
        }
    }
    // One real root: x^3 + x + 1.
    float found[3];
    ASSERT_EQ(CubicPolynomialRootsGeneric(found, 1.0, 0.0, 1.0, 1.0), 1);
    EXPECT_NEAR(found[0], -0.6823278, 1e-5);
    // Quadratic and linear fall-backs.
    ASSERT_EQ(CubicPolynomialRootsGeneric(found, 0.0, 1.0, -3.0, 2.0), 2);
    EXPECT_NEAR(std::min(found[0], found[1]), 1.0f, 1e-6);
    ASSERT_EQ(CubicPolynomialRootsGeneric(found, 0.0, 0.0, 2.0, -1.0), 1);
    EXPECT_EQ(found[0], 0.5f);
    EXPECT_EQ(CubicPolynomialRootsGeneric(found, 0.0, 0.0, 0.0, 1.0), 0);
    EXPECT_EQ(CubicPolynomialRootsGeneric(found, 0.0, 1.0, 0.0, 1.0), 0);
}

TEST(MinMaxGradient, TimesProductsAndModes)
{
    EXPECT_EQ(GradientTime(0.0f), 0);
    EXPECT_EQ(GradientTime(0.5f), uint16_t(0.5f * 65535.0f + 0.5f));
    EXPECT_EQ(GradientTime(1.0f), 65535);
    EXPECT_EQ(GradientTime(1.5f), 65535);
    EXPECT_EQ(GradientTime(-1.0f), 0);
    EXPECT_EQ(GradientTime(std::numeric_limits<float>::quiet_NaN()), 0);

    EXPECT_EQ(ColorRGBA32(255, 128, 0, 10) * ColorRGBA32(255, 255, 255, 127),
              ColorRGBA32(255, 128, 0, (10 * 128) >> 8));

    MinMaxGradient g;
    const GradientNEW::ColorKey colors[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    const GradientNEW::AlphaKey alphas[] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    g.maxGradient.SetKeys(colors, 2, alphas, 2);
    g.minMaxState = kMMGGradient;
    OptimizedMinMaxGradient opt;
    g.InitializeOptimized(opt);
    EXPECT_EQ(Evaluate(g, 1.5f, 0), ColorRGBA32(0, 0, 255, 0));
    EXPECT_EQ(Evaluate(g, -1.0f, 0), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(Evaluate<kGEMGradient>(g, opt, 1.5f, 0), ColorRGBA32(0, 0, 255, 0));
    EXPECT_EQ(Evaluate<kGEMGradient>(g, opt, -1.0f, 0), ColorRGBA32(255, 0, 0, 255));
    const ColorRGBA32 mid = Evaluate<kGEMGradient>(g, opt, 0.5f, 0);
    const ColorRGBA32 midSlow = Evaluate(g, 0.5f, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(mid[i], midSlow[i], 1) << i;

    // Between black and white: every byte gives red, green and blue in 0..254, alpha 255.
    MinMaxGradient bw;
    bw.minColor = ColorRGBA32(0, 0, 0, 255);
    bw.maxColor = ColorRGBA32(255, 255, 255, 255);
    bw.minMaxState = kMMGRandomBetweenTwoColors;
    for (int w = 0; w < 256; ++w)
    {
        const ColorRGBA32 c = Evaluate(bw, 0.5f, uint8_t(w));
        EXPECT_LE(c.r, 254);
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
        EXPECT_EQ(c.a, 255);
    }

    // Two gradients: mode 1 blends the optimized pair.
    MinMaxGradient two = g;
    two.minMaxState = kMMGRandomBetweenTwoGradients;
    ASSERT_EQ(two.GetEvalMode(), kGEMGradientMinMax);
    two.InitializeOptimized(opt);
    EXPECT_EQ(Evaluate<kGEMGradientMinMax>(two, opt, 0.0f, 128), Evaluate(two, 0.0f, 128));
    EXPECT_EQ(MinMaxGradient().GetEvalMode(), kGEMSlow);
}

TEST(MinMaxGradient, BadKeyCountsDoNotCrash)
{
    MinMaxGradient g;
    g.maxGradient.m_NumColorKeys = 0;
    g.maxGradient.m_NumAlphaKeys = 200;
    g.minMaxState = kMMGGradient;
    OptimizedMinMaxGradient opt;
    g.InitializeOptimized(opt);
    (void)Evaluate(g, 0.5f, 7);
    (void)Evaluate<kGEMGradient>(g, opt, 0.5f, 7);
    opt.max.keyCount = 1000;
    (void)Evaluate<kGEMGradient>(g, opt, 0.5f, 7);
    g.minMaxState = 42;
    EXPECT_EQ(Evaluate(g, 0.5f, 7), g.maxColor);
}

// [SECTION] Stored forms

using particletest::FieldNames;
using particletest::Read;
using particletest::Write;

TEST(MinMaxStoredForm, FieldOrderAndRoundTrip)
{
    MinMaxCurve c;
    EXPECT_EQ(korvotest::StoredFieldNames(c), (std::vector<std::string>{"scalar", "maxCurve", "minCurve", "minMaxState"}));
    MinMaxGradient g;
    EXPECT_EQ(korvotest::StoredFieldNames(g),
              (std::vector<std::string>{"maxGradient", "minGradient", "minColor", "maxColor", "minMaxState"}));

    c.GetMax() = Keys({{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 2.0f}});
    c.scalar = 2.0f;
    c.SetState(kMMCTwoCurves);
    dynamic_array<uint8_t> bytes = Write(c);
    EXPECT_EQ(bytes.size() % 4, 0u);
    MinMaxCurve back;
    Read(back, bytes);
    EXPECT_EQ(back.scalar, 2.0f);
    EXPECT_EQ(back.minMaxState, kMMCTwoCurves);
    EXPECT_EQ(back.GetMax().GetKeyCount(), 3);
    EXPECT_TRUE(back.IsOptimized()) << "the optimized curves are rebuilt";
    EXPECT_NEAR(Evaluate(back, 0.5f, 1.0f), 6.0f, 1e-5f);

    g.minColor = ColorRGBA32(1, 2, 3, 4);
    g.maxColor = ColorRGBA32(5, 6, 7, 8);
    g.minMaxState = kMMGRandomBetweenTwoColors;
    bytes = Write(g);
    MinMaxGradient gBack;
    Read(gBack, bytes);
    EXPECT_EQ(gBack.minColor, g.minColor);
    EXPECT_EQ(gBack.maxColor, g.maxColor);
    EXPECT_EQ(gBack.minMaxState, g.minMaxState);
}

// The curve as an older writer stored it: no "minCurve".
struct CurveWithoutMin
{
    float scalar = 4.0f;
    AnimationCurve maxCurve;
    int16_t minMaxState = kMMCTwoConstants;
    static const char* GetTypeString() { return "MinMaxCurve"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};

TEST(MinMaxStoredForm, SafeReadKeepsTheDefaultOfAMissingField)
{
    CurveWithoutMin old;
    old.maxCurve = Keys({{0.0f, 1.0f}, {1.0f, 1.0f}});
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &old, int(sizeof old));
    proxy.Transfer(old, "Base");
    const dynamic_array<uint8_t> bytes = Write(old);

    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    MinMaxCurve back;
    reader.Transfer(back, "Base");
    EXPECT_EQ(back.scalar, 4.0f);
    EXPECT_EQ(back.minMaxState, kMMCTwoConstants);
    EXPECT_EQ(back.GetMin().GetKeyCount(), 2) << "the default flat 0 stays";
    EXPECT_TRUE(back.IsOptimized());
    // Rebuilt with the stored scalar: min 0, max 4.
    EXPECT_NEAR(Evaluate(back, 0.5f, 0.5f), 2.0f, 1e-5f);
}
} // namespace
