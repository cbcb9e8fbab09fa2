#include "Runtime/arkimo/animation/ClipMuscle.h"
#include "Runtime/arkimo/human/Human.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include "tests/Shared/ArkimoMuscleClip.h"
#include "tests/Shared/ArkimoTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace arkimo;
using namespace arkimo::animation;
using korvotest::ExpectVec;
using korvotest::ExpectX;
using korvotest::MuscleClipRecipe;
using math::float4;
using math::trsX;

namespace
{
trsX Rigid(const float4& t, const float4& q)
{
    return trsX(float4(t.x, t.y, t.z, 0.0f), q, float4(1.0f));
}
trsX MulR(const trsX& a, const trsX& b)
{
    return Rigid(a.t + math::quatMulVec(a.q, b.t), math::quatNormalize(math::quatMul(a.q, b.q)));
}
trsX InvR(const trsX& a)
{
    const float4 c = math::quatConj(a.q);
    return Rigid(math::quatMulVec(c, -a.t), c);
}

// Rows of a transform channel group: translation (a·t, b, c·t) and a turn of r·t radians about y.
void AddTransform(MuscleClipRecipe& recipe, int first, float a, float b, float c, float r)
{
    recipe.channels.push_back({first + 0, [a](float t) { return a * t; }});
    recipe.channels.push_back({first + 1, [b](float) { return b; }});
    recipe.channels.push_back({first + 2, [c](float t) { return c * t; }});
    recipe.channels.push_back({first + 4, [r](float t) { return std::sin(0.5f * r * t); }});
    recipe.channels.push_back({first + 6, [r](float t) { return std::cos(0.5f * r * t); }});
}

trsX TransformAt(float t, float a, float b, float c, float r)
{
    return Rigid(float4(a * t, b, c * t, 0), float4(0, std::sin(0.5f * r * t), 0, std::cos(0.5f * r * t)));
}

class ClipMuscleFixture : public ::testing::Test
{
protected:
    ClipMuscleConstant* Motion(bool loop, float turn = 0.8f)
    {
        MuscleClipRecipe recipe;
        AddTransform(recipe, kClipMotionStart, 2.0f, 0.0f, 1.0f, turn);
        ClipMuscleConstant* c = korvotest::BuildMuscleClip(recipe, alloc);
        c->m_LoopTime = loop;
        return c;
    }
    MotionOutput RootMotion(const ClipMuscleConstant& c, float prev, float time, float speed = 1.0f)
    {
        korvotest::MuscleClipPlayer player(c, alloc);
        ClipMuscleInput input;
        input.m_PreviousTime = prev;
        input.m_Time = time;
        input.m_PlaybackSpeed = speed;
        MotionOutput motion;
        MotionOutputClear(&motion);
        EvaluateClipRootMotionDeltaX(c, input, motion, *player.memory);
        return motion;
    }
    memory::ChainedAllocator alloc;
};
}

TEST(ArkimoClipMuscle, ClipTimeTable)
{
    const struct
    {
        float in, start, stop;
        bool loop;
        float speed;
        float expected, cycles;
    } rows[] = {
        {0.25f, 0, 1, true, 1, 0.25f, 0},     {1.25f, 0, 1, true, 1, 0.25f, 1},
        {-0.25f, 0, 1, true, 1, 0.75f, -0},   {-1.0f, 0, 1, true, 1, 1.0f, -1},
        {1.5f, 0, 1, false, 1, 1.0f, 1},      {-0.25f, 0, 1, false, 1, 0.0f, 0},
        {0.3f, 0, 1, false, -1, 0.7f, 0},     {0.3f, 0, 1, true, -0.0f, 0.7f, 0},
        {0.3f, 0, 2, true, 1, 0.6f, 0},       {0.7f, 0.5f, 0.5f, true, 1, 0.5f, 0},
        {2.7f, 0.5f, 0.5f, false, -1, 0.5f, 2},
    };
    for (const auto& r : rows)
    {
        float n = -9.0f, k = -9.0f;
        const float t = ComputeClipTime(r.in, r.start, r.stop, 0.0f, r.loop, r.speed, n, k, r.in < 0.0f);
        EXPECT_NEAR(t, r.expected, 1e-6f) << r.in << " loop " << r.loop << " speed " << r.speed;
        EXPECT_EQ(k, r.cycles) << r.in;
    }
    float n = 0, k = 0;
    EXPECT_NEAR(ComputeClipTime(0.9f, 0, 1, 0.2f, true, 1, n, k, false), 0.1f, 1e-6f);
    EXPECT_EQ(k, 1.0f);
    EXPECT_NEAR(ComputeClipTime(0.9f, 0, 1, 0.2f, false, 1, n, k, false), 0.9f, 1e-6f); // no offset unlooped
}

