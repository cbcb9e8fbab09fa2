// The Gradient internal calls: fixed-point evaluation, key conversion and the release rule.
#include "tests/Runtime/Export/Bindings/BindingTestSupport.h"

#include "Runtime/Export/Math/GradientInternalCalls.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Gradient.h"

#include <cmath>
#include <vector>

using namespace ReravUveruv;

namespace
{
Ref<ScriptingObject> NewGradientObject()
{
    Ref<ScriptingObject> gradient(scripting_object_new(ClassOf<ReravUveruv::Gradient>()));
    Gradient_CUSTOM_Init(gradient.Get());
    return gradient;
}

Ref<Array<GradientColorKey>> ColorKeys(std::initializer_list<GradientColorKey> keys)
{
    return ScriptArrayOf(keys);
}

Ref<Array<GradientAlphaKey>> AlphaKeys(std::initializer_list<GradientAlphaKey> keys)
{
    return ScriptArrayOf(keys);
}

Color EvaluateAt(ScriptingObject* gradient, float time)
{
    Color c;
    Gradient_CUSTOM_INTERNAL_CALL_Evaluate(gradient, time, c);
    return c;
}

GradientColorKey ColorKey(float r, float g, float b, float time)
{
    GradientColorKey key;
    key.color = Color(r, g, b, 1.0f);
    key.time = time;
    return key;
}
} // namespace

