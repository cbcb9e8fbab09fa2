// The math, animation-curve and random internal calls, called as the script side calls them.
#include "tests/Runtime/Export/Bindings/BindingTestSupport.h"

#include "Runtime/Export/Math/MathInternalCalls.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <climits>
#include <cmath>
#include <cstdint>

using namespace ReravUveruv;

namespace
{
void ExpectQuaternion(const Quaternion& q, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(q.x, x, 1e-6f) << what;
    EXPECT_NEAR(q.y, y, 1e-6f) << what;
    EXPECT_NEAR(q.z, z, 1e-6f) << what;
    EXPECT_NEAR(q.w, w, 1e-6f) << what;
}

Vector3 Rotate(const Quaternion& q, const Vector3& v)
{
    return q * v;
}

// A curve object as the script constructor leaves it.
Ref<ScriptingObject> NewCurveObject(ScriptingArray* keys = nullptr)
{
    Ref<ScriptingObject> curve(scripting_object_new(ClassOf<ReravUveruv::AnimationCurve>()));
    AnimationCurve_CUSTOM_Init(curve.Get(), keys);
    return curve;
}

Ref<Array<Keyframe>> Keys(std::initializer_list<Keyframe> keys)
{
    return ScriptArrayOf(keys);
}

// An independent xorshift-128 for the random tests.
struct ReferenceXorshift
{
    uint32_t x, y, z, w;
    explicit ReferenceXorshift(uint32_t seed)
        : x(seed), y(seed * 1812433253u + 1u), z(seed * 88293849u + 1812433254u), w(seed * 1790253981u + 1900727103u)
    {
    }
    uint32_t Next()
    {
        uint32_t t = x ^ (x << 11);
        t ^= t >> 8;
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t;
        return w;
    }
    float Unit() { return float(Next() & 0x7FFFFF) * 1.1920930e-07f; }
};
} // namespace

TEST_F(BindingTest, QuaternionCallsTable)
{
    Quaternion q;
    Vector3 zero(0, 0, 0), twoUp(0, 2, 0);
    Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(90, zero, q);
    ExpectQuaternion(q, 0, 0, 0, 1, "AngleAxis(90, zero) is the identity");
    Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(180, twoUp, q);
    ExpectQuaternion(q, 0, 1, 0, std::cos(3.1415927f * 0.5f), "AngleAxis(180, (0, 2, 0))");
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);

    Quaternion a = Quaternion::identity(), b;
    Vector3 z(0, 0, 1);
    Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(90, z, b);
    struct
    {
        const char* what;
        void (*call)(Quaternion&, Quaternion&, float, Quaternion&);
        float t;
        bool expectB;
    } interpolations[] = {
        {"Slerp(-1)", &Quaternion_CUSTOM_INTERNAL_CALL_Slerp, -1.0f, false},
        {"Slerp(2)", &Quaternion_CUSTOM_INTERNAL_CALL_Slerp, 2.0f, true},
        {"Lerp(-1)", &Quaternion_CUSTOM_INTERNAL_CALL_Lerp, -1.0f, false},
        {"Lerp(2)", &Quaternion_CUSTOM_INTERNAL_CALL_Lerp, 2.0f, true},
    };
    for (const auto& c : interpolations)
    {
        Quaternion r;
        c.call(a, b, c.t, r);
        const Quaternion& e = c.expectB ? b : a;
        ExpectQuaternion(r, e.x, e.y, e.z, e.w, c.what);
    }
    // Lerp takes the near side: b negated when the dot product is negative, then normalised.
    Quaternion farB(-b.x, -b.y, -b.z, -b.w), r;
    Quaternion_CUSTOM_INTERNAL_CALL_Lerp(a, farB, 2.0f, r);
    ExpectQuaternion(r, b.x, b.y, b.z, b.w, "Lerp(2) to -b");

    Quaternion unnormalised(0, 0, 0, 2);
    Quaternion_CUSTOM_INTERNAL_CALL_Inverse(unnormalised, r);
    ExpectQuaternion(r, 0, 0, 0, 2, "Inverse is the conjugate without normalising");
}

TEST_F(BindingTest, LookRotationOfAZeroVectorLogsAndGivesTheIdentity)
{
    BindingLogRecorder log;
    Vector3 zero(0, 0, 0), up(0, 1, 0);
    Quaternion q(1, 2, 3, 4);
    Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(zero, up, q);
    ExpectQuaternion(q, 0, 0, 0, 1, "zero forward");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].first, LogType_Log);
    EXPECT_NE(log.Entries()[0].second.find("Look rotation viewing vector is zero"), std::string::npos);

    // Forward along up: the shortest rotation from +Z to +Y.
    Vector3 forward(0, 1, 0);
    Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(forward, up, q);
    const Vector3 turned = Rotate(q, Vector3(0, 0, 1));
    EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(BindingTest, ASingularMatrixInvertsToZero)
{
    Matrix4x4 singular, inverse;
    for (int i = 0; i < 16; ++i)
    {
        singular.Data()[i] = float(i % 4); // equal columns
        inverse.Data()[i] = 5.0f;
    }
    Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(singular, inverse);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inverse.Data()[i], 0.0f) << i;
}

