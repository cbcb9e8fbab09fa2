// The evaluator's frame, checked bit-identical for any worker count and job order: 100 players.
// Phase 1, on the main thread, runs every player's state machine (three layers: a humanoid base
// of a 2D freeform tree, an upper-body override under a 66-bit human mask, and generic clips
// with root motion) against its mock playable graph and reads the clips, times and weights off
// the playables. Phase 2, a job per player with its own clip memories, samples the clips,
// evaluates the muscle clips and the generic root motion, blends the layers, lays an additive
// layer over them, and retargets, solves IK goals with hints and look-at, and twist-corrects.

#include "Runtime/arkimo/animation/BlendTree.h"
#include "Runtime/arkimo/animation/ClipMuscle.h"
#include "Runtime/arkimo/human/Retarget.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/arkimo/statemachine/StateMachine.h"
#include "Runtime/Jobs/Jobs.h"

#include "tests/Shared/ArkimoBlendTree.h"
#include "tests/Shared/ArkimoHumanoid.h"
#include "tests/Shared/ArkimoMuscleClip.h"
#include "tests/Shared/ArkimoStateMachine.h"
#include "tests/Shared/BuildInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace arkimo;
using math::float4;
using math::trsX;

namespace
{
constexpr int kFullFrames = 600;
constexpr int kPlayers = 100;

// Under the sanitizers the run is short: 30 frames.
int Frames()
{
    return korvotest::UnderAddressSanitizer() || korvotest::UnderThreadSanitizer() ? 30 : kFullFrames;
}

uint64_t Mix(uint64_t h, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; i++)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
uint64_t MixF(uint64_t h, float f)
{
    return Mix(h, &f, 4);
}
uint64_t MixV(uint64_t h, const float4& v)
{
    return Mix(h, &v, sizeof(float4));
}
uint64_t MixX(uint64_t h, const trsX& x)
{
    return MixV(MixV(MixV(h, x.t), x.q), x.s);
}

// Every value of a motion output and a pose, field by field (padding is not part of either).
uint64_t Digest(uint64_t h, const animation::MotionOutput& m)
{
    h = MixF(h, m.m_DeltaTime);
    h = MixV(MixV(h, m.m_Velocity), m.m_AngularVelocity);
    for (const trsX* x : {&m.m_PrevMotionX, &m.m_MotionX, &m.m_MotionStartX, &m.m_MotionStopX, &m.m_PrevRootX,
                          &m.m_PrevLeftFootX, &m.m_PrevRightFootX, &m.m_TargetX})
        h = MixX(h, *x);
    for (float f : {m.m_GravityWeight, m.m_MotionXZWeight, m.m_LeftFootLinearSpeed, m.m_LeftFootAngularSpeed,
                    m.m_RightFootLinearSpeed, m.m_RightFootAngularSpeed})
        h = MixF(h, f);
    return h;
}

uint64_t Digest(uint64_t h, const human::HumanPose& p)
{
    h = MixV(MixV(MixX(h, p.m_RootX), p.m_LookAtPosition), p.m_LookAtWeight);
    for (const human::HumanGoal& g : p.m_GoalArray)
        h = MixF(MixV(MixF(MixF(MixX(h, g.m_X), g.m_WeightT), g.m_WeightR), g.m_HintT), g.m_HintWeightT);
    h = Mix(h, p.m_DoFArray, sizeof(p.m_DoFArray));
    h = Mix(h, p.m_LeftHandPose.m_DoFArray, sizeof(p.m_LeftHandPose.m_DoFArray));
    h = Mix(h, p.m_RightHandPose.m_DoFArray, sizeof(p.m_RightHandPose.m_DoFArray));
    for (const float4& t : p.m_TDoFArray)
        h = MixV(h, t);
    return h;
}

constexpr int kHumanoidClips = 4;
constexpr int kGenericClips = 2;
constexpr int kAllClips = kHumanoidClips + kGenericClips;
constexpr int kLayers = 3;
constexpr int kMaxEntries = 8; // clips of the current and the next state of one layer

// One clip a layer plays this frame, read off the playables; clip −1 is a held pose.
struct ClipEntry
{
    int clip = -1;
    float weight = 0.0f, time = 0.0f, previous = 0.0f, speed = 1.0f, cycleOffset = 0.0f;
    bool mirror = false;
};

struct LayerPlan
{
    ClipEntry entries[kMaxEntries];
    int count = 0;
};

struct Player
{
    int index = 0;
    std::unique_ptr<korvotest::Parameters> params;
    std::unique_ptr<korvotest::StateMachineRig> rig;
    std::unique_ptr<korvotest::MuscleClipPlayer> clips[kAllClips];
    LayerPlan plan[kLayers];
    bool capture[kLayers] = {};
    human::HumanPose held[kLayers]; // the pose a frozen or motionless side holds
    animation::MotionOutput motion, layerMotion[kLayers];
    human::HumanPose clipPose, layerPose[kLayers], out;
    animation::MotionOutput clipMotion;
    ValueArray *values = nullptr, *generic = nullptr, *input = nullptr;
    ValueArrayMask *mask = nullptr, *inputMask = nullptr;
    ValueArrayWeight* weights = nullptr;
    skeleton::SkeletonPose *local = nullptr, *global = nullptr, *work = nullptr;
    uint64_t digest = 1469598103934665603ull;
};

struct World
{
    memory::ChainedAllocator alloc;
    human::Human* human = nullptr;
    animation::ClipMuscleConstant* clips[kAllClips] = {};
    statemachine::StateMachineConstant* machine = nullptr;
    korvotest::FakeAnimationSet set;
    ValueArrayConstant* genericConstant = nullptr;
    ValueArray* genericDefaults = nullptr;
    human::HumanPoseMask upperBody, fullBody;
    std::vector<Player> players;
    int frame = 0;

