// The time manager on a virtual clock: defaults and stored settings, the frame update (reset, pause,
// clamp, scale, capture rate, smoothing), the fixed-step loop and scene loads.

#include "tests/Runtime/Input/TimeTestSupport.h"

#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
class TimeManagerTest : public ::testing::Test, public VirtualTimeFixture
{
};
}

TEST_F(TimeManagerTest, DefaultsResetAndConsistencyClamps)
{
    TimeManager* fresh = ProduceObject<TimeManager>();
    EXPECT_FLOAT_EQ(0.02f, fresh->GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(1.0f, fresh->GetTimeScale());
    EXPECT_FLOAT_EQ(1.0f / 3.0f, fresh->GetMaximumTimestep());
    EXPECT_EQ(-1, fresh->GetVSyncFrameRate());
    EXPECT_FALSE(fresh->IsUsingFixedTimeStep());
    // The world is playing: the reset gives the dynamic time a default step.
    EXPECT_FLOAT_EQ(0.02f, fresh->GetDeltaTime());
    EXPECT_FLOAT_EQ(50.0f, fresh->GetInvDeltaTime());

    fresh->SetFixedDeltaTime(0.05f);
    fresh->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(20.0f, fresh->GetFixedState().inverseDeltaTime);
    EXPECT_FLOAT_EQ(0.05f, fresh->GetFixedState().smoothDeltaTime);

    struct Case
    {
        float fixed, maximum, expectedFixed, expectedMaximum;
    } cases[] = {
        {20.0f, 30.0f, 10.0f, 30.0f},      // fixed step above 10
        {0.00001f, 0.5f, 0.0001f, 0.5f},   // below 0.0001
        {0.1f, 0.05f, 0.1f, 0.1f},         // maximum raised to the fixed step
        {0.02f, 0.25f, 0.02f, 0.25f},      // consistent values stay
        // Not-a-number values of a damaged file take their defaults.
        {std::nanf(""), 0.25f, 0.02f, 0.25f},
        {0.02f, std::nanf(""), 0.02f, 1.0f / 3.0f},
        {5.0f, std::nanf(""), 5.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        fresh->SetFixedDeltaTime(c.fixed);
        fresh->SetMaximumTimestep(c.maximum);
        fresh->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedFixed, fresh->GetFixedDeltaTime()) << c.fixed;
        EXPECT_FLOAT_EQ(c.expectedMaximum, fresh->GetMaximumTimestep()) << c.fixed;
    }
    // A stored time scale outside 0..100 is brought into the range (the setter refuses such values).
    const float scales[][2] = {{std::nanf(""), 1.0f}, {-3.0f, 0.0f}, {1e9f, 100.0f}, {2.5f, 2.5f}};
    for (const auto& scale : scales)
    {
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(*fresh, &bytes));
        memcpy(bytes.data() + 8, &scale[0], sizeof(float));
        ASSERT_TRUE(ReadObjectFromVector(fresh, bytes));
        fresh->CheckConsistency();
        EXPECT_FLOAT_EQ(scale[1], fresh->GetTimeScale()) << scale[0];
    }
    fresh->SetTimeScale(3.0f);
    fresh->Reset();
    EXPECT_FLOAT_EQ(0.02f, fresh->GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(1.0f, fresh->GetTimeScale());
    EXPECT_FLOAT_EQ(1.0f / 3.0f, fresh->GetMaximumTimestep());
    DestroySingleObject(fresh);
}

TEST_F(TimeManagerTest, StoredSettingsAreThreeFlaggedFloats)
{
    time->SetFixedDeltaTime(0.01f);
    time->SetMaximumTimestep(0.25f);
    time->SetTimeScale(2.0f);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*time, &bytes));
    ASSERT_EQ(12u, bytes.size());
    float stored[3];
    memcpy(stored, bytes.data(), sizeof(stored));
    EXPECT_FLOAT_EQ(0.01f, stored[0]);
    EXPECT_FLOAT_EQ(0.25f, stored[1]);
    EXPECT_FLOAT_EQ(2.0f, stored[2]);

    TimeManager* copy = ProduceObject<TimeManager>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    EXPECT_FLOAT_EQ(0.01f, copy->GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(0.25f, copy->GetMaximumTimestep());
    EXPECT_FLOAT_EQ(2.0f, copy->GetTimeScale());
    DestroySingleObject(copy);

    TypeTree tree;
    GenerateTypeTree(*time, &tree);
    TypeTreeIterator field = tree.Root().Children();
    const char* names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
    for (const char* name : names)
    {
        ASSERT_FALSE(field.IsNull()) << name;
        EXPECT_STREQ(name, field.Name());
        EXPECT_TRUE(field.Type() == "float") << name;
        EXPECT_EQ(2048u, field.GetNode().m_MetaFlag & 2048u) << name;
        field = field.Next();
    }
    EXPECT_TRUE(field.IsNull());
}