TEST_F(BindingTest, GradientEvaluatesInFixedPoint)
{
    Ref<ScriptingObject> gradient = NewGradientObject();
    struct
    {
        const char* what;
        float from, to, time, expected;
    } cases[] = {
        {"black to white at 0.5", 0, 1, 0.5f, 127.0f / 255.0f},
        {"white to black at 0.5", 1, 0, 0.5f, 127.0f / 255.0f},
        {"black to white at -2", 0, 1, -2.0f, 0.0f},
        {"black to white at 7", 0, 1, 7.0f, 1.0f},
        {"black to white at NaN takes time 0", 0, 1, NAN, 0.0f},
        {"black to white at 1", 0, 1, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        Ref<Array<GradientColorKey>> keys = ColorKeys({ColorKey(c.from, c.from, c.from, 0), ColorKey(c.to, c.to, c.to, 1)});
        Gradient_Set_Custom_PropColorKeys(gradient.Get(), keys.Get());
        const Color result = EvaluateAt(gradient.Get(), c.time);
        EXPECT_EQ(result.r, c.expected) << c.what;
        EXPECT_EQ(result.g, c.expected) << c.what;
        EXPECT_EQ(result.b, c.expected) << c.what;
        EXPECT_EQ(result.a, 1.0f) << c.what;
    }

    // One colour key: the record completes it to two of that colour, so it holds everywhere.
    Ref<Array<GradientColorKey>> one = ColorKeys({ColorKey(1, 0, 0, 0.3f)});
    Gradient_Set_Custom_PropColorKeys(gradient.Get(), one.Get());
    for (float t : {0.0f, 0.3f, 0.9f, 1.0f})
    {
        const Color c = EvaluateAt(gradient.Get(), t);
        EXPECT_EQ(c.r, 1.0f) << t;
        EXPECT_EQ(c.g, 0.0f) << t;
    }

    // Alpha keys interpolate the alpha bytes on their own times.
    Ref<Array<GradientAlphaKey>> alphas = AlphaKeys({{1.0f, 0.0f}, {0.0f, 1.0f}});
    Gradient_Set_Custom_PropAlphaKeys(gradient.Get(), alphas.Get());
    EXPECT_EQ(EvaluateAt(gradient.Get(), 0.5f).a, 127.0f / 255.0f);
    Gradient_CUSTOM_Cleanup(gradient.Get());
}

TEST_F(BindingTest, GradientKeysOfEqualTimesAndRecordsWithoutKeys)
{
    GradientNEW record;
    record.m_NumColorKeys = 3;
    record.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    record.m_Keys[1] = ColorRGBA32(200, 200, 200, 255);
    record.m_Keys[2] = ColorRGBA32(50, 50, 50, 255);
    record.m_ColorTimes[0] = 0;
    record.m_ColorTimes[1] = 0;
    record.m_ColorTimes[2] = 65535;
    record.m_NumAlphaKeys = 0;
    // Two keys at one time: the divisor is 1 and the segment's first key wins up to that time.
    EXPECT_EQ(EvaluateGradientFixedPoint(record, 0.0f).r, 0);
    EXPECT_EQ(EvaluateGradientFixedPoint(record, 1.0f / 65535.0f).r, 200);
    EXPECT_EQ(EvaluateGradientFixedPoint(record, 1.0f).r, 50);
    // Fewer than two colour keys: white, alpha 255; a count past the key arrays is bounded.
    record.m_NumColorKeys = 1;
    EXPECT_EQ(EvaluateGradientFixedPoint(record, 0.2f).r, 255);
    EXPECT_EQ(EvaluateGradientFixedPoint(record, 0.2f).a, 255);
    record.m_NumColorKeys = 200;
    record.m_NumAlphaKeys = 200;
    (void)EvaluateGradientFixedPoint(record, 0.7f);
}

TEST_F(BindingTest, GradientKeysReadBackQuantisedWithColourAlphaOne)
{
    Ref<ScriptingObject> gradient = NewGradientObject();
    // A new gradient: white colour keys and alpha keys of 1.0, at times 0 and 1.
    Ref<ScriptingArray> defaults(Gradient_Get_Custom_PropColorKeys(gradient.Get()));
    ASSERT_EQ(defaults->GetLength(), 2u);
    EXPECT_EQ(defaults->GetElementClass(), GetCoreScriptingClasses().gradientColorKey);
    Ref<ScriptingArray> defaultAlphas(Gradient_Get_Custom_PropAlphaKeys(gradient.Get()));
    ASSERT_EQ(defaultAlphas->GetLength(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        const GradientColorKey& c = static_cast<const GradientColorKey*>(defaults->GetElements())[i];
        const GradientAlphaKey& a = static_cast<const GradientAlphaKey*>(defaultAlphas->GetElements())[i];
        EXPECT_EQ(std::vector<float>({c.color.r, c.color.g, c.color.b, c.color.a, c.time}),
                  std::vector<float>({1, 1, 1, 1, float(i)}));
        EXPECT_EQ(std::vector<float>({a.alpha, a.time}), std::vector<float>({1, float(i)}));
    }

    Ref<Array<GradientColorKey>> keys = ColorKeys({ColorKey(0.5f, 0.25f, 1.0f, 0.0f), ColorKey(0, 0, 0, 0.75f)});
    (*keys)[0].color.a = 0.1f;
    Gradient_Set_Custom_PropColorKeys(gradient.Get(), keys.Get());
    Ref<ScriptingArray> back(Gradient_Get_Custom_PropColorKeys(gradient.Get()));
    ASSERT_EQ(back->GetLength(), 2u);
    const GradientColorKey* k = static_cast<const GradientColorKey*>(back->GetElements());
    EXPECT_EQ(k[0].color.a, 1.0f);
    EXPECT_EQ(k[1].color.a, 1.0f);
    // Bytes and 16-bit times on the native side.
    EXPECT_NEAR(k[0].color.r, 0.5f, 1.0f / 255.0f);
    EXPECT_EQ(k[0].color.r * 255.0f, std::round(k[0].color.r * 255.0f));
    EXPECT_NEAR(k[1].time, 0.75f, 1.0f / 65535.0f);

    Ref<ScriptingArray> alphas(Gradient_Get_Custom_PropAlphaKeys(gradient.Get()));
    ASSERT_EQ(alphas->GetLength(), 2u);
    EXPECT_EQ(alphas->GetElementClass(), GetCoreScriptingClasses().gradientAlphaKey);
    EXPECT_EQ(static_cast<const GradientAlphaKey*>(alphas->GetElements())[1].alpha, 1.0f);
    Gradient_CUSTOM_Cleanup(gradient.Get());
}

TEST_F(BindingTest, BadKeyArraysLogAndLeaveTheGradient)
{
    Ref<ScriptingObject> gradient = NewGradientObject();
    Ref<Array<GradientColorKey>> two = ColorKeys({ColorKey(1, 0, 0, 0), ColorKey(0, 0, 1, 1)});
    Gradient_Set_Custom_PropColorKeys(gradient.Get(), two.Get());

    BindingLogRecorder log;
    Ref<Array<GradientColorKey>> nine = ScriptRuntime::NewArray<GradientColorKey>(9);
    Gradient_Set_Custom_PropColorKeys(gradient.Get(), nine.Get());
    EXPECT_EQ(log.CountContaining("Max number of color keys is 8 (given 9)"), 1);
    Ref<Array<GradientAlphaKey>> nineAlphas = ScriptRuntime::NewArray<GradientAlphaKey>(9);
    Gradient_Set_Custom_PropAlphaKeys(gradient.Get(), nineAlphas.Get());
    EXPECT_EQ(log.CountContaining("Max number of alpha keys is 8 (given 9)"), 1);
    Gradient_Set_Custom_PropColorKeys(gradient.Get(), nullptr);
    EXPECT_EQ(log.CountContaining("SetKeys: Invalid input ColorKey array"), 1);

    // SetKeys converts colours first and stops at a bad alpha array: the colours stay too.
    Ref<Array<GradientColorKey>> green = ColorKeys({ColorKey(0, 1, 0, 0), ColorKey(0, 1, 0, 1)});
    Gradient_CUSTOM_SetKeys(gradient.Get(), green.Get(), nullptr);
    EXPECT_EQ(log.CountContaining("SetKeys: Invalid input AlphaKey array"), 1);
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.first, LogType_Error) << entry.second;

    const Color start = EvaluateAt(gradient.Get(), 0.0f);
    EXPECT_EQ(start.r, 1.0f);
    EXPECT_EQ(start.g, 0.0f);
    EXPECT_EQ(EvaluateAt(gradient.Get(), 1.0f).b, 1.0f);
    Gradient_CUSTOM_Cleanup(gradient.Get());
}

TEST_F(BindingTest, ReleasedGradientFollowsTheReleaseRule)
{
    Ref<ScriptingObject> gradient = NewGradientObject();
    Gradient_CUSTOM_Cleanup(gradient.Get());
    Gradient_CUSTOM_Cleanup(gradient.Get());
    Gradient_CUSTOM_Cleanup(nullptr);
    Ref<Array<GradientColorKey>> two = ColorKeys({ColorKey(1, 0, 0, 0), ColorKey(0, 0, 1, 1)});
    ExpectRaises(kBindingNullReference, "GetRef", [&] { EvaluateAt(gradient.Get(), 0.5f); }, "Evaluate");
    ExpectRaises(kBindingNullReference, "GetRef", [&] { Gradient_Get_Custom_PropColorKeys(gradient.Get()); }, "get");
    ExpectRaises(kBindingNullReference, "GetRef", [&] { Gradient_Set_Custom_PropColorKeys(gradient.Get(), two.Get()); }, "set");
    ExpectRaises(kBindingNullReference, "GetRef", [&] { EvaluateAt(nullptr, 0.5f); }, "null self");
    // A conversion that fails comes before the check of self: it logs and does not raise.
    BindingLogRecorder log;
    Gradient_Set_Custom_PropColorKeys(gradient.Get(), nullptr);
    EXPECT_EQ(log.CountContaining("SetKeys: Invalid input ColorKey array"), 1);
}