    static korvotest::BlendTreeBuilder Tree1d(const char* param, std::vector<int32_t> clips)
    {
        korvotest::BlendTreeBuilder b;
        std::vector<float> thresholds;
        for (size_t i = 0; i < clips.size(); i++)
            thresholds.push_back(float(i) - 0.5f * float(clips.size() - 1));
        const uint32_t root = b.Node1d(korvotest::Parameters::Id(param), thresholds);
        for (int32_t c : clips)
        {
            const uint32_t leaf = b.Leaf(c, c == 2 ? 0.8f : 1.0f);
            b.nodeRecipes[root].children.push_back(leaf);
        }
        return b;
    }

    World() : set(std::vector<float>(kAllClips, 1.0f)), players(kPlayers)
    {
        human = korvotest::BuildHumanoid(alloc, true, true).human;
        for (int c = 0; c < kAllClips; c++)
        {
            korvotest::MuscleClipRecipe recipe;
            recipe.sampleRate = 30.0f;
            recipe.startTime = 0.1f * c;
            recipe.stopTime = 0.9f + 0.35f * c;
            const bool generic = c >= kHumanoidClips;
            // A generic clip carries motion curves (its root motion) and values, no muscles.
            const int rows = generic ? 7 : animation::s_ClipMuscleCount;
            for (int row = 0; row < rows; row += (row < 42 ? 1 : 3))
            {
                const bool w = row == 6 || row == 13 || (row >= 14 && row < 42 && (row - 14) % 7 == 6);
                recipe.channels.push_back(
                    {row, [w, row, c](float t) { return w ? 1.0f : 0.1f * std::sin(t * (3.0f + c) + 0.7f * row); }});
            }
            clips[c] = korvotest::BuildMuscleClip(recipe, alloc);
            clips[c]->m_LoopTime = true;
            clips[c]->m_LoopBlend = c % 2 == 0;
            clips[c]->m_Mirror = c == 3;
            clips[c]->m_HeightFromFeet = c == 1;
            clips[c]->m_DeltaPose.m_RootX.t = float4(0.01f * c, 0, -0.02f, 0);
            set.clips[c]->duration = recipe.stopTime - recipe.startTime;
            set.constants[c] = clips[c];
        }

        // Move (0): the base blends the four humanoid clips by X and Y, the upper body two by X, the
        // generic layer both generic clips by Y. Idle (1): one clip a layer, the base slower.
        // Move → Idle when Y drops below −0.5 (interruptible from Idle's list); Idle → Move once
        // past its exit time with Y above 0, in fixed seconds; any state → Move on the trigger.
        korvotest::StateMachineRecipe r;
        r.motionSets = kLayers;
        korvotest::StateMachineRecipe::State move;
        move.name = "Move";
        korvotest::BlendTreeBuilder base;
        const uint32_t root = base.Node2d(animation::kBlend2dFreeformCartesian, korvotest::Parameters::Id("X"),
                                          korvotest::Parameters::Id("Y"), {{0, 0}, {1, 0}, {0, 1}, {-1, 0}});
        for (int c = 0; c < kHumanoidClips; c++)
        {
            const uint32_t leaf = base.Leaf(c);
            base.nodeRecipes[root].children.push_back(leaf);
        }
        move.trees = {base, Tree1d("X", {1, 2}), Tree1d("Y", {4, 5})};
        move.treeIndex = {0, 1, 2};
        move.speedParam = "Pace";
        korvotest::StateMachineRecipe::Transition toIdle;
        toIdle.destination = 1;
        toIdle.conditions = {{statemachine::kConditionModeLess, "Y", -0.5f}};
        toIdle.duration = 0.3f;
        toIdle.interruption = statemachine::kInterruptionDestination;
        move.transitions.push_back(toIdle);
        korvotest::StateMachineRecipe::State idle;
        idle.name = "Idle";
        idle.trees = {Tree1d("X", {0}), Tree1d("X", {3}), Tree1d("X", {5})};
        idle.treeIndex = {0, 1, 2};
        idle.speed = 0.7f;
        idle.mirrorParam = "Flip";
        korvotest::StateMachineRecipe::Transition toMove;
        toMove.destination = 0;
        toMove.hasExitTime = true;
        toMove.exitTime = 0.8f;
        toMove.fixedDuration = true;
        toMove.duration = 0.2f;
        toMove.conditions = {{statemachine::kConditionModeGreater, "Y", 0.0f}};
        idle.transitions.push_back(toMove);
        r.states = {move, idle};
        korvotest::StateMachineRecipe::Transition kick;
        kick.destination = 0;
        kick.toSelf = true;
        kick.duration = 0.1f;
        kick.conditions = {{statemachine::kConditionModeIf, "Kick"}};
        r.anyState.push_back(kick);
        machine = r.Build(alloc);

        genericConstant = CreateValueArrayConstant(kValueFloat, 7, alloc);
        genericDefaults = CreateValueArray(genericConstant, alloc);
        for (int i = 0; i < 7; i++)
            genericDefaults->m_FloatValues[i] = 0.25f * i;
        // The upper body: spine, chest, neck, head and arms (muscles 0 to 17 and the arm muscles), the hand goals.
        for (int i = human::kMaskDoFStartIndex; i < human::kMaskDoFStartIndex + 18; i++)
            upperBody.set(i);
        for (int i = human::kMaskDoFStartIndex + 34; i < human::kMaskGoalStartIndex; i++)
            upperBody.set(i);
        upperBody.set(int(human::kMaskGoalStartIndex) + int(human::kLeftHandGoal));
        upperBody.set(int(human::kMaskGoalStartIndex) + int(human::kRightHandGoal));
        upperBody.set(human::kMaskLeftHand);
        upperBody.set(human::kMaskRightHand);
        fullBody = human::FullBodyMask();

        const skeleton::Skeleton* s = human->m_Skeleton.Get();
        for (int i = 0; i < kPlayers; i++)
        {
            Player& p = players[i];
            p.index = i;
            p.params = std::make_unique<korvotest::Parameters>(
                std::vector<std::pair<std::string, ValueType>>{
                    {"X", kValueFloat}, {"Y", kValueFloat}, {"Pace", kValueFloat}, {"Flip", kValueBool}, {"Kick", kValueTrigger}},
                alloc);
            p.rig = std::make_unique<korvotest::StateMachineRig>(*machine, *p.params, alloc);
            p.rig->input.m_AnimationSet = &set;
            p.rig->motionSetWeights = {1.0f, 0.6f, 0.5f};
            p.rig->input.m_MotionSetWeights = p.rig->motionSetWeights.data();
            for (int c = 0; c < kAllClips; c++)
                p.clips[c] = std::make_unique<korvotest::MuscleClipPlayer>(*clips[c], alloc);
            animation::MotionOutputClear(&p.motion);
            p.values = CreateValueArray(genericConstant, alloc);
            p.generic = CreateValueArray(genericConstant, alloc);
            p.input = CreateValueArray(genericConstant, alloc);
            p.mask = CreateValueArrayMask(genericConstant, alloc);
            p.inputMask = CreateValueArrayMask(genericConstant, alloc);
            SetValueMask(p.inputMask, true);
            p.weights = CreateValueArrayWeight(genericConstant, alloc);
            p.local = skeleton::CreateSkeletonPose<trsX>(s, alloc);
            p.global = skeleton::CreateSkeletonPose<trsX>(s, alloc);
            p.work = skeleton::CreateSkeletonPose<trsX>(s, alloc);
        }
    }