TEST_F(BindingTest, GammaConversionsAtTheirBreakpoints)
{
    struct
    {
        const char* what;
        float actual, expected;
    } cases[] = {
        {"to linear at 0.04045", Mathf_CUSTOM_GammaToLinearSpace(0.04045f), 0.04045f / 12.92f},
        {"to linear above 0.04045", Mathf_CUSTOM_GammaToLinearSpace(0.5f), powf((0.5f + 0.055f) / 1.055f, 2.4f)},
        {"to linear at 1", Mathf_CUSTOM_GammaToLinearSpace(1.0f), 1.0f},
        {"to linear at 2", Mathf_CUSTOM_GammaToLinearSpace(2.0f), powf(2.0f, 2.2f)},
        {"to gamma at -0.5", Mathf_CUSTOM_LinearToGammaSpace(-0.5f), 0.0f},
        {"to gamma at 0.0031308", Mathf_CUSTOM_LinearToGammaSpace(0.0031308f), 0.0031308f * 12.92f},
        {"to gamma at 0.25", Mathf_CUSTOM_LinearToGammaSpace(0.25f), 1.055f * powf(0.25f, 0.41666666f) - 0.055f},
        {"to gamma at 1", Mathf_CUSTOM_LinearToGammaSpace(1.0f), 1.0f},
        {"to gamma at 3", Mathf_CUSTOM_LinearToGammaSpace(3.0f), powf(3.0f, 0.45454547f)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // The exponents are the floats nearest 5/12 and 1/2.2.
    EXPECT_EQ(0.41666666f, float(5.0 / 12.0));
    EXPECT_EQ(0.45454547f, float(1.0 / 2.2));
}

TEST_F(BindingTest, NextPowerOfTwoTable)
{
    const int cases[][2] = {{0, 0},       {1, 1},           {5, 8},         {1024, 1024},
                            {-2, 0},      {INT_MIN, INT_MIN}, {1073741824, 1073741824}, {1073741825, INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(Mathf_CUSTOM_NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST_F(BindingTest, PerlinNoiseIsShiftedScaledAndMirrored)
{
    EXPECT_FLOAT_EQ(Mathf_CUSTOM_PerlinNoise(3.0f, 7.0f), 0.69f / 1.483f); // noise 0 at lattice points
    for (const auto& [x, y] : {std::pair{0.3f, 0.6f}, {12.75f, 3.1f}, {100.5f, 0.25f}})
    {
        const float v = Mathf_CUSTOM_PerlinNoise(x, y);
        EXPECT_EQ(v, Mathf_CUSTOM_PerlinNoise(-x, y)) << x;
        EXPECT_EQ(v, Mathf_CUSTOM_PerlinNoise(x, -y)) << x;
        EXPECT_GT(v, -0.1f);
        EXPECT_LT(v, 1.2f);
    }
}

TEST_F(BindingTest, AnimationCurveKeysAndWrapModes)
{
    Ref<ScriptingObject> curve = NewCurveObject();
    EXPECT_EQ(AnimationCurve_Get_Custom_PropPreWrapMode(curve.Get()), 8);
    EXPECT_EQ(AnimationCurve_Get_Custom_PropPostWrapMode(curve.Get()), 8);
    Ref<ScriptingArray> empty(AnimationCurve_CUSTOM_GetKeys(curve.Get()));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetLength(), 0u);
    EXPECT_EQ(empty->GetElementClass(), GetCoreScriptingClasses().keyframe);

    // Out of order and with a key of a non-finite value: stripped, then sorted.
    Ref<Array<Keyframe>> keys = Keys({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, NAN, 0, 0}, {1, 10, 0, 0}});
    AnimationCurve_CUSTOM_SetKeys(curve.Get(), keys.Get());
    Ref<ScriptingArray> stored(AnimationCurve_CUSTOM_GetKeys(curve.Get()));
    ASSERT_EQ(stored->GetLength(), 3u);
    const Keyframe* k = static_cast<const Keyframe*>(stored->GetElements());
    EXPECT_EQ(k[0].m_Time, 0.0f);
    EXPECT_EQ(k[1].m_Time, 1.0f);
    EXPECT_EQ(k[1].m_Value, 10.0f);
    EXPECT_EQ(k[2].m_Time, 2.0f);
    EXPECT_FLOAT_EQ(AnimationCurve_CUSTOM_Evaluate(curve.Get(), 1.0f), 10.0f);

    AnimationCurve_Set_Custom_PropPreWrapMode(curve.Get(), 2);
    AnimationCurve_Set_Custom_PropPostWrapMode(curve.Get(), 4);
    EXPECT_EQ(AnimationCurve_Get_Custom_PropPreWrapMode(curve.Get()), 2);
    EXPECT_EQ(AnimationCurve_Get_Custom_PropPostWrapMode(curve.Get()), 4);

    // A null array is an empty key list, never read.
    AnimationCurve_CUSTOM_SetKeys(curve.Get(), nullptr);
    EXPECT_EQ(Ref<ScriptingArray>(AnimationCurve_CUSTOM_GetKeys(curve.Get()))->GetLength(), 0u);

    // Init with keys applies them.
    Ref<ScriptingObject> withKeys = NewCurveObject(keys.Get());
    EXPECT_EQ(Ref<ScriptingArray>(AnimationCurve_CUSTOM_GetKeys(withKeys.Get()))->GetLength(), 3u);
    AnimationCurve_CUSTOM_Cleanup(withKeys.Get());
    AnimationCurve_CUSTOM_Cleanup(curve.Get());
}

TEST_F(BindingTest, ReleasedCurveRaisesGetRefButItsReleaseDoesNothing)
{
    Ref<ScriptingObject> curve = NewCurveObject();
    AnimationCurve_CUSTOM_Cleanup(curve.Get());
    AnimationCurve_CUSTOM_Cleanup(curve.Get()); // the finaliser's second release
    AnimationCurve_CUSTOM_Cleanup(nullptr);
    ExpectRaises(kBindingNullReference, "GetRef", [&] { AnimationCurve_CUSTOM_Evaluate(curve.Get(), 0.0f); }, "Evaluate");
    ExpectRaises(kBindingNullReference, "GetRef", [&] { AnimationCurve_CUSTOM_GetKeys(curve.Get()); }, "GetKeys");
    ExpectRaises(kBindingNullReference, "GetRef", [&] { AnimationCurve_CUSTOM_SetKeys(nullptr, nullptr); }, "null self");
}

TEST_F(BindingTest, SeedZeroGivesTheDocumentedState)
{
    Random_Set_Custom_PropSeed(0);
    const Rand& state = GetScriptingRand();
    EXPECT_EQ(state.x, 0u);
    EXPECT_EQ(state.y, 1u);
    EXPECT_EQ(state.z, 1812433254u);
    EXPECT_EQ(state.w, 1900727103u);
}

TEST_F(BindingTest, SeededSequenceOfAllSixCallsMatchesAReferenceXorshift)
{
    for (uint32_t seed : {0u, 1u, 123456789u, 0xFFFFFFFFu})
    {
        Random_Set_Custom_PropSeed(int(seed));
        ReferenceXorshift ref(seed);
        for (int round = 0; round < 50; ++round)
        {
            ASSERT_EQ(Random_Get_Custom_PropValue(), ref.Unit());
            const float u = ref.Unit();
            ASSERT_EQ(Random_CUSTOM_Range(-3.0f, 9.0f), -3.0f * u + (1.0f - u) * 9.0f);
            ASSERT_EQ(Random_CUSTOM_RandomRangeInt(-5, 17), -5 + int(ref.Next() % 22u));
            Vector3 p;
            Random_CUSTOM_INTERNAL_get_onUnitSphere(p);
            const float a = ref.Unit(), b = ref.Unit();
            const float zc = 1.0f - 2.0f * a, angle = (1.0f - b) * 6.2831855f, r = std::sqrt(1.0f - zc * zc);
            ASSERT_EQ(p.z, zc);
            ASSERT_FLOAT_EQ(p.x, r * std::cos(angle));
            ASSERT_FLOAT_EQ(p.y, r * std::sin(angle));
            Quaternion q;
            Random_CUSTOM_INTERNAL_get_rotation(q);
            float c[4];
            for (float& v : c)
                v = 1.0f - 2.0f * ref.Unit();
            const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
            const float sign = c[3] / length < 0.0f ? -1.0f : 1.0f;
            ASSERT_FLOAT_EQ(q.x, sign * c[0] / length);
            ASSERT_FLOAT_EQ(q.w, sign * c[3] / length);
            ASSERT_GE(q.w, 0.0f);
        }
    }
}

TEST_F(BindingTest, RandomRangeIntEdges)
{
    Random_Set_Custom_PropSeed(99);
    const Rand before = GetScriptingRand();
    EXPECT_EQ(Random_CUSTOM_RandomRangeInt(5, 5), 5);
    EXPECT_EQ(GetScriptingRand().w, before.w) << "equal ends do not step";
    bool sawOne = false, sawTen = false;
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_EQ(Random_CUSTOM_RandomRangeInt(0, 1), 0);
        const int r = Random_CUSTOM_RandomRangeInt(10, 0);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 10);
        sawOne |= r == 1;
        sawTen |= r == 10;
    }
    EXPECT_TRUE(sawOne && sawTen);
}
