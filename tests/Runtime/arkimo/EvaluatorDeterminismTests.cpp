// The evaluator's job-side frame, checked bit-identical for any worker count: 100 players, each a
// job per frame, sampling their humanoid muscle clips with their own clip memories, blending the
// motion outputs and poses by a 2D freeform blend tree's weights, laying an additive layer over
// them, and retargeting, solving IK goals with hints and look-at, and twist-correcting one avatar.

#include "Runtime/arkimo/animation/BlendTree.h"
#include "Runtime/arkimo/animation/ClipMuscle.h"
#include "Runtime/arkimo/human/Retarget.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/Jobs/Jobs.h"

#include "tests/Shared/ArkimoBlendTree.h"
#include "tests/Shared/ArkimoHumanoid.h"
#include "tests/Shared/ArkimoMuscleClip.h"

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
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int kFrames = 30;
#else
constexpr int kFrames = 600;
#endif
#else
constexpr int kFrames = 600;
#endif
constexpr int kPlayers = 100;
constexpr int kClips = 4;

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

struct World;

struct Player
{
    int index = 0;
    std::unique_ptr<korvotest::MuscleClipPlayer> clips[kClips];
    animation::MotionOutput motion[kClips + 1];
    human::HumanPose poses[kClips + 1], additive, out;
    skeleton::SkeletonPose *local = nullptr, *global = nullptr, *work = nullptr;
    korvotest::FloatParameters* params = nullptr;
    animation::BlendTreeOutput* leaves = nullptr;
    animation::BlendTreeWorkspace* workspace = nullptr;
    float time = 0.0f, previous = 0.0f;
    uint64_t digest = 1469598103934665603ull;
};

struct World
{
    memory::ChainedAllocator alloc;
    human::Human* human = nullptr;
    animation::ClipMuscleConstant* clips[kClips] = {};
    animation::BlendTreeConstant* tree = nullptr;
    std::vector<Player> players;
    int frame = 0;

    World() : players(kPlayers)
    {
        human = korvotest::BuildHumanoid(alloc, true, true).human;
        for (int c = 0; c < kClips; c++)
        {
            korvotest::MuscleClipRecipe recipe;
            recipe.sampleRate = 30.0f;
            recipe.startTime = 0.1f * c;
            recipe.stopTime = 0.9f + 0.35f * c;
            for (int row = 0; row < animation::s_ClipMuscleCount; row += (row < 42 ? 1 : 3))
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
        }
        korvotest::BlendTreeBuilder b;
        const uint32_t root = b.Node2d(animation::kBlend2dFreeformCartesian, korvotest::FloatParameters::Id("X"),
                                       korvotest::FloatParameters::Id("Y"), {{0, 0}, {1, 0}, {0, 1}, {-1, 0}});
        for (int c = 0; c < kClips; c++)
        {
            const uint32_t leaf = b.Leaf(c);
            b.nodeRecipes[root].children.push_back(leaf);
        }
        tree = b.Build(alloc);
        const skeleton::Skeleton* s = human->m_Skeleton.Get();
        for (int i = 0; i < kPlayers; i++)
        {
            Player& p = players[i];
            p.index = i;
            for (int c = 0; c < kClips; c++)
                p.clips[c] = std::make_unique<korvotest::MuscleClipPlayer>(*clips[c], alloc);
            for (auto& m : p.motion)
                animation::MotionOutputClear(&m);
            p.local = skeleton::CreateSkeletonPose<trsX>(s, alloc);
            p.global = skeleton::CreateSkeletonPose<trsX>(s, alloc);
            p.work = skeleton::CreateSkeletonPose<trsX>(s, alloc);
            p.params = new korvotest::FloatParameters({"X", "Y"}, alloc);
            p.leaves = animation::CreateBlendTreeOutput(animation::GetBlendTreeLeafCount(*tree), alloc);
            p.workspace = animation::CreateBlendTreeWorkspace(animation::GetBlendTreeWorkspaceCount(*tree), alloc);
            p.time = 0.013f * i;
        }
    }
    ~World()
    {
        for (Player& p : players)
            delete p.params;
    }

    // The main thread's share of a frame: parameters and speeds that change with the frame.
    void Prepare()
    {
        for (Player& p : players)
        {
            const float phase = 0.021f * frame + 0.37f * p.index;
            p.params->Set(0, std::sin(phase));
            p.params->Set(1, std::cos(1.3f * phase) * 0.8f);
            const float speed = 0.5f + 0.5f * std::sin(0.01f * frame + p.index);
            p.previous = p.time;
            p.time += speed / 60.0f;
        }
    }

    static void Evaluate(void* userData, unsigned index)
    {
        World& w = *static_cast<World*>(userData);
        w.EvaluatePlayer(w.players[index]);
    }

    void EvaluatePlayer(Player& p)
    {
        const animation::BlendTreeInput input{p.params->constant, p.params->values};
        animation::EvaluateBlendTree(*tree, input, *p.leaves, *p.workspace, nullptr);
        float weights[kClips] = {};
        for (uint32_t i = 0; i < p.leaves->m_LeafCapacity && p.leaves->m_LeafArray[i].m_ClipIndex != -1; i++)
            weights[p.leaves->m_LeafArray[i].m_ClipIndex] = p.leaves->m_LeafArray[i].m_Weight;

        const human::HumanPoseMask full = human::FullBodyMask();
        animation::MotionOutput& mixed = p.motion[kClips];
        human::HumanPose& pose = p.poses[kClips];
        animation::MotionOutputBlendBegin(&mixed, true, true);
        human::HumanPoseBlendBegin(pose);
        float sum = 0.0f;
        for (int c = 0; c < kClips; c++)
        {
            animation::ClipMuscleInput in;
            in.m_PreviousTime = p.previous / (clips[c]->m_StopTime - clips[c]->m_StartTime);
            in.m_Time = p.time / (clips[c]->m_StopTime - clips[c]->m_StartTime);
            in.m_TargetIndex = (p.index + c) % 6;
            in.m_TargetTime = in.m_Time + 0.5f;
            in.m_Mirror = (p.index % 3) == 0;
            p.clips[c]->Evaluate(*clips[c], in, p.motion[c], p.poses[c]);
            animation::MotionOutputBlendNode(&mixed, &p.motion[c], weights[c], true, true, full);
            human::HumanPoseBlendNode(pose, p.poses[c], weights[c]);
            sum += weights[c];
        }
        animation::MotionOutputBlendEnd(&mixed, true, true, full, sum);
        human::HumanPoseBlendEnd(pose, sum);
        // An additive layer of the first clip over the upper body.
        human::HumanPoseMask upper;
        for (int i = human::kMaskDoFStartIndex; i < human::kMaskDoFStartIndex + 18; i++)
            upper.set(i);
        human::HumanPoseAddAdditiveLayer(pose, p.poses[0], 0.3f, upper);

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
        for (frame = 0; frame < kFrames; frame++)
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

TEST(EvaluatorDeterminism, JobFrameIsBitIdenticalForAnyWorkerCount)
{
    std::vector<uint64_t> reference;
    for (int workers : {0, 1, 2, 4, 8})
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", workers);
        World world;
        const std::vector<uint64_t> digests = world.Run();
        DestroyJobQueue();
        EXPECT_TRUE(world.AllFinite()) << workers << " workers";
        if (reference.empty())
            reference = digests;
        else
            EXPECT_EQ(digests, reference) << workers << " workers";
    }
    // The players differ from one another: the digest sees what they evaluate.
    EXPECT_NE(reference[0], reference[1]);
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