    // [SECTION] Phase 1: the main thread

    // Reads what one layer plays off its mixer: each side's clips with the side's weight.
    void ReadLayer(Player& p, int layer)
    {
        LayerPlan& plan = p.plan[layer];
        plan.count = 0;
        statemachine::AnimationPlayable* mixer = p.rig->Layer(uint32_t(layer));
        for (int side = 0; side < 2 && side < mixer->GetInputCount(); side++)
        {
            statemachine::AnimationPlayable* state = mixer->GetInput(side);
            const float sideWeight = mixer->GetInputWeight(side);
            if (state == nullptr || sideWeight <= 0.0f)
                continue;
            auto held = [&](statemachine::AnimationPosePlayable* pose, float weight) {
                auto* mock = static_cast<korvotest::MockPosePlayable*>(pose);
                if (mock->mustCapture)
                {
                    p.capture[layer] = true;
                    mock->mustCapture = false;
                }
                if (plan.count < kMaxEntries)
                    plan.entries[plan.count++] = ClipEntry{-1, weight};
            };
            if (auto* pose = state->AsPosePlayable())
            {
                held(pose, sideWeight);
                continue;
            }
            for (int i = 0; i < state->GetInputCount(); i++)
            {
                statemachine::AnimationPlayable* child = state->GetInput(i);
                const float w = state->GetInputWeight(i) * sideWeight;
                if (child == nullptr || w <= 0.0f)
                    continue;
                if (auto* pose = child->AsPosePlayable())
                {
                    held(pose, w);
                    continue;
                }
                statemachine::AnimationClipPlayable* clip = child->AsClipPlayable();
                if (clip == nullptr || clip->GetAsset() == nullptr || plan.count >= kMaxEntries)
                    continue;
                const float length = clip->GetAsset()->GetAverageDuration();
                const statemachine::ClipPlayableState& st = clip->m_State;
                ClipEntry e;
                e.clip = clip->GetAsset()->GetInstanceID() - 100;
                e.weight = w;
                e.time = st.m_LocalTime / length;
                e.previous = st.m_PreviousLocalTime / length;
                e.speed = st.m_Speed;
                e.mirror = st.m_Mirror;
                e.cycleOffset = st.m_CycleOffset;
                plan.entries[plan.count++] = e;
            }
        }
    }

