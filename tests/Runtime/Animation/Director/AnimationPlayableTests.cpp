// The animation playables over a small float layout: the evaluation's begin and end, the mixer's
// weighted sum with the defaults, the layer mixer's override and additive layers, the pose
// playable's capture, and the clip playable's time, missing data and events.
#include "tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "tests/Shared/AnimatorClips.h"
#include "tests/Shared/ArkimoAvatar.h"

#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/arkimo/animation/AvatarEvaluation.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <gtest/gtest.h>

#include <vector>

using namespace arkimo;
using namespace arkimo::animation;

namespace
{
constexpr uint32_t kFloats = 3;

// Writes its floats (index, value) and, when asked, a velocity into its motion output.
class ValueSource : public AnimationPlayable
{
public:
    std::vector<std::pair<uint32_t, float>> writes;
    float velocity = 0.0f;
    float leftHand = 0.0f;
    int processed = 0;

    void ProcessAnimation(const Constant& constant, const Input&, Output& output) override
    {
        ++processed;
        AnimationNodeState& state = *output.m_NodeState;
        SetValueMask(state.m_Mask, false);
        for (const auto& w : writes)
        {
            state.m_Values->m_FloatValues.Get()[w.first] = w.second;
            state.m_Mask->m_FloatValues.Get()[w.first] = 1;
        }
        if (constant.m_HasRootMotion && state.m_MotionOutput != nullptr)
        {
            MotionOutputClear(state.m_MotionOutput);
            state.m_MotionOutput->m_Velocity = math::float4(velocity, 0.0f, 0.0f, 0.0f);
        }
        if (constant.m_IsHuman && state.m_HumanPose != nullptr)
        {
            human::HumanPoseClear(*state.m_HumanPose);
            state.m_HumanPose->m_LeftHandPose.m_DoFArray[0] = leftHand;
        }
    }
};

class AnimationPlayableTest : public ::testing::Test
{
protected:
    memory::ArkimoAllocator alloc{kMemAnimation};
    ValueArrayConstant* layout = nullptr;
    ValueArray* defaults = nullptr;
    AnimationNodeState* state = nullptr;
    AnimationPlayableEvaluationConstant constant;
    AvatarInput avatar;
    AnimationPlayableEvaluationInput input;

    void SetUp() override
    {
        cliptest::StartUp();
        layout = CreateValueArrayConstant(kValueFloat, kFloats, alloc);
        defaults = CreateValueArray(layout, alloc);
        for (uint32_t i = 0; i < kFloats; ++i)
            defaults->m_FloatValues.Get()[i] = 10.0f * float(i + 1);
        constant.m_ValueArrayConstant = layout;
        constant.m_DefaultValues = defaults;
        avatar.m_DeltaTime = 0.5f;
        input.m_AvatarInput = &avatar;
        MakeState();
    }
    void TearDown() override
    {
        DestroyAnimationNodeState(state, alloc);
        DestroyValueArray(defaults, alloc);
        DestroyValueArrayConstant(layout, alloc);
    }
    void MakeState()
    {
        DestroyAnimationNodeState(state, alloc);
        state = CreateAnimationNodeState(layout, constant.m_HasRootMotion, constant.m_IsHuman, true, alloc);
    }
    // One evaluation of root, begin to end.
    void Evaluate(AnimationPlayable& root)
    {
        AnimationPlayableEvaluationOutput output{state};
        AnimationPlayable::AnimationPlayableEvaluateBegin(constant, input, output);
        root.AnimationPlayableAllocateRecursive(&constant);
        root.ProcessAnimation(constant, input, output);
        AnimationPlayable::AnimationPlayableEvaluateEnd(constant, input, output);
    }
    float Value(uint32_t i) const { return state->m_Values->m_FloatValues.Get()[i]; }
    bool Written(uint32_t i) const { return state->m_Mask->m_FloatValues.Get()[i] != 0; }
};
}

TEST_F(AnimationPlayableTest, TheEndStepFillsEveryValueNothingWrote)
{
    ValueSource source;
    source.writes = {{1, 4.0f}};
    Evaluate(source);
    EXPECT_EQ(10.0f, Value(0));
    EXPECT_EQ(4.0f, Value(1));
    EXPECT_EQ(30.0f, Value(2));
    EXPECT_FALSE(Written(0));
    EXPECT_TRUE(Written(1)) << "the mask still marks what the graph wrote";
    EXPECT_FALSE(source.IsMultithreadable());
}