TEST_F(TimeManagerTest, FirstFramesAfterResetThenRealTime)
{
    Frame(0.5); // the reset frame: game time stays
    EXPECT_EQ(1, time->GetFrameCount());
    EXPECT_DOUBLE_EQ(0.0, time->GetCurTime());
    EXPECT_DOUBLE_EQ(0.5, time->GetUnscaledTime());

    Frame(0.5); // the first frame after reset and pause: one default step
    EXPECT_NEAR(0.02, time->GetCurTime(), 1e-7);
    EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
    // The smoothing restarts: the next smoothed delta is that frame's delta.
    EXPECT_FLOAT_EQ(0.0f, time->GetDynamicState().smoothingWeight);

    Frame(0.016); // follows real time from here on
    EXPECT_NEAR(0.036, time->GetCurTime(), 1e-7);
    EXPECT_NEAR(0.016f, time->GetDeltaTime(), 1e-6);
    EXPECT_NEAR(0.016f, time->GetSmoothDeltaTime(), 1e-6);
    const double origin = time->GetDynamicTimeOrigin();
    Frame(0.032);
    EXPECT_NEAR(0.068, time->GetCurTime(), 1e-7);
    EXPECT_DOUBLE_EQ(origin, time->GetDynamicTimeOrigin()); // real-time frames leave the origin
    // weight 0.36: k = 0.2 / 0.36, smoothed = 0.032 k + 0.016 (1 - k)
    const float k = 0.2f / 0.36f;
    EXPECT_NEAR(0.032f * k + (1.0f - k) * 0.016f, time->GetSmoothDeltaTime(), 1e-6);
    EXPECT_EQ(4, time->GetFrameCount());
    EXPECT_NEAR(1.048, time->GetUnscaledTime(), 1e-9);
    EXPECT_NEAR(0.032, time->GetUnscaledDeltaTime(), 1e-9);
}

TEST_F(TimeManagerTest, ClampScaleCaptureAndFreeze)
{
    struct Case
    {
        const char* what;
        float scale;
        int capture;
        double real;
        double expectedAdvance;
    } cases[] = {
        {"stall clamped", 1.0f, 0, 2.0, 1.0 / 3.0},
        {"stall clamped and scaled", 2.0f, 0, 2.0, 2.0 / 3.0},
        {"scaled", 0.5f, 0, 0.016, 0.008},
        {"capture rate", 1.0f, 30, 0.5, 1.0 / 30.0},
        {"capture rate scaled", 0.5f, 30, 0.001, 1.0 / 60.0},
        {"frozen", 0.0f, 0, 0.25, 0.0},
        {"tiny step", 1.0f, 0, 0.000001, 0.00001},
    };
    for (const Case& c : cases)
    {
        time->ResetTime(true);
        Frame(0.1);
        Frame(0.1); // past both first frames
        time->SetTimeScale(c.scale);
        time->SetCaptureFramerate(c.capture);
        const double before = time->GetCurTime();
        const double unscaledBefore = time->GetUnscaledTime();
        const double originBefore = time->GetDynamicTimeOrigin();
        Frame(c.real);
        EXPECT_NEAR(c.expectedAdvance, time->GetCurTime() - before, 1e-6) << c.what;
        EXPECT_NEAR(c.real, time->GetUnscaledTime() - unscaledBefore, 1e-9) << c.what;
        if (c.capture == 0 && c.scale != 1.0f)
        {
            EXPECT_NE(originBefore, time->GetDynamicTimeOrigin()) << c.what;
        }
    }
}

TEST_F(TimeManagerTest, TimeScaleRange)
{
    RecordedLog log;
    const float accepted[] = {0.0f, 0.5f, 100.0f};
    for (float scale : accepted)
    {
        time->SetTimeScale(scale);
        EXPECT_FLOAT_EQ(scale, time->GetTimeScale());
    }
    const float refused[] = {100.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()};
    for (float scale : refused)
    {
        time->SetTimeScale(scale);
        EXPECT_FLOAT_EQ(100.0f, time->GetTimeScale());
    }
    ASSERT_EQ(3u, RecordedLog::Entries().size());
    for (const RecordedLog::Entry& entry : RecordedLog::Entries())
    {
        EXPECT_EQ("Time.timeScale is out of range. Needs to be between 0 and 100.", entry.message);
        EXPECT_EQ(LogType_Error, entry.type);
    }
}

