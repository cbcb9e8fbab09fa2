// A program written against the script API and the runtime only, as game code is: every engine
// answer below comes through the internal-call registry and its cells.
#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Shared/ScriptRegistryTest.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace ReravUveruv;

namespace
{
class FacadeTest : public scripttest::ScriptRegistryTest
{
};
} // namespace

TEST_F(FacadeTest, MathfRandomAndQuaternionAnswerThroughTheRegistry)
{
    EXPECT_EQ(Mathf::NextPowerOfTwo(5), 8);
    EXPECT_EQ(Mathf::NextPowerOfTwo(1024), 1024);

    Random::set_seed(0);
    // First step from (0, 1, 1812433254, 1900727103).
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;
    const uint32_t t = (x ^ (x << 11)) ^ ((x ^ (x << 11)) >> 8);
    x = y, y = z, z = w;
    w = w ^ (w >> 19) ^ t;
    EXPECT_EQ(Random::value(), float(w & 0x7FFFFF) * 1.1920930e-07f);
    EXPECT_EQ(Random::Range(3, 3), 3);

    const Quaternion q = Quaternion::AngleAxis(180, Vector3(0, 2, 0));
    EXPECT_NEAR(q.y, 1.0f, 1e-6f);
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
}

TEST_F(FacadeTest, GradientAndCurveObjectsOwnTheirEngineValues)
{
    {
        Ref<Gradient> gradient = New<Gradient>();
        ASSERT_NE(gradient->m_Ptr, nullptr) << "the script constructor ran Init";
        Ref<Array<GradientColorKey>> colors = ScriptRuntime::NewArray<GradientColorKey>(2);
        (*colors)[0].color = Color(0, 0, 0, 1);
        (*colors)[0].time = 0.0f;
        (*colors)[1].color = Color(1, 1, 1, 1);
        (*colors)[1].time = 1.0f;
        Ref<Array<GradientAlphaKey>> alphas = ScriptRuntime::NewArray<GradientAlphaKey>(2);
        (*alphas)[0] = {1.0f, 0.0f};
        (*alphas)[1] = {1.0f, 1.0f};
        gradient->SetKeys(colors, alphas);
        const Color mid = gradient->Evaluate(0.5f);
        EXPECT_EQ(mid.r, 127.0f / 255.0f);
        EXPECT_EQ(mid.a, 1.0f);
        EXPECT_EQ(gradient->get_colorKeys()->GetLength(), 2u);

        Ref<AnimationCurve> curve = New<AnimationCurve>();
        EXPECT_EQ(curve->GetKeys()->GetLength(), 0u);
        EXPECT_EQ(curve->get_preWrapMode(), 8) << "both ends clamp";
        EXPECT_EQ(curve->get_postWrapMode(), 8);
        Ref<Array<Keyframe>> keys = ScriptRuntime::NewArray<Keyframe>(2);
        (*keys)[0] = {1.0f, 4.0f, 0.0f, 0.0f};
        (*keys)[1] = {0.0f, 2.0f, 0.0f, 0.0f};
        curve->SetKeys(keys);
        EXPECT_EQ((*curve->GetKeys())[0].m_Time, 0.0f);
        EXPECT_FLOAT_EQ(curve->Evaluate(1.0f), 4.0f);

        // Linear: the mid-point of the line, and its tangents.
        Ref<AnimationCurve> line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f);
        EXPECT_FLOAT_EQ(line->Evaluate(1.0f), 0.5f);
        Ref<Array<Keyframe>> lineKeys = line->GetKeys();
        ASSERT_EQ(lineKeys->GetLength(), 2u);
        EXPECT_EQ((*lineKeys)[0].m_InTangent, 0.0f);
        EXPECT_EQ((*lineKeys)[0].m_OutTangent, 0.5f);
        EXPECT_EQ((*lineKeys)[1].m_InTangent, 0.5f);
        EXPECT_EQ((*lineKeys)[1].m_OutTangent, 0.0f);
        // Equal times: a flat slope, never NaN in what the curve animates.
        for (float valueEnd : {1.0f, 0.0f})
        {
            Ref<AnimationCurve> step = AnimationCurve::Linear(1.0f, 0.0f, 1.0f, valueEnd);
            Ref<Array<Keyframe>> stepKeys = step->GetKeys();
            for (size_t i = 0; i < stepKeys->GetLength(); ++i)
                EXPECT_EQ((*stepKeys)[i].m_OutTangent + (*stepKeys)[i].m_InTangent, 0.0f);
            for (float t : {0.0f, 1.0f, 2.0f})
                EXPECT_FALSE(std::isnan(step->Evaluate(t))) << t;
        }

        // Keyframe: (time, value) has flat tangents; tangentMode reads 0 and ignores writes.
        Keyframe key(1.0f, 2.0f);
        EXPECT_EQ(key.get_inTangent(), 0.0f);
        EXPECT_EQ(key.get_outTangent(), 0.0f);
        key.set_tangentMode(3);
        EXPECT_EQ(key.get_tangentMode(), 0);
        Keyframe full(1.0f, 2.0f, 3.0f, 4.0f);
        EXPECT_EQ(full.get_outTangent(), 4.0f);
    }
    // Dropped: their finalisers free the engine values at the next safe point (the leak check of the
    // sanitizer build sees any that stay).
    ScriptRuntime::SafePoint();
}