TEST_F(ClipMuscleFixture, StepTimeAndVelocity)
{
    ClipMuscleConstant* c = Motion(false, 0.0f);
    const struct
    {
        float speed, dt, vx;
    } rows[] = {{1.0f, 0.25f, 2.0f}, {2.0f, 0.125f, 4.0f}, {-1.0f, 0.25f, -2.0f}, {0.0f, 0.0f, 0.0f}};
    for (const auto& r : rows)
    {
        const MotionOutput m = RootMotion(*c, 0.25f, 0.5f, r.speed);
        EXPECT_NEAR(m.m_DeltaTime, r.dt, 1e-6f) << r.speed;
        EXPECT_NEAR(m.m_Velocity.x, r.vx, 1e-3f) << r.speed;
        if (r.speed == 0.0f)
            ExpectVec(m.m_AngularVelocity, float4(0.0f), 0.0f);
    }
    c->m_StopTime = c->m_StartTime;
    const MotionOutput still = RootMotion(*c, 0.25f, 0.5f);
    EXPECT_EQ(still.m_DeltaTime, 0.0f);
    ExpectVec(still.m_Velocity, float4(0.0f), 0.0f);
    ExpectVec(still.m_AngularVelocity, float4(0.0f), 0.0f);
}

TEST_F(ClipMuscleFixture, LoopStepComposesAcrossTheBoundary)
{
    ClipMuscleConstant* c = Motion(true);
    const trsX prev = TransformAt(0.9f, 2, 0, 1, 0.8f), cur = TransformAt(0.1f, 2, 0, 1, 0.8f);
    const trsX start = TransformAt(0.0f, 2, 0, 1, 0.8f), stop = TransformAt(1.0f, 2, 0, 1, 0.8f);
    const trsX expected = MulR(MulR(InvR(prev), stop), MulR(InvR(start), cur));
    const MotionOutput m = RootMotion(*c, 0.9f, 1.1f);
    ExpectX(MotionOutputGetDeltaTransform(&m), expected, 1e-4f, "looping");
    ExpectX(GetDeltaX(cur, prev, start, stop, 1), expected, 1e-6f, "GetDeltaX");

    c->m_LoopTime = false;
    const MotionOutput clamped = RootMotion(*c, 0.9f, 1.1f);
    ExpectX(MotionOutputGetDeltaTransform(&clamped), MulR(InvR(prev), stop), 1e-4f, "not looping");
}

// Many boundaries in one step add one whole cycle per boundary between the two times.
TEST_F(ClipMuscleFixture, SeveralCyclesInOneStepEqualTheStepByStepSum)
{
    ClipMuscleConstant* c = Motion(true);
    const MotionOutput whole = RootMotion(*c, 0.25f, 3.75f);
    trsX sum;
    for (float t = 0.25f; t < 3.7f; t += 0.5f)
    {
        const MotionOutput step = RootMotion(*c, t, t + 0.5f);
        sum = MulR(sum, MotionOutputGetDeltaTransform(&step));
    }
    ExpectX(MotionOutputGetDeltaTransform(&whole), sum, 2e-3f);
    // 3.5 cycles of (2, 0, 1) with a turn of 0.8 rad each: the whole turn is 2.8 rad.
    EXPECT_NEAR(2.0f * std::atan2(sum.q.y, sum.q.w), 2.8f, 1e-3f);

    const trsX x = Rigid(float4(1, 0, 0, 0), korvotest::AxisAngle(0, 1, 0, 0.5f));
    ExpectX(xformPow(x, 0), trsX(), 0.0f);
    ExpectX(xformPow(x, 1), x, 0.0f);
    ExpectX(xformPow(x, 3), MulR(MulR(x, x), x), 1e-6f);
}

TEST_F(ClipMuscleFixture, BackwardPlaybackMirrorsTheTimes)
{
    ClipMuscleConstant* c = Motion(false);
    const MotionOutput back = RootMotion(*c, 0.25f, 0.5f, -1.0f);
    ExpectX(back.m_MotionX, TransformAt(0.5f, 2, 0, 1, 0.8f), 1e-4f);
    EXPECT_NEAR(back.m_DeltaTime, 0.25f, 1e-6f);
    const trsX delta = MulR(InvR(TransformAt(0.75f, 2, 0, 1, 0.8f)), TransformAt(0.5f, 2, 0, 1, 0.8f));
    ExpectX(MotionOutputGetDeltaTransform(&back), delta, 1e-4f);
    EXPECT_LT(back.m_Velocity.x, 0.0f);
}