    void Prepare()
    {
        for (Player& p : players)
        {
            const float phase = 0.021f * frame + 0.37f * p.index;
            p.params->SetFloat("X", std::sin(phase));
            p.params->SetFloat("Y", std::cos(1.3f * phase) * 0.8f);
            p.params->SetFloat("Pace", 0.8f + 0.4f * std::sin(0.05f * frame + p.index));
            p.params->SetBool("Flip", (frame / 90 + p.index) % 2 == 0);
            if ((frame + 7 * p.index) % 150 == 0)
                p.params->SetBool("Kick", true);
            p.rig->input.m_Speed = 0.5f + 0.5f * std::sin(0.01f * frame + p.index) + 0.25f;
            p.rig->Evaluate(1.0f / 60.0f);
            p.params->ClearFlaggedTriggers();
            for (int layer = 0; layer < kLayers; layer++)
                ReadLayer(p, layer);
            const statemachine::StateMachineMemory& m = *p.rig->memory;
            for (float f : {m.m_CurrentStatePreviousTime, m.m_NextStatePreviousTime, m.m_TransitionTime,
                            m.m_CurrentStateDuration, m.m_MotionSetAutoWeightArray[1]})
                p.digest = MixF(p.digest, f);
            p.digest = Mix(p.digest, &m.m_CurrentStateIndex, 4);
            p.digest = Mix(p.digest, &p.rig->output->m_CurrentStateMessage, 4);
        }
    }

    // [SECTION] Phase 2: a job a player

    static void Evaluate(void* userData, unsigned index)
    {
        World& w = *static_cast<World*>(userData);
        w.EvaluatePlayer(w.players[index]);
    }