TEST_F(AnimationPlayableTest, TheMixerSumsByWeightAndFillsMissingWeightWithTheDefault)
{
    struct Case
    {
        float wa, wb, expected;
        const char* what;
    } cases[] = {
        {0.3f, 0.3f, 0.3f * 1.0f + 0.3f * 2.0f + 0.4f * 10.0f, "0.3 and 0.3: the rest from the default"},
        {1.0f, 1.0f, 3.0f, "1 and 1: the sum, not the mean"},
        {0.5f, 0.0f, 0.5f * 1.0f + 0.5f * 10.0f, "one input at 0.5 blends with the default"},
        {0.0f, 0.0f, 10.0f, "nothing contributes: the end step's default"},
    };
    for (const Case& c : cases)
    {
        AnimationMixerPlayable mixer;
        ValueSource a, b;
        a.writes = {{0, 1.0f}};
        b.writes = {{0, 2.0f}};
        ASSERT_TRUE(AnimationPlayable::ConnectNoTopologyChange(&a, &mixer, -1, -1));
        ASSERT_TRUE(AnimationPlayable::ConnectNoTopologyChange(&b, &mixer, -1, -1));
        mixer.SetInputWeight(0, c.wa);
        mixer.SetInputWeight(1, c.wb);
        Evaluate(mixer);
        EXPECT_FLOAT_EQ(c.expected, Value(0)) << c.what;
        EXPECT_EQ(c.wb > 0.0f ? 1 : 0, b.processed) << c.what;
        mixer.ClearInputs();
    }
}

TEST_F(AnimationPlayableTest, OneInputOfWeightOnePassesThroughTheMixer)
{
    AnimationMixerPlayable mixer;
    ValueSource a;
    a.writes = {{0, 1.0f}};
    ASSERT_TRUE(AnimationPlayable::ConnectNoTopologyChange(&a, &mixer, -1, -1));
    EXPECT_FALSE(mixer.ComputeNeedsBindingRebuilded()) << "the graph's own connection";
    AnimationNodeState* target = state;
    AnimationPlayableEvaluationOutput output{target};
    SetValueMask(target->m_Mask, true);
    mixer.ProcessAnimation(constant, input, output);
    EXPECT_TRUE(Written(0));
    EXPECT_FALSE(Written(1)) << "passed straight through: the source's mask";
    mixer.ClearInputs();
}

TEST_F(AnimationPlayableTest, ALayerMixerWithOneLayerIgnoresItsWeight)
{
    AnimationLayerMixerPlayable layers;
    ValueSource only;
    only.writes = {{2, 5.0f}};
    ASSERT_TRUE(layers.SetInputConnection(&only, -1));
    EXPECT_TRUE(layers.ComputeNeedsBindingRebuilded()) << "an ordinary connection asks for new bindings";
    layers.PreProcessAnimation(&constant, state);
    EXPECT_FALSE(layers.ComputeNeedsBindingRebuilded());
    layers.SetInputWeight(0, 0.0f);
    ASSERT_NE(nullptr, layers.GetParameters(0));
    EXPECT_EQ(nullptr, layers.GetParameters(1));
    Evaluate(layers);
    EXPECT_EQ(5.0f, Value(2));
    layers.DeallocateResourcesRecursive();
    EXPECT_FALSE(layers.IsAllocated());
    layers.ClearInputs();
}

TEST_F(AnimationPlayableTest, OverrideLayersInterpolateFromTheDefaultAndAdditiveOnesAdd)
{
    AnimationLayerMixerPlayable layers;
    ValueSource base, over, add;
    base.writes = {{0, 1.0f}};
    over.writes = {{0, 3.0f}, {1, 4.0f}};
    add.writes = {{2, 2.0f}};
    for (ValueSource* layer : {&base, &over, &add})
        ASSERT_TRUE(AnimationPlayable::ConnectNoTopologyChange(layer, &layers, -1, -1));
    layers.SetInputWeight(1, 0.5f);
    layers.SetInputWeight(2, 0.5f);
    layers.GetParameters(2)->m_Additive = true;
    Evaluate(layers);
    EXPECT_FLOAT_EQ(2.0f, Value(0)) << "over layer 0's value: 1 + 0.5 (3 - 1)";
    EXPECT_FLOAT_EQ(12.0f, Value(1)) << "layer 0 did not write it: 20 + 0.5 (4 - 20)";
    EXPECT_FLOAT_EQ(31.0f, Value(2)) << "additive: 30 + 0.5 x 2";
    EXPECT_TRUE(Written(0) && Written(1) && Written(2));

    // A value mask keeps a layer off the values it does not name.
    ValueArrayMask* mask = CreateValueArrayMask(layout, alloc);
    SetValueMask(mask, false);
    mask->m_FloatValues.Get()[1] = 1;
    layers.GetParameters(1)->m_ValueMask = mask;
    Evaluate(layers);
    EXPECT_FLOAT_EQ(1.0f, Value(0));
    EXPECT_FLOAT_EQ(12.0f, Value(1));
    layers.GetParameters(1)->m_ValueMask = nullptr;
    DestroyValueArrayMask(mask, alloc);
    layers.ClearInputs();
}

