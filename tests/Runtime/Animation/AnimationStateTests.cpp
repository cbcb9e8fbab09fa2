// The legacy animation state: wrapping, speed and wrap mode, weight fades with the end-of-clip
// fade-out, the event cursor through wraps, bounces and handlers that turn the state round.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ScriptComponentTests;

namespace
{
using ScriptRuntime::String;

AnimationState* s_State = nullptr;

// Records "<data>" for every event; Reverse and Park also turn the state round or stop it there.
class StateEventReceiver : public VZ
{
    KORVO_SCRIPT_CLASS(StateEventReceiver, VZ)
public:
    void Hit(String data) { Record(data.ToUTF8()); }
    void Reverse(String data)
    {
        Record(data.ToUTF8());
        s_State->SetSpeed(-1.0f);
    }
    void Park(String data)
    {
        Record(data.ToUTF8());
        s_State->SetSpeed(0.0f);
    }
};

void RegisterStateGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StateEventReceiver>("Game", "StateEventReceiver")
        .Method<&StateEventReceiver::Hit>("Hit")
        .Method<&StateEventReceiver::Reverse>("Reverse")
        .Method<&StateEventReceiver::Park>("Park");
}

const bool s_Classes = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
    };
    return true;
}();

constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(AnimationStateWrapTime, EveryModeOverTheRange)
{
    const std::pair<float, float> range(0.0f, 2.0f);
    struct Row
    {
        float t;
        float defaultMode, once, loop, pingPong, hold;
    };
    const Row rows[] = {
        {-0.5f, -0.5f, 0.0f, 1.5f, 0.5f, 0.0f}, {2.0f, 2.0f, 2.0f, 0.0f, 2.0f, 2.0f},
        {2.5f, 2.5f, 2.0f, 0.5f, 1.5f, 2.0f},   {3.0f, 3.0f, 2.0f, 1.0f, 1.0f, 2.0f},
        {4.0f, 4.0f, 2.0f, 0.0f, 0.0f, 2.0f},   {5.0f, 5.0f, 2.0f, 1.0f, 1.0f, 2.0f},
        {1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 1.25f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.t);
        EXPECT_FLOAT_EQ(row.defaultMode, WrapTime(row.t, range, kWrapDefault));
        EXPECT_FLOAT_EQ(row.once, WrapTime(row.t, range, kWrapOnce));
        EXPECT_FLOAT_EQ(row.loop, WrapTime(row.t, range, kWrapLoop));
        EXPECT_FLOAT_EQ(row.pingPong, WrapTime(row.t, range, kWrapPingPong));
        EXPECT_FLOAT_EQ(row.hold, WrapTime(row.t, range, kWrapClampForever));
        EXPECT_FLOAT_EQ(row.t, WrapTime(row.t, range, 3));
    }
    EXPECT_FLOAT_EQ(2.0f, WrapTime(0.0f, {0.5f, 2.5f}, kWrapLoop));
    EXPECT_FLOAT_EQ(1.0f, WrapTime(0.0f, {0.5f, 2.5f}, kWrapPingPong));
    // An empty range wraps to its start instead of dividing by zero.
    EXPECT_FLOAT_EQ(1.0f, WrapTime(3.0f, {1.0f, 1.0f}, kWrapLoop));
    EXPECT_FLOAT_EQ(1.0f, WrapTime(3.0f, {1.0f, 1.0f}, kWrapPingPong));
}

TEST(AnimationStateFades, WeightTargetSpeeds)
{
    struct Row
    {
        float from, target, length, speed;
    };
    const Row rows[] = {
        {0.0f, 1.0f, 0.25f, 4.0f},       {1.0f, 0.0f, 0.5f, -2.0f},     {0.0f, 1.0f, 0.001f, 1000.0f}, {0.0f, 1.0f, 0.0009f, 100000.0f},
        {0.5f, 0.0f, 0.0f, -50000.0f},   {0.3f, 0.3f, 1.0f, 100000.0f}, {0.0f, 0.00005f, 1.0f, 100000.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.length);
        AnimationState state;
        state.SetWeight(row.from);
        state.SetWeightTarget(row.target, row.length, false);
        EXPECT_FLOAT_EQ(row.speed, state.GetWeightDelta());
        EXPECT_TRUE(state.IsFading());
    }

    // A length of 0.0005 completes in the next weight update.
    AnimationState quick;
    quick.SetWeightTarget(1.0f, 0.0005f, false);
    EXPECT_FALSE(quick.UpdateBlendingWeight(0.016f, false));
    EXPECT_FLOAT_EQ(1.0f, quick.GetWeight());
    EXPECT_FALSE(quick.IsFading());

    // A faster running fade to (nearly) the same target keeps its speed.
    AnimationState running;
    running.SetWeightTarget(1.0f, 0.1f, false);
    running.SetWeightTarget(1.00005f, 1.0f, false);
    EXPECT_FLOAT_EQ(10.0f, running.GetWeightDelta());
}

class AnimationStateTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        if (!ScriptRuntime::FindImage("AnimationStateGame.dll"))
            ScriptRuntime::RegisterImage("AnimationStateGame.dll", &RegisterStateGameClasses);
        AnimationState::InitializeClass();
        target = MakeGameObject("Animated");
        receiver = AddScript<StateEventReceiver>(*target);
        Calls().clear();
    }
    void TearDown() override
    {
        s_State = nullptr;
        state.reset();
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
        AnimationState::CleanupClass();
        ScriptComponentTest::TearDown();
    }

    // A clip whose one float curve spans (first, second), with events (time, handler) named by their time.
    AnimationClip& Clip(float first, float second, std::vector<std::pair<float, const char*>> events = {})
    {
        AnimationClip* clip = ProduceObject<AnimationClip>();
        clips.push_back(clip);
        FloatCurve curve;
        curve.attribute = "m_Value";
        curve.classID = 114;
        curve.curve.AddKey(AnimationCurve::Keyframe(first, 0.0f));
        curve.curve.AddKey(AnimationCurve::Keyframe(second, 1.0f));
        clip->GetFloatCurves().push_back(curve);
        for (auto [time, function] : events)
        {
            AnimationEvent e;
            e.time = time;
            e.functionName = function;
            char text[16];
            std::snprintf(text, sizeof(text), "%g", time);
            e.data = text;
            clip->GetEvents().push_back(e);
        }
        clip->ClipWasModified();
        return *clip;
    }

    AnimationState& Start(AnimationClip& clip, int wrapMode)
    {
        state = std::make_unique<AnimationState>();
        s_State = state.get();
        t0 = GetTimeManager().GetCurTime();
        state->Init("state", &clip, t0, wrapMode);
        state->SetEnabled(true);
        state->SetWeightTargetImmediate(1.0f, false);
        return *state;
    }
    // Updates the state to t seconds after its start.
    bool Update(double t) { return state->UpdateAnimationState(t0 + t, *receiver); }
    // Updates to each time and gathers the events fired in each step, as "a b|c|...".
    std::string Step(std::initializer_list<double> times)
    {
        std::string out;
        for (double t : times)
        {
            Calls().clear();
            Update(t);
            if (!out.empty() || t != *times.begin())
                out += "|";
            for (size_t i = 0; i < Calls().size(); ++i)
                out += (i ? " " : "") + Calls()[i];
        }
        return out;
    }

    Korvo::GameObject* target = nullptr;
    ::ViroZizuvadez* receiver = nullptr;
    std::unique_ptr<AnimationState> state;
    double t0 = 0.0;
    std::vector<AnimationClip*> clips;
};

TEST_F(AnimationStateTest, InitSetTimeSpeedAndWrapMode)
{
    AnimationClip& clip = Clip(0.5f, 2.5f);
    AnimationState s;
    s.Init("walk", &clip, 3.0, kWrapLoop);
    EXPECT_EQ("walk", s.GetName());
    EXPECT_FLOAT_EQ(0.5f, s.GetRange().first);
    EXPECT_FLOAT_EQ(2.5f, s.GetRange().second);
    EXPECT_FLOAT_EQ(2.0f, s.GetWrappedTime()); // WrapTime(0) of the loop
    EXPECT_EQ(0.0, s.GetTime());
    EXPECT_EQ(3, s.GetDirtyMask());
    EXPECT_EQ(AnimationState::kCursorResync, s.GetCursorState());
    EXPECT_FALSE(s.GetEnabled());
    EXPECT_EQ(1, int(clip.GetAnimationStateList().size()));

    struct Row
    {
        int mode;
        float speed;
        float stopTime;
    };
    const Row rows[] = {
        {kWrapDefault, 1.0f, 2.5f},   {kWrapOnce, -1.0f, 0.5f},       {kWrapLoop, 1.0f, kInfinity},
        {kWrapPingPong, 0.0f, kInfinity}, {kWrapClampForever, -2.0f, -kInfinity},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mode);
        s.SetSpeed(row.speed);
        s.SetWrapMode(row.mode);
        EXPECT_EQ(row.stopTime, s.GetStopTime());
    }
    s.SetSpeed(1.0f);
    s.SetWrapMode(kWrapOnce);
    EXPECT_FLOAT_EQ(2.5f, s.GetStopTime());
    s.SetSpeed(-1.0f);
    EXPECT_FLOAT_EQ(0.5f, s.GetStopTime());

    s.SetTime(3.0f);
    EXPECT_FLOAT_EQ(2.5f, s.GetWrappedTime());
    s.SetWrapMode(kWrapLoop);
    EXPECT_FLOAT_EQ(1.0f, s.GetWrappedTime());

    // Stop rewinds and disables; the weight stays.
    s.SetEnabled(true);
    s.SetWeight(0.7f);
    s.Stop();
    EXPECT_FALSE(s.GetEnabled());
    EXPECT_EQ(0.0, s.GetTime());
    EXPECT_FLOAT_EQ(0.7f, s.GetWeight());
    EXPECT_FALSE(s.IsMarkedForDeletion());
    s.SetAutoCleanup();
    s.SetEnabled(true);
    s.Stop();
    EXPECT_TRUE(s.IsMarkedForDeletion());
}