TEST_F(ClipMuscleFixture, NoMotionOrRootCurvesGiveIdentityMotion)
{
    MuscleClipRecipe recipe;
    recipe.channels.push_back({kClipDoFStart, [](float t) { return t; }});
    ClipMuscleConstant* c = korvotest::BuildMuscleClip(recipe, alloc);
    EXPECT_FALSE(HasMotionCurves(*c));
    EXPECT_FALSE(HasRootCurves(*c));
    MotionOutput m;
    MotionOutputClear(&m);
    m.m_Velocity = float4(1.0f);
    m.m_MotionX.t = float4(3.0f);
    korvotest::MuscleClipPlayer player(*c, alloc);
    ClipMuscleInput input;
    input.m_PreviousTime = 0.1f;
    input.m_Time = 0.4f;
    EvaluateClipRootMotionDeltaX(*c, input, m, *player.memory);
    ExpectVec(m.m_Velocity, float4(0.0f), 0.0f);
    ExpectX(m.m_MotionX, trsX(), 0.0f);
}

TEST_F(ClipMuscleFixture, RootDerivedMotionKeepsOnlyTheVerticalTurn)
{
    MuscleClipRecipe recipe;
    recipe.channels.push_back({kClipRootStart + 0, [](float t) { return t; }});
    recipe.channels.push_back({kClipRootStart + 1, [](float t) { return 1.0f + 0.1f * t; }});
    // A turn about x and y at once: only the y share is motion.
    recipe.channels.push_back({kClipRootStart + 3, [](float t) { return std::sin(0.3f * t); }});
    recipe.channels.push_back({kClipRootStart + 4, [](float t) { return std::sin(0.2f * t); }});
    recipe.channels.push_back({kClipRootStart + 6, [](float t) { return 1.0f; }});
    ClipMuscleConstant* c = korvotest::BuildMuscleClip(recipe, alloc);
    MotionOutput m = RootMotion(*c, 0.25f, 0.75f);
    EXPECT_NEAR(m.m_AngularVelocity.x, 0.0f, 1e-6f);
    EXPECT_NEAR(m.m_AngularVelocity.z, 0.0f, 1e-6f);
    EXPECT_GT(m.m_AngularVelocity.y, 0.0f);
    EXPECT_NEAR(m.m_Velocity.y, 0.1f, 1e-3f);

    c->m_LoopBlendOrientation = true;
    c->m_LoopBlendPositionY = true;
    m = RootMotion(*c, 0.25f, 0.75f);
    ExpectVec(m.m_AngularVelocity, float4(0.0f), 1e-6f, "orientation stays in the pose");
    EXPECT_EQ(m.m_Velocity.y, 0.0f);
    EXPECT_NEAR(m.m_Velocity.x, 1.0f, 1e-3f);
}

TEST_F(ClipMuscleFixture, ValidationRejectsChannelsBeyondTheCurves)
{
    ClipMuscleConstant* c = Motion(true);
    EXPECT_TRUE(ValidateClipMuscleConstant(*c, memory::BlobExtent()));
    for (int32_t bad : {int32_t(GetClipCurveCount(*c)), -2, 1 << 30})
    {
        ConsoleCapture console;
        const int32_t kept = c->m_IndexArray[100];
        c->m_IndexArray[100] = bad;
        EXPECT_FALSE(ValidateClipMuscleConstant(*c, memory::BlobExtent())) << bad;
        EXPECT_NE(console.Text().find("channel 100"), std::string::npos) << console.Text();
        c->m_IndexArray[100] = kept;
    }
    // Laid out in one buffer, the constant passes the bounded check, and fails it beyond the buffer.
    {
        std::vector<uint8_t> buffer(32 << 10);
        memory::InPlaceAllocator place(buffer.data(), buffer.size());
        MuscleClipRecipe recipe;
        AddTransform(recipe, kClipMotionStart, 2.0f, 0.0f, 1.0f, 0.8f);
        ClipMuscleConstant* inPlace = korvotest::BuildMuscleClip(recipe, place);
        ASSERT_NE(inPlace, nullptr);
        EXPECT_TRUE(ValidateClipMuscleConstant(*inPlace, memory::BlobExtent(buffer.data(), buffer.size())));
        ConsoleCapture quiet;
        const size_t used = buffer.size() - place.Remaining();
        inPlace->m_ValueArrayDeltaCount = 1u << 20;
        EXPECT_FALSE(ValidateClipMuscleConstant(*inPlace, memory::BlobExtent(buffer.data(), used)));
    }
    ConsoleCapture console;
    const uint8_t two = 2;
    std::memcpy(&c->m_LoopBlend, &two, 1);
    EXPECT_FALSE(ValidateClipMuscleConstant(*c, memory::BlobExtent()));
    EXPECT_NE(console.Text().find("flag"), std::string::npos);
}