TEST_F(AnimationPlayableTest, AnAdditiveLayerContributesNoRootMotion)
{
    constant.m_HasRootMotion = true;
    MakeState();
    AnimationLayerMixerPlayable layers;
    ValueSource base, add;
    base.velocity = 2.0f;
    add.velocity = 8.0f;
    ASSERT_TRUE(AnimationPlayable::ConnectNoTopologyChange(&base, &layers, -1, -1));
    ASSERT_TRUE(AnimationPlayable::ConnectNoTopologyChange(&add, &layers, -1, -1));
    layers.GetParameters(0)->m_RootMotion = true;
    layers.GetParameters(1)->m_RootMotion = true;
    layers.GetParameters(1)->m_Additive = true;
    Evaluate(layers);
    EXPECT_FLOAT_EQ(2.0f / avatar.m_DeltaTime, math::float4(state->m_MotionOutput->m_Velocity).x)
        << "only the override layer moves the root; the end step divides by the delta time";
    layers.ClearInputs();
}

TEST_F(AnimationPlayableTest, AHandMaskLeavesAMissingHandUntouched)
{
    memory::ChainedAllocator avatarAlloc;
    AvatarConstant* avatar = korvotest::BuildAvatar(avatarAlloc);
    ASSERT_NE(nullptr, avatar);
    constant.m_IsHuman = true;
    constant.m_AvatarConstant = avatar;
    MakeState();
    AnimationLayerMixerPlayable layers;
    ValueSource base, hands;
    base.leftHand = 1.0f;
    hands.leftHand = 5.0f;
    ASSERT_TRUE(AnimationPlayable::ConnectNoTopologyChange(&base, &layers, -1, -1));
    ASSERT_TRUE(AnimationPlayable::ConnectNoTopologyChange(&hands, &layers, -1, -1));
    const human::HumanPoseMask full = human::FullBodyMask();
    ASSERT_TRUE(full.test(human::kMaskLeftHand));
    layers.GetParameters(1)->m_HumanMask = &full;

    for (bool hasLeftHand : {true, false})
    {
        avatar->m_Human->m_HasLeftHand = hasLeftHand;
        Evaluate(layers);
        EXPECT_EQ(hasLeftHand ? 5.0f : 0.0f, state->m_HumanPose->m_LeftHandPose.m_DoFArray[0])
            << (hasLeftHand ? "the top layer moves the hand"
                            : "no layer touches the hand of an avatar without one: it stays cleared");
    }
    layers.ClearInputs();
    DestroyAnimationNodeState(state, alloc);
    state = nullptr;
}

TEST_F(AnimationPlayableTest, APosePlayableReplaysTheStateItCaptured)
{
    AnimationPosePlayable pose;
    pose.AnimationPlayableAllocateRecursive(&constant);
    state->m_Values->m_FloatValues.Get()[0] = 42.0f;
    SetValueMask(state->m_Mask, true);
    pose.SetMustCapturePose(true);
    pose.PreProcessAnimation(&constant, state);
    EXPECT_FALSE(pose.GetMustCapturePose());
    state->m_Values->m_FloatValues.Get()[0] = 0.0f;
    Evaluate(pose);
    EXPECT_EQ(42.0f, Value(0));
    pose.DeallocateResourcesRecursive();
}