    // Blends one humanoid layer's clips into its motion output and pose.
    void BlendHumanoidLayer(Player& p, int layer)
    {
        const LayerPlan& plan = p.plan[layer];
        animation::MotionOutput& motion = p.layerMotion[layer];
        human::HumanPose& pose = p.layerPose[layer];
        animation::MotionOutputBlendBegin(&motion, true, true);
        human::HumanPoseBlendBegin(pose);
        float sum = 0.0f;
        for (int i = 0; i < plan.count; i++)
        {
            const ClipEntry& e = plan.entries[i];
            if (e.clip < 0)
            {
                human::HumanPoseBlendNode(pose, p.held[layer], e.weight);
                sum += e.weight;
                continue;
            }
            animation::ClipMuscleInput in;
            in.m_PreviousTime = e.previous;
            in.m_Time = e.time;
            in.m_TargetIndex = (p.index + e.clip) % 6;
            in.m_TargetTime = e.time + 0.5f;
            in.m_Mirror = e.mirror;
            in.m_PlaybackSpeed = e.speed;
            in.m_CycleOffset = e.cycleOffset;
            p.clips[e.clip]->Evaluate(*clips[e.clip], in, p.clipMotion, p.clipPose);
            animation::MotionOutputBlendNode(&motion, &p.clipMotion, e.weight, true, true, fullBody);
            human::HumanPoseBlendNode(pose, p.clipPose, e.weight);
            sum += e.weight;
        }
        animation::MotionOutputBlendEnd(&motion, true, true, fullBody, sum);
        human::HumanPoseBlendEnd(pose, sum);
        if (p.capture[layer])
        {
            // The held side starts from what this layer showed last.
            p.capture[layer] = false;
            p.held[layer] = pose;
        }
    }

    // The generic layer: sampled values blended into a value array, root motion into a motion output.
    void BlendGenericLayer(Player& p)
    {
        const LayerPlan& plan = p.plan[2];
        animation::MotionOutput& motion = p.layerMotion[2];
        animation::MotionOutputBlendBegin(&motion, true, false);
        ValueArrayBlendBegin(p.mask);
        float sum = 0.0f;
        for (int i = 0; i < plan.count; i++)
        {
            const ClipEntry& e = plan.entries[i];
            if (e.clip < kHumanoidClips)
                continue;
            const animation::ClipMuscleConstant& c = *clips[e.clip];
            animation::ClipMuscleInput in;
            in.m_PreviousTime = e.previous;
            in.m_Time = e.time;
            in.m_PlaybackSpeed = e.speed;
            korvotest::MuscleClipPlayer& player = *p.clips[e.clip];
            float u = 0.0f, k = 0.0f;
            const float t = animation::ComputeClipTime(e.time, c.m_StartTime, c.m_StopTime, c.m_CycleOffset, c.m_LoopTime,
                                                       e.speed, u, k, e.time < 0.0f);
            animation::EvaluateClip(*c.m_Clip, animation::ClipInput{t}, *player.memory, *player.output);
            animation::EvaluateClipRootMotionDeltaX(c, in, p.clipMotion, *player.memory);
            for (int v = 0; v < 7; v++)
                p.input->m_FloatValues[v] = player.output->m_Values[v];
            ValueArrayBlendNode(p.generic, p.weights, p.mask, p.input, p.inputMask, e.weight);
            animation::MotionOutputBlendNode(&motion, &p.clipMotion, e.weight, true, false, fullBody);
            sum += e.weight;
        }
        ValueArrayBlendEnd(p.generic, p.mask, p.weights, genericDefaults);
        animation::MotionOutputBlendEnd(&motion, true, false, fullBody, sum);
    }

    void EvaluatePlayer(Player& p)
    {
        for (int layer = 0; layer < 2; layer++)
            BlendHumanoidLayer(p, layer);
        BlendGenericLayer(p);

        // The base, the upper body laid over it under its mask, the generic root motion over both.
        animation::MotionOutput& mixed = p.motion;
        animation::MotionOutputCopy(&mixed, &p.layerMotion[0], true, true, fullBody);
        human::HumanPose pose = p.layerPose[0];
        const float* layerWeights = p.rig->motionSetWeights.data();
        animation::MotionAddOverrideLayer(&mixed, &p.layerMotion[1], layerWeights[1], false, true, upperBody);
        human::HumanPoseAddOverrideLayer(pose, p.layerPose[1], layerWeights[1], upperBody);
        animation::MotionAddOverrideLayer(&mixed, &p.layerMotion[2], layerWeights[2], true, false, fullBody);
        ValueArrayCopy(genericDefaults, p.values);
        ValueArrayAdd(genericDefaults, p.generic, p.mask, layerWeights[2], false, p.values, p.inputMask);
        // An additive layer of the base's first clip pose over the upper body.
        human::HumanPoseAddAdditiveLayer(pose, p.layerPose[1], 0.3f, upperBody);

        const trsX x(float4(0.001f * p.index, 0, 0, 0), mixed.m_MotionX.q, float4(1.0f));
        human::RetargetTo(human, &pose, nullptr, x, &p.out, p.local, p.global);
        skeleton::SkeletonPoseComputeGlobal(human->m_Skeleton.Get(), p.local, p.global);
        const float phase = 0.05f * frame + p.index;
        p.out.m_LookAtPosition = float4(std::sin(phase), 1.6f, 1.0f + std::cos(phase), 0);
        p.out.m_LookAtWeight = float4(0.5f, 0.4f, 0.7f, 1.0f);
        for (int g = 0; g < human::kLastGoal; g++)
        {
            human::HumanGoal& goal = p.out.m_GoalArray[g];
            goal.m_WeightT = 0.5f + 0.5f * std::sin(phase + g);
            goal.m_WeightR = 0.5f;
            goal.m_HintT = float4(g % 2 == 0 ? -0.5f : 0.5f, 0.8f, 0.5f, 0);
            goal.m_HintWeightT = 0.5f;
        }
        human::FullBodySolve(human, &p.out, p.local, p.global, p.work);
        human::TwistSolve(human, p.local, p.work);

        p.digest = Mix(p.digest, p.local->m_X.Get(), sizeof(trsX) * p.local->m_Count);
        p.digest = Digest(p.digest, mixed);
        p.digest = Digest(p.digest, p.out);
        p.digest = Mix(p.digest, p.values->m_FloatValues.Get(), sizeof(float) * p.values->m_FloatCount);
    }

