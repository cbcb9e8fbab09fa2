#include "ExportMathTestSupport.h"

#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/Math/Random/Rand.h"

#include <climits>
#include <cmath>
#include <vector>

using namespace ReravUveruv;

TEST_F(ScriptMathTest, MathfScalarTable)
{
    struct Case
    {
        const char* what;
        float actual, expected;
    } cases[] = {
        {"Clamp01(-0.5)", Mathf::Clamp01(-0.5f), 0.0f},
        {"Clamp01(1.5)", Mathf::Clamp01(1.5f), 1.0f},
        {"Lerp(0, 10, 2)", Mathf::Lerp(0, 10, 2), 10.0f},
        {"LerpAngle(350, 10, 0.5)", Mathf::LerpAngle(350, 10, 0.5f), 360.0f},
        {"LerpAngle(10, 350, 0.5)", Mathf::LerpAngle(10, 350, 0.5f), 0.0f},
        {"InverseLerp(5, 5, 7)", Mathf::InverseLerp(5, 5, 7), 0.0f},
        {"InverseLerp(0, 10, 15)", Mathf::InverseLerp(0, 10, 15), 1.0f},
        {"Repeat(-1, 360)", Mathf::Repeat(-1, 360), 359.0f},
        {"Repeat(725, 360)", Mathf::Repeat(725, 360), 5.0f},
        {"Sign(0)", Mathf::Sign(0.0f), 1.0f},
        {"Sign(-0)", Mathf::Sign(-0.0f), 1.0f},
        {"Sign(NaN)", Mathf::Sign(NAN), -1.0f},
        {"Sign(-3)", Mathf::Sign(-3.0f), -1.0f},
        {"Abs(-2)", Mathf::Abs(-2.0f), 2.0f},
        {"Round(2.5)", Mathf::Round(2.5f), 2.0f},
        {"Round(-3.5)", Mathf::Round(-3.5f), -4.0f},
        {"Log(8, 2)", Mathf::Log(8, 2), 3.0f},
        {"Pow(2, 10)", Mathf::Pow(2, 10), 1024.0f},
        {"Clamp(5, 0, 3)", Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f},
        {"GammaToLinearSpace(0.02)", Mathf::GammaToLinearSpace(0.02f), 0.02f / 12.92f},
        {"GammaToLinearSpace(0.5)", Mathf::GammaToLinearSpace(0.5f), powf((0.5f + 0.055f) / 1.055f, 2.4f)},
        {"GammaToLinearSpace(1)", Mathf::GammaToLinearSpace(1.0f), 1.0f},
        {"GammaToLinearSpace(2)", Mathf::GammaToLinearSpace(2.0f), powf(2.0f, 2.2f)},
        {"LinearToGammaSpace(-1)", Mathf::LinearToGammaSpace(-1.0f), 0.0f},
        {"LinearToGammaSpace(0.002)", Mathf::LinearToGammaSpace(0.002f), 0.002f * 12.92f},
        {"LinearToGammaSpace(0.5)", Mathf::LinearToGammaSpace(0.5f), 1.055f * powf(0.5f, 0.41666666f) - 0.055f},
        {"LinearToGammaSpace(1)", Mathf::LinearToGammaSpace(1.0f), 1.0f},
        {"LinearToGammaSpace(4)", Mathf::LinearToGammaSpace(4.0f), powf(4.0f, 0.45454547f)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.what;
    EXPECT_EQ(0u, Bits(Mathf::Log(1, 2))); // a zero quotient is +0

    struct IntCase
    {
        const char* what;
        int actual, expected;
    } ints[] = {
        {"RoundToInt(2.5)", Mathf::RoundToInt(2.5f), 2},
        {"RoundToInt(3.5)", Mathf::RoundToInt(3.5f), 4},
        {"RoundToInt(-2.5)", Mathf::RoundToInt(-2.5f), -2},
        {"RoundToInt(2.4)", Mathf::RoundToInt(2.4f), 2},
        {"RoundToInt(-2.6)", Mathf::RoundToInt(-2.6f), -3},
        {"RoundToInt(0.49999997)", Mathf::RoundToInt(0.49999997f), 0},
        {"RoundToInt(NaN)", Mathf::RoundToInt(NAN), INT_MIN},
        {"RoundToInt(1e20)", Mathf::RoundToInt(1e20f), INT_MIN},
        {"FloorToInt(-0.5)", Mathf::FloorToInt(-0.5f), -1},
        {"CeilToInt(-0.5)", Mathf::CeilToInt(-0.5f), 0},
        {"NextPowerOfTwo(64)", Mathf::NextPowerOfTwo(64), 64},
        {"NextPowerOfTwo(65)", Mathf::NextPowerOfTwo(65), 128},
        {"NextPowerOfTwo(0)", Mathf::NextPowerOfTwo(0), 0},
        {"NextPowerOfTwo(1)", Mathf::NextPowerOfTwo(1), 1},
        {"Clamp(-4, -3, 3)", Mathf::Clamp(-4, -3, 3), -3},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(c.expected, c.actual) << c.what;

    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000005f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_TRUE(std::isnan(Mathf::Repeat(3, 0)));

    const std::vector<int> empty, values = {4, -2, 9};
    EXPECT_EQ(0, Mathf::Min(&empty));
    EXPECT_EQ(-2, Mathf::Min(&values));
    ExpectRaises(kNullReference, [] { (void)Mathf::Min(static_cast<const std::vector<int>*>(nullptr)); }, "Min(null)");
}

TEST_F(ScriptMathTest, SmoothDampNeverPassesTheTarget)
{
    float velocity = 0.0f;
    float value = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 1000.0f, 0.02f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(10.0f, value, 1e-3f);

    // A step that would cross lands exactly on the target with zero velocity.
    velocity = 100.0f;
    EXPECT_EQ(10.0f, Mathf::SmoothDamp(9.9f, 10.0f, velocity, 0.3f, 1000.0f, 0.1f));
    EXPECT_EQ(0.0f, velocity);

    // The speed limit holds.
    velocity = 0.0f;
    const float next = Mathf::SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 2.0f, 0.1f);
    EXPECT_LT(next, 0.25f);
}

TEST_F(ScriptMathTest, RandomFollowsTheSeededGenerator)
{
    Random::set_seed(42);
    Rand reference(42);
    for (int i = 0; i < 10; ++i)
    {
        const float u = float(reference.Get() & 0x7FFFFF) * 1.1920930e-07f;
        EXPECT_EQ(u, Random::value());
    }
    const float u = float(reference.Get() & 0x7FFFFF) * 1.1920930e-07f;
    EXPECT_EQ(u * 2.0f + (1.0f - u) * 5.0f, Random::Range(2.0f, 5.0f));
    EXPECT_EQ(3 + int(reference.Get() % 7u), Random::Range(3, 10));
    EXPECT_EQ(10 - int(reference.Get() % 7u), Random::Range(10, 3));

    // Equal ends give min without advancing the generator.
    const Rand before = GetScriptingRand();
    EXPECT_EQ(5, Random::Range(5, 5));
    EXPECT_EQ(before.w, GetScriptingRand().w);

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0, Random::Range(0, 1));

    // The full int range: computed in 64 bits, every result lies in [min, max).
    Random::set_seed(7);
    Rand full(7);
    for (int i = 0; i < 1000; ++i)
    {
        const int r = Random::Range(INT_MIN, INT_MAX);
        const uint32_t next = full.Get();
        ASSERT_EQ(int(int64_t(INT_MIN) + int64_t(next % 0xFFFFFFFFull)), r);
        ASSERT_LT(r, INT_MAX);
    }
    for (int i = 0; i < 1000; ++i)
    {
        const int r = Random::Range(INT_MAX, INT_MIN);
        ASSERT_GT(r, INT_MIN);
    }

    for (int i = 0; i < 500; ++i)
    {
        const Vector3 p = Random::onUnitSphere();
        ASSERT_NEAR(1.0f, p.magnitude(), 1e-4f);
        const Quaternion q = Random::rotation();
        ASSERT_NEAR(1.0f, std::sqrt(Quaternion::Dot(q, q)), 1e-5f);
        ASSERT_GE(q.w, 0.0f);
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}