TEST_F(AnimationPlayableTest, AClipPlayableWithoutAClipWritesNothing)
{
    AnimationClip* clip = ProduceObject<AnimationClip>();
    for (AnimationClip* given : {static_cast<AnimationClip*>(nullptr), clip})
    {
        AnimationClipPlayable playable;
        playable.SetClip(given);
        state->m_Values->m_FloatValues.Get()[1] = -1.0f;
        Evaluate(playable);
        EXPECT_EQ(20.0f, Value(1)) << "the end step supplies the defaults";
        EXPECT_FALSE(Written(1));
        EXPECT_TRUE(playable.IsAllocated()) << "allocated even without a matching record";

        playable.m_WriteDefaults = false;
        ValueArray* keep = CreateValueArray(layout, alloc);
        keep->m_FloatValues.Get()[1] = 7.0f;
        input.m_ValuesToKeep = keep;
        Evaluate(playable);
        EXPECT_EQ(7.0f, Value(1)) << "without write defaults the kept values stay";
        input.m_ValuesToKeep = nullptr;
        DestroyValueArray(keep, alloc);
    }
    DestroySingleObject(clip);
}

TEST_F(AnimationPlayableTest, AClipPlayableSamplesItsBoundCurvesIntoTheValues)
{
    AnimationClip* clip = ProduceObject<AnimationClip>();
    AnimationClip* other = ProduceObject<AnimationClip>();
    korvotest::AnimatorClipRecipe recipe;
    recipe.dense = {7.0f};
    ASSERT_TRUE(korvotest::FillAnimatorClip(*clip, recipe));
    int16_t floatCurves[kFloats] = {-1, 0, -1};
    ClipBindings bindings;
    bindings.floatCurveIndices = floatCurves;
    AnimationClipBindingRecord records[] = {{other, 1, &bindings}, {clip, 1, &bindings}};
    constant.m_ClipBindings = records;
    constant.m_ClipBindingCount = 2;
    constant.m_UseBoundCurveCount = true;

    AnimationClipPlayable playable;
    playable.SetClip(clip);
    playable.SetTime(0.5);
    Evaluate(playable);
    ASSERT_NE(nullptr, playable.GetRuntimeConstant()) << "the record of its own clip";
    EXPECT_EQ(7.0f, Value(1));
    EXPECT_TRUE(Written(1));
    EXPECT_FALSE(Written(0)) << "write defaults: a value without a curve is left to the end step";
    EXPECT_EQ(10.0f, Value(0));

    playable.m_WriteDefaults = false;
    ValueArray* keep = CreateValueArray(layout, alloc);
    keep->m_FloatValues.Get()[0] = 3.0f;
    input.m_ValuesToKeep = keep;
    Evaluate(playable);
    EXPECT_EQ(3.0f, Value(0)) << "without write defaults the kept value stays, marked written";
    EXPECT_TRUE(Written(0));
    input.m_ValuesToKeep = nullptr;
    DestroyValueArray(keep, alloc);

    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    playable.GetAnimationClips(clips);
    ASSERT_EQ(1u, clips.size());
    EXPECT_EQ(clip, clips[0]);
    playable.ClearBindings();
    EXPECT_FALSE(playable.IsAllocated());
    EXPECT_EQ(nullptr, playable.GetRuntimeConstant());

    // A clip no record names is allocated without data and writes nothing.
    AnimationClipPlayable unbound;
    unbound.SetClip(clip);
    constant.m_ClipBindingCount = 1;
    Evaluate(unbound);
    EXPECT_EQ(nullptr, unbound.GetRuntimeConstant());
    EXPECT_FALSE(Written(1));
    constant.m_ClipBindings = nullptr;
    constant.m_ClipBindingCount = 0;
    DestroySingleObject(other);
    DestroySingleObject(clip);
}

TEST_F(AnimationPlayableTest, AClipPlayableAdvancesOncePerUpdateAndEntersOnItsFirstDelta)
{
    AnimationClipPlayable playable;
    playable.m_Speed = 2.0f;
    FrameData frame;
    frame.m_UpdateId = 1;
    frame.m_LastTime = 1.0;
    frame.m_Time = 1.0;
    playable.PrepareFrame(frame, nullptr);
    EXPECT_EQ(statemachine::kNoMessage, playable.GetStateMachineMessage()) << "no delta: no enter";
    frame.m_UpdateId = 2;
    frame.m_Time = 1.25;
    playable.PrepareFrame(frame, nullptr);
    playable.PrepareFrame(frame, nullptr);
    EXPECT_FLOAT_EQ(0.5f, float(playable.GetTime())) << "once per update id, by speed x delta";
    EXPECT_EQ(statemachine::kStateEnter, playable.GetStateMachineMessage());
    frame.m_UpdateId = 3;
    playable.PrepareFrame(frame, nullptr);
    EXPECT_EQ(statemachine::kNoMessage, playable.GetStateMachineMessage());
    EXPECT_EQ(2, playable.m_EnterState);

    playable.SetPlayState(kPlayStatePaused);
    frame.m_UpdateId = 4;
    playable.PrepareFrame(frame, nullptr);
    EXPECT_FLOAT_EQ(1.0f, float(playable.GetTime())) << "paused clip times are written by their owner";
    playable.SetTime(3.0);
    EXPECT_EQ(3.0, playable.GetTime());
}