// Humanoid evaluation: a body that walks along z over its feet, and a turn of 0.4 rad about y.
class HumanoidClipFixture : public ClipMuscleFixture
{
protected:
    ClipMuscleConstant* Humanoid(bool withMotion)
    {
        MuscleClipRecipe recipe;
        if (withMotion)
            AddTransform(recipe, kClipMotionStart, 0.5f, 0.0f, 1.5f, 0.4f);
        AddTransform(recipe, kClipRootStart, 0.5f, 1.0f, 1.5f, 0.4f);
        // Feet below the body: the left one swings forward, the right one higher.
        recipe.channels.push_back({kClipGoalStart + 0, [](float) { return -0.1f; }});
        recipe.channels.push_back({kClipGoalStart + 1, [](float) { return -0.9f; }});
        recipe.channels.push_back({kClipGoalStart + 2, [](float t) { return 0.3f * t; }});
        recipe.channels.push_back({kClipGoalStart + 7, [](float) { return 0.1f; }});
        recipe.channels.push_back({kClipGoalStart + 8, [](float) { return -0.8f; }});
        recipe.channels.push_back({kClipDoFStart + 5, [](float t) { return 0.2f * t; }});
        ClipMuscleConstant* c = korvotest::BuildMuscleClip(recipe, alloc);
        c->m_StartX = TransformAt(0.0f, 0.5f, 1.0f, 1.5f, 0.4f);
        c->m_LeftFootStartX = Rigid(float4(-0.1f, -0.9f, 0, 0), math::quatIdentity());
        c->m_RightFootStartX = Rigid(float4(0.1f, -0.8f, 0, 0), math::quatIdentity());
        return c;
    }
    MotionOutput Evaluate(const ClipMuscleConstant& c, ClipMuscleInput input, human::HumanPose& pose)
    {
        korvotest::MuscleClipPlayer player(c, alloc);
        MotionOutput motion;
        MotionOutputClear(&motion);
        player.Evaluate(c, input, motion, pose);
        return motion;
    }
    static ClipMuscleInput Step(float prev, float time)
    {
        ClipMuscleInput input;
        input.m_PreviousTime = prev;
        input.m_Time = time;
        return input;
    }
};

TEST_F(HumanoidClipFixture, HeightFromFeetTakesTheLowerFootPlusLevel)
{
    ClipMuscleConstant* c = Humanoid(false);
    c->m_HeightFromFeet = true;
    c->m_Level = 0.05f;
    human::HumanPose pose;
    const MotionOutput m = Evaluate(*c, Step(0.25f, 0.5f), pose);
    EXPECT_NEAR(m.m_MotionX.t.y, 1.0f - 0.9f + 0.05f, 1e-5f);
    EXPECT_NEAR(m.m_MotionX.t.z, 0.75f, 1e-4f);
    EXPECT_EQ(m.m_MotionXZWeight, 1.0f);
    // The pose lies relative to its motion: the body stands 0.85 above it.
    EXPECT_NEAR(pose.m_RootX.t.y, 0.85f, 1e-4f);
    EXPECT_NEAR(pose.m_DoFArray[5], 0.1f, 1e-5f);
}