    bool AllFinite() const
    {
        for (const Player& p : players)
            for (uint32_t i = 0; i < p.local->m_Count; i++)
                for (int c = 0; c < 4; c++)
                    if (!std::isfinite(p.local->m_X[i].t[c]) || !std::isfinite(p.local->m_X[i].q[c]))
                        return false;
        return true;
    }

    std::vector<uint64_t> Run()
    {
        for (frame = 0; frame < Frames(); frame++)
        {
            Prepare();
            JobFence fence;
            ScheduleJobForEachInternal(fence, &World::Evaluate, this, kPlayers, nullptr);
            CompleteFenceInternal(fence);
        }
        std::vector<uint64_t> digests;
        for (const Player& p : players)
            digests.push_back(p.digest);
        return digests;
    }
};
}

TEST(EvaluatorDeterminism, FrameIsBitIdenticalForAnyWorkerCountAndJobOrder)
{
    struct Run
    {
        int workers;
        uint32_t shuffleSeed;
    };
    std::vector<uint64_t> reference;
    int transitions = 0;
    for (const Run& run : {Run{0, 0}, Run{1, 0}, Run{2, 0}, Run{4, 0}, Run{8, 0}, Run{0, 12345}, Run{4, 777}})
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", run.workers);
        SetJobShuffleSeed(run.shuffleSeed);
        World world;
        const std::vector<uint64_t> digests = world.Run();
        SetJobShuffleSeed(0);
        DestroyJobQueue();
        EXPECT_TRUE(world.AllFinite()) << run.workers << " workers";
        if (reference.empty())
        {
            reference = digests;
            for (const Player& p : world.players)
                transitions += p.rig->graph.Count("destroy") > 0 ? 1 : 0;
        }
        else
            EXPECT_EQ(digests, reference) << run.workers << " workers, shuffle seed " << run.shuffleSeed;
    }
    // The players differ from one another, and their state machines change state.
    EXPECT_NE(reference[0], reference[1]);
    // (Under the sanitizers the run is short: some players only.)
    EXPECT_GT(transitions, Frames() >= kFullFrames ? kPlayers / 2 : 0);
}

TEST(EvaluatorDeterminism, EightThreadsShareOneClipConstant)
{
    World world;
    const animation::ClipMuscleConstant& clip = *world.clips[0];
    auto run = [&](uint64_t& digest) {
        memory::ChainedAllocator alloc;
        korvotest::MuscleClipPlayer player(clip, alloc);
        animation::MotionOutput motion;
        animation::MotionOutputClear(&motion);
        human::HumanPose pose;
        digest = 1469598103934665603ull;
        for (int f = 0; f < 200; f++)
        {
            animation::ClipMuscleInput in;
            in.m_PreviousTime = 0.01f * f;
            in.m_Time = 0.01f * (f + 1);
            player.Evaluate(clip, in, motion, pose);
            digest = Digest(Digest(digest, motion), pose);
        }
    };
    uint64_t serial = 0;
    run(serial);
    std::vector<uint64_t> digests(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&, t] { run(digests[t]); });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 8; t++)
        EXPECT_EQ(digests[t], serial) << t;
}