TEST_F(AnimationStateTest, TheFirstUpdateAfterEnablingAdvancesByZero)
{
    AnimationClip& clip = Clip(0.0f, 10.0f);
    AnimationState s;
    s.Init("s", &clip, 0.0, kWrapOnce);
    loop->Frames(10);
    const double now = GetTimeManager().GetCurTime();
    ASSERT_GT(now, 0.1);
    s.SetEnabled(true);
    s.UpdateAnimationState(now, *receiver);
    EXPECT_EQ(0.0, s.GetTime());
    s.UpdateAnimationState(now + 0.25, *receiver);
    EXPECT_DOUBLE_EQ(0.25, s.GetTime());
}

TEST_F(AnimationStateTest, UnknownWrapModeLogsAndKeepsTheWrappedTime)
{
    AnimationState& s = Start(Clip(0.0f, 2.0f), 3);
    s.SetTime(0.5f);
    ConsoleCapture console;
    Update(0.25);
    EXPECT_TRUE(console.Contains("Unknown wrapMode"));
    EXPECT_FLOAT_EQ(0.5f, s.GetWrappedTime());
    EXPECT_DOUBLE_EQ(0.75, s.GetTime());
}

TEST_F(AnimationStateTest, OnceStateFadeTimeline)
{
    AnimationClip& clip = Clip(0.0f, 1.0f);
    AnimationState& s = Start(clip, kWrapOnce);
    s.SetWeight(0.0f);
    s.SetWeightTarget(1.0f, 0.25f, false);
    s.SetupFadeout(0.25f);
    struct Row
    {
        double t;
        float weight;
        bool fading, stopped;
    };
    const Row rows[] = {
        {0.125, 0.5f, true, false}, {0.25, 1.0f, true, false},  {0.375, 1.0f, false, false},
        {0.5, 1.0f, false, false},  {0.75, 1.0f, false, false}, {0.875, 0.0f, true, false},
        {1.0, 0.0f, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.t);
        if (row.t == 0.75)
            Update(0.625);
        EXPECT_EQ(row.stopped, Update(row.t));
        EXPECT_FLOAT_EQ(row.weight, s.GetWeight());
        EXPECT_EQ(row.fading, s.IsFading());
    }
    EXPECT_FALSE(s.GetEnabled());
    EXPECT_EQ(0.0, s.GetTime());
    s.SetupUnstoppedState();
    EXPECT_FLOAT_EQ(1.0f, s.GetWrappedTime());
    EXPECT_FLOAT_EQ(AnimationState::kUnstoppedWeight, s.GetWeight());
    EXPECT_TRUE(s.ShouldUse());
    s.CleanupUnstoppedState();
    EXPECT_FLOAT_EQ(0.0f, s.GetWrappedTime());
    EXPECT_FLOAT_EQ(0.0f, s.GetWeight());
    EXPECT_FALSE(s.GetEnabled());

    // Without a fade-out the state stops in the update that takes it past the end.
    AnimationState& plain = Start(clip, kWrapOnce);
    EXPECT_FALSE(Update(0.5));
    EXPECT_FALSE(Update(1.0));
    EXPECT_TRUE(Update(1.125));
    EXPECT_FALSE(plain.GetEnabled());
}

TEST_F(AnimationStateTest, LoopWrapsFireTheEndThenTheStart)
{
    Start(Clip(0.0f, 1.0f, {{0.0f, "Hit"}, {0.5f, "Hit"}, {0.75f, "Hit"}, {1.0f, "Hit"}}), kWrapLoop);
    // 0.5 fires in the update that reaches it; one wrap fires after the old time, then from the start.
    EXPECT_EQ("0 0.5|0.75 1 0|0.5", Step({0.5, 1.25, 1.5}));
    EXPECT_FLOAT_EQ(0.5f, state->GetWrappedTime());
    // A huge step handles one wrap only.
    EXPECT_EQ("0.75 1 0 0.5", Step({11.5}));
}