TEST_F(AnimationPlayableTest, EventsOnEnterFireAtTheFirstKeyAndLoopingTimesWrap)
{
    AnimationClip* clip = ProduceObject<AnimationClip>();
    korvotest::AnimatorClipRecipe recipe;
    recipe.dense = {1.0f};
    ASSERT_TRUE(korvotest::FillAnimatorClip(*clip, recipe));
    clip->GetRuntimeAsset()->m_StopTime = 2.0f;
    clip->GetEvents().push_back(AnimationEvent());

    AnimationClipPlayable playable;
    playable.SetClip(clip);
    playable.m_EnterState = 1;
    playable.SetStateMachineMessage(statemachine::kStateEnter);
    dynamic_array<AnimationClipEventInfo> events(kMemTempAlloc);
    playable.PrepareAnimationEvents(0.0f, events);
    ASSERT_EQ(1u, events.size()) << "entering fires even at weight 0";
    EXPECT_EQ(0.0f, events[0].time);
    EXPECT_EQ(-1e-6f, events[0].previousTime) << "an event at time 0 fires on entry";
    EXPECT_EQ(clip->GetInstanceID(), events[0].instanceID);

    // At the last key of a one-second clip the previous time moves past it.
    clip->GetRuntimeAsset()->m_StopTime = 1.0f;
    playable.SetTime(0.5);
    playable.SetTime(1.0);
    events.clear();
    playable.PrepareAnimationEvents(0.0f, events);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(1.0f, events[0].time);
    EXPECT_EQ(1.000001f, events[0].previousTime) << "an event at the end fires on entry";
    clip->GetRuntimeAsset()->m_StopTime = 2.0f;

    playable.SetStateMachineMessage(statemachine::kNoMessage);
    events.clear();
    playable.PrepareAnimationEvents(0.0f, events);
    EXPECT_TRUE(events.empty()) << "weight 0 without enter or exit";

    clip->GetRuntimeAsset()->m_LoopTime = true;
    playable.SetTime(-0.5);
    playable.SetTime(-0.5);
    playable.PrepareAnimationEvents(1.0f, events);
    ASSERT_EQ(1u, events.size());
    EXPECT_FLOAT_EQ(1.5f, events[0].time) << "-0.25 of the clip wraps to 0.75";
    playable.m_Direction = -1.0f;
    events.clear();
    playable.PrepareAnimationEvents(1.0f, events);
    EXPECT_FLOAT_EQ(0.5f, events[0].time) << "a negative direction mirrors to 1 - 0.75";
    EXPECT_FLOAT_EQ(-1.0f, events[0].speed);

    // Leaving a looping state: the time is where the clip stands when the transition ends.
    statemachine::StateMachineMemory memory;
    memory.m_CurrentStatePreviousTime = 0.25f;
    memory.m_TransitionDuration = 0.25f;
    playable.m_Direction = 1.0f;
    playable.m_StateMachineMemory = &memory;
    playable.SetStateMachineMessage(statemachine::kStateExit);
    playable.SetTime(0.2);
    playable.SetTime(1.8);
    events.clear();
    playable.PrepareAnimationEvents(0.0f, events);
    ASSERT_EQ(1u, events.size()) << "exiting fires even at weight 0";
    EXPECT_FLOAT_EQ(1.0f, events[0].time) << "0.25 of the clip plus a quarter-clip transition";
    EXPECT_FLOAT_EQ(0.2f, events[0].previousTime);
    memory.m_FixedTransition = true;
    memory.m_TransitionDuration = 1.75f;
    events.clear();
    playable.PrepareAnimationEvents(0.0f, events);
    EXPECT_FLOAT_EQ(1.8f, events[0].time) << "past the stop time: the time stays";
    playable.m_StateMachineMemory = nullptr;

    playable.m_EnterState = 0;
    events.clear();
    playable.PrepareAnimationEvents(1.0f, events);
    EXPECT_TRUE(events.empty()) << "not entered yet";
    DestroySingleObject(clip);
}