TEST_F(HumanoidClipFixture, MirrorNegatesLateralMotionAndSwapsFeet)
{
    for (bool withMotion : {false, true})
    {
        ClipMuscleConstant* c = Humanoid(withMotion);
        human::HumanPose plain, mirrored;
        const MotionOutput a = Evaluate(*c, Step(0.25f, 0.5f), plain);
        ClipMuscleInput input = Step(0.25f, 0.5f);
        input.m_Mirror = true;
        const MotionOutput b = Evaluate(*c, input, mirrored);
        EXPECT_NEAR(b.m_Velocity.x, -a.m_Velocity.x, 1e-5f);
        EXPECT_NEAR(b.m_Velocity.z, a.m_Velocity.z, 1e-5f);
        EXPECT_NEAR(b.m_AngularVelocity.y, -a.m_AngularVelocity.y, 1e-5f);
        EXPECT_GT(a.m_LeftFootLinearSpeed, a.m_RightFootLinearSpeed);
        EXPECT_EQ(b.m_LeftFootLinearSpeed, a.m_RightFootLinearSpeed);
        EXPECT_EQ(b.m_RightFootLinearSpeed, a.m_LeftFootLinearSpeed);
        EXPECT_EQ(b.m_RightFootAngularSpeed, a.m_LeftFootAngularSpeed);
        // The mirrored clip's own flag cancels the request.
        c->m_Mirror = true;
        human::HumanPose again;
        const MotionOutput back = Evaluate(*c, input, again);
        EXPECT_EQ(back.m_Velocity.x, a.m_Velocity.x);
    }
}

TEST_F(HumanoidClipFixture, RepeatedTimeGivesZeroSpeeds)
{
    ClipMuscleConstant* c = Humanoid(false);
    human::HumanPose pose;
    MotionOutput m = Evaluate(*c, Step(0.4f, 0.4f), pose);
    EXPECT_EQ(m.m_DeltaTime, 0.0f);
    ExpectVec(m.m_Velocity, float4(0.0f), 0.0f);
    ExpectVec(m.m_AngularVelocity, float4(0.0f), 0.0f);
    EXPECT_EQ(m.m_LeftFootLinearSpeed, 0.0f);
    EXPECT_EQ(m.m_RightFootAngularSpeed, 0.0f);
    m = Evaluate(*c, Step(0.5f, 0.25f), pose);
    EXPECT_LT(m.m_DeltaTime, 0.0f);
    EXPECT_LT(m.m_LeftFootLinearSpeed, 0.0f);
}

TEST_F(HumanoidClipFixture, LoopBlendCorrectionRunsFromIdentityToA)
{
    ClipMuscleConstant* c = Humanoid(true);
    c->m_LoopTime = true;
    c->m_LoopBlend = true;
    c->m_DeltaPose.m_RootX = Rigid(float4(0.02f, 0.01f, -0.03f, 0), korvotest::AxisAngle(0, 0, 1, 0.1f));
    const trsX S = GetMotionStartX(*c), E = GetMotionStopX(*c), X0 = c->m_StartX;
    const trsX A = MulR(MulR(MulR(MulR(c->m_DeltaPose.m_RootX, InvR(X0)), E), InvR(S)), X0);
    const struct
    {
        float time, clipTime;
        bool atStop;
    } rows[] = {{0.0f, 0.0f, false}, {-1.0f, 1.0f, true}};
    for (const auto& r : rows)
    {
        human::HumanPose pose;
        const MotionOutput m = Evaluate(*c, Step(r.time, r.time), pose);
        const trsX root = TransformAt(r.clipTime, 0.5f, 1.0f, 1.5f, 0.4f);
        const trsX body = MulR(InvR(m.m_MotionX), root);
        ExpectX(pose.m_RootX, r.atStop ? MulR(body, A) : body, 2e-4f, r.atStop ? "u = 1" : "u = 0");
    }
}

TEST_F(HumanoidClipFixture, MotionTargets)
{
    ClipMuscleConstant* c = Humanoid(true);
    c->m_LoopTime = true;
    const trsX S = GetMotionStartX(*c), E = GetMotionStopX(*c);
    const float now = 0.3f;
    const trsX M = TransformAt(now, 0.5f, 0, 1.5f, 0.4f);
    const trsX Mt = TransformAt(0.6f, 0.5f, 0, 1.5f, 0.4f);
    for (bool blend : {true, false})
    {
        c->m_LoopBlend = blend;
        human::HumanPose pose;
        ClipMuscleInput input = Step(0.2f, now);
        input.m_TargetTime = 1.6f; // one cycle ahead
        MotionOutput m = Evaluate(*c, input, pose);
        const trsX expected = blend ? MulR(MulR(MulR(InvR(M), Mt), InvR(S)), E) : MulR(InvR(M), Mt);
        ExpectX(m.m_TargetX, expected, 2e-4f, blend ? "blended" : "plain");

        input.m_TargetTime = 1.0f; // the stop itself, not the wrapped start
        m = Evaluate(*c, input, pose);
        ExpectX(m.m_TargetX, MulR(InvR(M), E), 2e-4f, "at 1");
    }
}