TEST_F(AnimationStateTest, PingPongBouncesDoNotFireAnEdgeEventTwice)
{
    Start(Clip(0.0f, 1.0f, {{0.0f, "Hit"}, {0.5f, "Hit"}, {1.0f, "Hit"}}), kWrapPingPong);
    EXPECT_EQ("0 0.5|1|0.5|0|0.5", Step({0.75, 1.25, 1.5, 2.25, 2.5}));
    EXPECT_FLOAT_EQ(0.5f, state->GetWrappedTime());
}

TEST_F(AnimationStateTest, AHandlerThatReversesPinsTheStateAtItsEvent)
{
    Start(Clip(0.0f, 2.0f, {{0.25f, "Hit"}, {0.5f, "Hit"}, {1.0f, "Reverse"}, {1.5f, "Hit"}}), kWrapLoop);
    EXPECT_EQ("0.25 0.5 1", Step({1.25}));
    EXPECT_FLOAT_EQ(1.0f, state->GetWrappedTime());
    EXPECT_DOUBLE_EQ(1.0, state->GetTime());
    EXPECT_FLOAT_EQ(-1.0f, state->GetSpeed());
    // Backwards from there: the earlier events in reverse, the reversing one not again.
    EXPECT_EQ("0.5|0.25", Step({1.75, 2.0}));
}

TEST_F(AnimationStateTest, AHandlerThatSetsSpeedZeroParksTheCursor)
{
    Start(Clip(0.0f, 2.0f, {{0.5f, "Park"}, {1.0f, "Hit"}}), kWrapOnce);
    EXPECT_EQ("0.5", Step({0.75}));
    EXPECT_EQ(AnimationState::kCursorParked, state->GetCursorState());
    EXPECT_FLOAT_EQ(0.5f, state->GetWrappedTime());
    EXPECT_EQ("", Step({1.5}));
    state->SetSpeed(1.0f);
    EXPECT_EQ(AnimationState::kCursorSynced, state->GetCursorState());
    EXPECT_EQ("|1", Step({1.75, 2.25}));
}

TEST_F(AnimationStateTest, EventsAfterSetTimeStartAtTheNewTime)
{
    Start(Clip(0.0f, 2.0f, {{0.2f, "Hit"}, {0.5f, "Hit"}}), kWrapOnce);
    EXPECT_EQ("0.2", Step({0.3}));
    state->SetTime(0.8f);
    // Past every event: the passed one at 0.5 is not fired.
    EXPECT_EQ("", Step({0.6}));
}

TEST_F(AnimationStateTest, ShouldMixTransformRecursiveAndExact)
{
    Korvo::GameObject* root = MakeGameObject("Root");
    Korvo::GameObject* child = MakeGameObject("Child");
    Korvo::GameObject* grandChild = MakeGameObject("GrandChild");
    Korvo::GameObject* other = MakeGameObject("Other");
    Transform& r = *root->QueryComponent<Transform>();
    Transform& c = *child->QueryComponent<Transform>();
    Transform& g = *grandChild->QueryComponent<Transform>();
    Transform& o = *other->QueryComponent<Transform>();
    c.SetParent(&r);
    g.SetParent(&c);

    AnimationState s;
    EXPECT_TRUE(s.ShouldMixTransform(o));
    s.AddMixingTransform(c, true);
    EXPECT_TRUE(s.ShouldMixTransform(c));
    EXPECT_TRUE(s.ShouldMixTransform(g));
    EXPECT_FALSE(s.ShouldMixTransform(r));
    s.RemoveMixingTransform(c);
    s.AddMixingTransform(c, false);
    EXPECT_TRUE(s.ShouldMixTransform(c));
    EXPECT_FALSE(s.ShouldMixTransform(g));
}

TEST_F(AnimationStateTest, AStateWhoseClipIsDestroyedStaysInert)
{
    AnimationClip& clip = Clip(0.0f, 1.0f, {{0.5f, "Hit"}});
    AnimationState& s = Start(clip, kWrapLoop);
    s.ClearDirtyMask();
    clips.clear();
    DestroySingleObject(&clip);
    EXPECT_EQ(nullptr, s.GetClip());
    EXPECT_FALSE(s.HasEvents());
    EXPECT_EQ(AnimationState::kRebindDirty, s.GetDirtyMask());
    EXPECT_FALSE(s.ShouldUse());
    EXPECT_EQ("", Step({0.75}));
}
}