TEST_F(TimeManagerTest, FixedStepsPerFrame)
{
    // Real seconds of each frame and the fixed updates it runs (fixed step 0.02, maximum 1/3).
    struct Case
    {
        double real;
        int fixedUpdates;
        double fixedTime; // after the frame's steps
    } frames[] = {
        {0.0, 1, 0.0},    // the reset frame: one step without advance
        {0.016, 1, 0.02}, // one default step of game time
        {0.05, 2, 0.06},  // game time 0.07
        {2.0, 17, 0.40},  // clamped to 0.07 + 1/3
        {0.016, 0, 0.40}, // 0.4193: the next step (0.42) is not due yet
    };
    for (const Case& frame : frames)
    {
        Frame(frame.real);
        EXPECT_EQ(frame.fixedUpdates, FixedSteps()) << "after " << frame.real;
        EXPECT_NEAR(frame.fixedTime, time->GetFixedTime(), 1e-5) << "after " << frame.real;
        // Once the loop ends, scripts see the dynamic time again.
        EXPECT_FALSE(time->IsUsingFixedTimeStep());
        EXPECT_DOUBLE_EQ(time->GetDynamicState().currentTime, time->GetCurTime());
    }
}

TEST_F(TimeManagerTest, FixedStepsRightAfterResetIncludeOneWithoutAdvance)
{
    // Game time 0.05 right after a reset: fixed times 0, 0.02, 0.04, then no more.
    Frame(0.0);
    time->SetCaptureFramerate(20); // exactly 0.05 per frame
    Frame(0.0);
    ASSERT_NEAR(0.05, time->GetCurTime(), 1e-9);
    const double expected[] = {0.0, 0.02, 0.04};
    for (double fixed : expected)
    {
        ASSERT_TRUE(time->StepFixedTime());
        EXPECT_TRUE(time->IsUsingFixedTimeStep());
        EXPECT_NEAR(fixed, time->GetCurTime(), 1e-6); // scripts see the fixed time
    }
    EXPECT_FALSE(time->StepFixedTime());
}

TEST_F(TimeManagerTest, FrozenTimeRunsNoFixedStepOnceCaughtUp)
{
    Frame(0.1);
    Frame(0.1);
    FixedSteps();
    time->SetTimeScale(0.0f);
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.1);
        EXPECT_EQ(0, FixedSteps());
        EXPECT_FLOAT_EQ(0.0f, time->GetDeltaTime());
    }
    EXPECT_NEAR(0.5, time->GetUnscaledTime(), 1e-9);
}

TEST_F(TimeManagerTest, PauseSceneLoadAndExternalTime)
{
    Frame(0.1);
    Frame(0.1);
    Frame(0.1);
    const double beforePause = time->GetCurTime();
    time->SetPause(true);
    Frame(30.0); // the time spent paused does not count
    EXPECT_NEAR(0.02, time->GetCurTime() - beforePause, 1e-7);

    time->DidFinishLoadingScene();
    EXPECT_NEAR(0.0, time->GetTimeSinceSceneLoad(), 1e-9);
    Frame(0.1); // reset frame: nothing moves
    EXPECT_NEAR(0.0, time->GetTimeSinceSceneLoad(), 1e-9);
    Frame(0.1);
    EXPECT_NEAR(0.02, time->GetTimeSinceSceneLoad(), 1e-7);
    EXPECT_NEAR(beforePause + 0.04, time->GetCurTime(), 1e-7);

    time->SetTimeIsExternal(true);
    const int frames = time->GetFrameCount();
    const double now = time->GetCurTime();
    Frame(1.0);
    EXPECT_EQ(frames + 1, time->GetFrameCount());
    EXPECT_EQ(frames + 1, time->GetRenderFrameCount());
    EXPECT_DOUBLE_EQ(now, time->GetCurTime());

    EXPECT_NEAR(31.5, time->GetRealtime(), 1e-9); // read from the clock, not once per frame
    clock.Advance(0.25);
    EXPECT_NEAR(31.75, time->GetRealtime(), 1e-9);
}
