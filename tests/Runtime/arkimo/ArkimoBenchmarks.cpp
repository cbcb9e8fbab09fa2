// The evaluator's hot paths against plain loops over the same data in the same run: clip sampling
// (streamed forward at 60 Hz, dense, constant, streamed backward) against a dense lerp and a memcpy
// of 300 floats; local-to-global of a 60-node skeleton against 4x4 matrix products over the same
// hierarchy; the human pose blend of 4 poses and the mirror against a memcpy of a pose; a full
// humanoid muscle clip evaluation against its clip sampling alone; a humanoid avatar (two clips
// blended, retargeted, IK and twist) against local-to-global of its 60-node skeleton; and a blend
// tree of 34 leaves against a loop writing as many weights; a state machine of three layers over
// mock playables against a loop that only sets the same mixer weights; and 100 humanoid avatars a
// frame on 0 to 8 workers, as the speed-up against 0 workers measured in the same run.

#include "Runtime/arkimo/animation/BlendTree.h"
#include "Runtime/arkimo/animation/Clip.h"
#include "Runtime/arkimo/animation/ClipMuscle.h"
#include "Runtime/arkimo/human/Retarget.h"
#include "tests/Shared/ArkimoBlendTree.h"
#include "tests/Shared/ArkimoHumanoid.h"
#include "tests/Shared/ArkimoMuscleClip.h"
#include "tests/Shared/ArkimoStateMachine.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/arkimo/animation/StreamedClipWriter.h"
#include "Runtime/arkimo/human/Human.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/arkimo/skeleton/Skeleton.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <cstring>
#include <vector>

using namespace arkimo;

namespace
{
constexpr int kCurves = 300;
constexpr float kLength = 20.0f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kDenseRate = 30;

// 300 curves keyed every 0.1 s, half of them on each frame.
animation::Clip* StreamedClip300(memory::Allocator& alloc)
{
    animation::StreamedClipWriter w;
    for (int f = 0; f <= int(kLength * 10); f++)
    {
        const int first = f == 0 ? 0 : f % 2;
        const int step = f == 0 ? 1 : 2;
        w.Frame(float(f) * 0.1f, uint32_t((kCurves - first + step - 1) / step));
        for (int k = first; k < kCurves; k += step)
            w.Key(uint32_t(k), 0.01f * k, -0.2f, 1.0f, float(f));
    }
    w.Finish();
    animation::ClipDescription d;
    d.streamedWords = w.Words().data();
    d.streamedWordCount = uint32_t(w.Words().size());
    d.streamedCurveCount = kCurves;
    return animation::BuildClip(d, alloc);
}

std::vector<float> DenseRows()
{
    std::vector<float> rows(size_t(kLength * kDenseRate + 1) * kCurves);
    for (size_t i = 0; i < rows.size(); i++)
        rows[i] = float(i % 977) * 0.01f;
    return rows;
}

animation::Clip* DenseClip300(memory::Allocator& alloc)
{
    const std::vector<float> rows = DenseRows();
    animation::ClipDescription d;
    d.denseSamples = rows.data();
    d.denseSampleCount = uint32_t(rows.size());
    d.denseFrameCount = int32_t(rows.size() / kCurves);
    d.denseCurveCount = kCurves;
    d.denseSampleRate = float(kDenseRate);
    return animation::BuildClip(d, alloc);
}

animation::Clip* ConstantClip300(memory::Allocator& alloc)
{
    std::vector<float> values(kCurves, 0.5f);
    animation::ClipDescription d;
    d.constants = values.data();
    d.constantCount = kCurves;
    return animation::BuildClip(d, alloc);
}

// Samples the clip at times from first by step, wrapping within the clip; one clip sample an item.
void RunClip(benchmark::State& state, animation::Clip* clip, float first, float step)
{
    // Memory and output from the heap, as an animator's instance allocator gives them.
    memory::ArkimoAllocator alloc(kMemAnimation);
    animation::ClipMemory* memory = animation::CreateClipMemory(clip, kCurves, alloc);
    animation::ClipOutput* output = animation::CreateClipOutput(clip, alloc);
    float t = first;
    for (auto _ : state)
    {
        animation::EvaluateClip(*clip, animation::ClipInput{t}, *memory, *output);
        benchmark::DoNotOptimize(output->m_Values[kCurves - 1]);
        t += step;
        if (t > kLength || t < 0.0f)
            t = first;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["clip_samples_per_ms"] =
        benchmark::Counter(double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}

void BM_StreamedClipForward60Hz(benchmark::State& state)
{
    memory::ChainedAllocator alloc;
    RunClip(state, StreamedClip300(alloc), 0.0f, kStep);
}
BENCHMARK(BM_StreamedClipForward60Hz);

void BM_StreamedClipBackwardSeek(benchmark::State& state)
{
    memory::ChainedAllocator alloc;
    RunClip(state, StreamedClip300(alloc), kLength, -kStep);
}
BENCHMARK(BM_StreamedClipBackwardSeek);

void BM_DenseClip300(benchmark::State& state)
{
    memory::ChainedAllocator alloc;
    RunClip(state, DenseClip300(alloc), 0.0f, kStep);
}
BENCHMARK(BM_DenseClip300);

void BM_ConstantClip300(benchmark::State& state)
{
    memory::ChainedAllocator alloc;
    RunClip(state, ConstantClip300(alloc), 0.0f, kStep);
}
BENCHMARK(BM_ConstantClip300);

// The plain dense lerp of 300 curves between two rows of the same table.
void BM_DenseLerp300(benchmark::State& state)
{
    const std::vector<float> rows = DenseRows();
    std::vector<float> out(kCurves);
    float t = 0.0f;
    for (auto _ : state)
    {
        const float position = t * kDenseRate;
        const size_t row = size_t(position);
        const float f = position - float(row);
        const float* a = rows.data() + row * kCurves;
        const float* b = a + kCurves;
        for (int k = 0; k < kCurves; k++)
            out[k] = a[k] + (b[k] - a[k]) * f;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        t += kStep;
        if (t >= kLength)
            t = 0.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DenseLerp300);

void BM_Memcpy300Floats(benchmark::State& state)
{
    std::vector<float> in(kCurves, 0.5f), out(kCurves);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(in.data());
        std::memcpy(out.data(), in.data(), sizeof(float) * kCurves);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Memcpy300Floats);

// A 60-node hierarchy: a spine of 10 with five limbs of 10 hanging from it.
constexpr int kNodes = 60;
int Parent(int i)
{
    if (i == 0)
        return -1;
    if (i < 10)
        return i - 1;
    return (i % 10 == 0) ? (i / 10) * 2 - 1 : i - 1;
}

void BM_SkeletonPoseComputeGlobal60(benchmark::State& state)
{
    memory::ChainedAllocator alloc;
    skeleton::Skeleton* s = skeleton::CreateSkeleton(kNodes, 0, alloc);
    for (int i = 0; i < kNodes; i++)
        s->m_Node[i].m_ParentId = Parent(i);
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    for (int i = 0; i < kNodes; i++)
    {
        local->m_X[i].t = math::float4(0.1f, 0.2f * (i % 3), 0.0f, 0.0f);
        local->m_X[i].q = math::quatNormalize(math::float4(0.01f * i, 0.1f, 0.0f, 1.0f));
    }
    for (auto _ : state)
    {
        skeleton::SkeletonPoseComputeGlobal(s, local, global);
        benchmark::DoNotOptimize(global->m_X[kNodes - 1].t.x);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    state.counters["time_per_node"] =
        benchmark::Counter(kNodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SkeletonPoseComputeGlobal60);

// global[i] = global[parent] · local[i] with plain column-major 4x4 products.
void BM_MatrixHierarchy60(benchmark::State& state)
{
    std::vector<float> local(size_t(kNodes) * 16, 0.0f), global(size_t(kNodes) * 16, 0.0f);
    for (int i = 0; i < kNodes; i++)
        for (int d = 0; d < 4; d++)
        {
            local[i * 16 + d * 5] = 1.0f;
            local[i * 16 + 12] = 0.1f;
        }
    for (auto _ : state)
    {
        std::memcpy(global.data(), local.data(), 16 * sizeof(float));
        for (int i = 1; i < kNodes; i++)
        {
            const float* a = &global[size_t(Parent(i)) * 16];
            const float* b = &local[size_t(i) * 16];
            float* out = &global[size_t(i) * 16];
            for (int c = 0; c < 4; c++)
                for (int r = 0; r < 4; r++)
                    out[c * 4 + r] = a[r] * b[c * 4] + a[4 + r] * b[c * 4 + 1] + a[8 + r] * b[c * 4 + 2] +
                                     a[12 + r] * b[c * 4 + 3];
        }
        benchmark::DoNotOptimize(global.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    state.counters["time_per_node"] =
        benchmark::Counter(kNodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MatrixHierarchy60);

human::HumanPose SomePose(float seed)
{
    human::HumanPose p;
    p.m_RootX.t = math::float4(seed, 0.0f, 1.0f, 0.0f);
    p.m_RootX.q = math::quatNormalize(math::float4(0.1f, seed, 0.0f, 1.0f));
    for (int i = 0; i < human::kLastDoF; i++)
        p.m_DoFArray[i] = seed * 0.01f * i;
    return p;
}

void BM_HumanPoseBlend4(benchmark::State& state)
{
    const human::HumanPose poses[4] = {SomePose(0.1f), SomePose(0.2f), SomePose(-0.3f), SomePose(0.4f)};
    human::HumanPose acc;
    const float weights[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const float sum = 1.0f;
    for (auto _ : state)
    {
        human::HumanPoseBlendBegin(acc);
        for (int i = 0; i < 4; i++)
            human::HumanPoseBlendNode(acc, poses[i], weights[i]);
        human::HumanPoseBlendEnd(acc, sum);
        benchmark::DoNotOptimize(acc.m_DoFArray[51]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HumanPoseBlend4);

void BM_HumanPoseMirror(benchmark::State& state)
{
    human::HumanPose pose = SomePose(0.3f);
    for (auto _ : state)
    {
        human::HumanPoseMirror(pose, pose);
        benchmark::DoNotOptimize(pose.m_DoFArray[20]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HumanPoseMirror);

void BM_HumanPoseMemcpy(benchmark::State& state)
{
    const human::HumanPose source = SomePose(0.3f);
    human::HumanPose copy;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&source);
        std::memcpy(static_cast<void*>(&copy), static_cast<const void*>(&source), sizeof(human::HumanPose));
        benchmark::DoNotOptimize(&copy);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HumanPoseMemcpy);
}

// [SECTION] Humanoid evaluation

namespace
{
// A one-second clip with all 155 channels, dense at 30 Hz.
animation::ClipMuscleConstant* FullMuscleClip(memory::Allocator& alloc, float phase)
{
    korvotest::MuscleClipRecipe recipe;
    recipe.sampleRate = 30.0f;
    for (int row = 0; row < animation::s_ClipMuscleCount; row++)
    {
        const bool w = row == 6 || row == 13 || (row >= animation::kClipGoalStart && row < animation::kClipDoFStart &&
                                                  (row - animation::kClipGoalStart) % 7 == 6);
        recipe.channels.push_back({row, [w, row, phase](float t) { return w ? 1.0f : 0.05f * std::sin(t * 6.0f + row + phase); }});
    }
    animation::ClipMuscleConstant* c = korvotest::BuildMuscleClip(recipe, alloc);
    c->m_LoopTime = true;
    return c;
}

struct MuscleBench
{
    memory::ChainedAllocator alloc;
    animation::ClipMuscleConstant* clip = FullMuscleClip(alloc, 0.0f);
    korvotest::MuscleClipPlayer player{*clip, alloc};
    animation::MotionOutput motion;
    human::HumanPose pose;
};
}

void BM_MuscleClipEvaluate(benchmark::State& state)
{
    MuscleBench b;
    animation::MotionOutputClear(&b.motion);
    float time = 0.0f;
    for (auto _ : state)
    {
        animation::ClipMuscleInput input;
        input.m_PreviousTime = time;
        time += kStep;
        input.m_Time = time;
        b.player.Evaluate(*b.clip, input, b.motion, b.pose);
        benchmark::DoNotOptimize(b.pose.m_RootX);
    }
}
BENCHMARK(BM_MuscleClipEvaluate);

void BM_MuscleClipEvaluateClipOnly(benchmark::State& state)
{
    MuscleBench b;
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kStep;
        animation::EvaluateClip(*b.clip->m_Clip, animation::ClipInput{time - std::floor(time)}, *b.player.memory,
                                *b.player.output);
        benchmark::DoNotOptimize(b.player.output->m_Values[0]);
    }
}
BENCHMARK(BM_MuscleClipEvaluateClipOnly);

namespace
{
struct AvatarBench
{
    memory::ChainedAllocator alloc;
    human::Human* human = korvotest::BuildHumanoid(alloc, true, true, 60 - 25).human;
    const skeleton::Skeleton* s = human->m_Skeleton.Get();
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    skeleton::SkeletonPose* work = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    animation::ClipMuscleConstant* clips[2] = {FullMuscleClip(alloc, 0.0f), FullMuscleClip(alloc, 1.0f)};
    korvotest::MuscleClipPlayer a{*clips[0], alloc};
    korvotest::MuscleClipPlayer b{*clips[1], alloc};
};
}

// Two clips blended 0.6/0.4, retargeted, solved for hand goals with hints and a look-at, twist-corrected.
void BM_HumanoidAvatarEvaluate(benchmark::State& state)
{
    AvatarBench v;
    animation::MotionOutput motion[3];
    human::HumanPose poses[3], out;
    for (auto& m : motion)
        animation::MotionOutputClear(&m);
    const human::HumanPoseMask mask = human::FullBodyMask();
    float time = 0.0f;
    for (auto _ : state)
    {
        animation::ClipMuscleInput input;
        input.m_PreviousTime = time;
        time += kStep;
        input.m_Time = time;
        v.a.Evaluate(*v.clips[0], input, motion[0], poses[0]);
        v.b.Evaluate(*v.clips[1], input, motion[1], poses[1]);
        animation::MotionOutputBlendBegin(&motion[2], true, true);
        animation::MotionOutputBlendNode(&motion[2], &motion[0], 0.6f, true, true, mask);
        animation::MotionOutputBlendNode(&motion[2], &motion[1], 0.4f, true, true, mask);
        animation::MotionOutputBlendEnd(&motion[2], true, true, mask, 1.0f);
        human::HumanPoseBlendBegin(poses[2]);
        human::HumanPoseBlendNode(poses[2], poses[0], 0.6f);
        human::HumanPoseBlendNode(poses[2], poses[1], 0.4f);
        human::HumanPoseBlendEnd(poses[2], 1.0f);
        human::RetargetTo(v.human, &poses[2], nullptr, math::trsX(), &out, v.local, v.global);
        skeleton::SkeletonPoseComputeGlobal(v.s, v.local, v.global);
        out.m_LookAtPosition = math::float4(0.3f, 1.6f, 1.0f, 0.0f);
        out.m_LookAtWeight = math::float4(0.5f, 0.3f, 0.6f, 1.0f);
        for (int g = human::kLeftHandGoal; g <= human::kRightHandGoal; g++)
        {
            out.m_GoalArray[g].m_WeightT = 0.8f;
            out.m_GoalArray[g].m_WeightR = 0.5f;
            out.m_GoalArray[g].m_HintWeightT = 0.5f;
            out.m_GoalArray[g].m_HintT = math::float4(0.0f, 1.2f, -0.5f, 0.0f);
        }
        human::FullBodySolve(v.human, &out, v.local, v.global, v.work);
        human::TwistSolve(v.human, v.local, v.work);
        benchmark::DoNotOptimize(v.local->m_X[1]);
    }
}
BENCHMARK(BM_HumanoidAvatarEvaluate);

void BM_HumanoidSkeletonComputeGlobal(benchmark::State& state)
{
    AvatarBench v;
    skeleton::SkeletonPoseCopy(v.human->m_SkeletonPose.Get(), v.local);
    for (auto _ : state)
    {
        skeleton::SkeletonPoseComputeGlobal(v.s, v.local, v.global);
        benchmark::DoNotOptimize(v.global->m_X[59]);
    }
}
BENCHMARK(BM_HumanoidSkeletonComputeGlobal);

// [SECTION] Blend trees

namespace
{
// A direct root over a 1D node of 9, a freeform directional node of 9 and 16 direct leaves.
struct TreeBench
{
    memory::ChainedAllocator alloc;
    korvotest::FloatParameters params{{"Speed", "X", "Y", "D0", "D1", "D2", "D3"}, alloc};
    animation::BlendTreeConstant* tree = nullptr;
    animation::BlendTreeOutput* output = nullptr;
    animation::BlendTreeWorkspace* workspace = nullptr;

    TreeBench()
    {
        using korvotest::FloatParameters;
        korvotest::BlendTreeBuilder b;
        const uint32_t root = b.Direct({FloatParameters::Id("D0"), FloatParameters::Id("D1"), FloatParameters::Id("D2")}, true);
        const uint32_t one = b.Node1d(FloatParameters::Id("Speed"), {0, 1, 2, 3, 4, 5, 6, 7, 8});
        std::vector<Vector2f> ring = {{0, 0}};
        for (int i = 0; i < 8; i++)
            ring.push_back(Vector2f(std::cos(i * 0.785398f), std::sin(i * 0.785398f)));
        const uint32_t polar = b.Node2d(animation::kBlend2dFreeformDirectional, FloatParameters::Id("X"),
                                        FloatParameters::Id("Y"), ring);
        std::vector<uint32_t> ids;
        for (int i = 0; i < 16; i++)
            ids.push_back(FloatParameters::Id(i % 2 == 0 ? "D3" : "D1"));
        const uint32_t direct = b.Direct(ids, true);
        b.nodeRecipes[root].children = {one, polar, direct};
        for (uint32_t node : {one, polar, direct})
            for (int i = 0; i < (node == direct ? 16 : 9); i++)
            {
                const uint32_t leaf = b.Leaf(i);
                b.nodeRecipes[node].children.push_back(leaf);
            }
        tree = b.Build(alloc);
        output = animation::CreateBlendTreeOutput(animation::GetBlendTreeLeafCount(*tree), alloc);
        workspace = animation::CreateBlendTreeWorkspace(animation::GetBlendTreeWorkspaceCount(*tree), alloc);
        for (uint32_t i = 3; i < 7; i++)
            params.Set(i, 0.4f);
    }
};
}

void BM_BlendTreeEvaluate(benchmark::State& state)
{
    TreeBench t;
    const animation::BlendTreeInput input{t.params.constant, t.params.values};
    float phase = 0.0f;
    for (auto _ : state)
    {
        phase += 0.01f;
        t.params.Set(0, 4.0f + 4.0f * std::sin(phase));
        t.params.Set(1, std::cos(phase));
        t.params.Set(2, 0.5f * std::sin(phase));
        animation::EvaluateBlendTree(*t.tree, input, *t.output, *t.workspace, nullptr);
        benchmark::DoNotOptimize(t.output->m_LeafArray[0]);
    }
}
BENCHMARK(BM_BlendTreeEvaluate);

void BM_BlendTreeWeightLoop(benchmark::State& state)
{
    TreeBench t;
    const uint32_t leaves = animation::GetBlendTreeLeafCount(*t.tree);
    float phase = 0.0f;
    for (auto _ : state)
    {
        phase += 0.01f;
        for (uint32_t i = 0; i < leaves; i++)
        {
            t.output->m_LeafArray[i].m_Weight = phase * float(i);
            t.output->m_LeafArray[i].m_ClipIndex = int32_t(i);
        }
        benchmark::DoNotOptimize(t.output->m_LeafArray[0]);
    }
}
BENCHMARK(BM_BlendTreeWeightLoop);

// [SECTION] State machines

namespace
{
// Three layers: Move blends four clips by a 2D freeform tree in the base and two by 1D trees in
// the others; Idle plays one clip a layer. The parameters swing between the two every second.
struct MachineBench
{
    memory::ChainedAllocator alloc;
    korvotest::Parameters params{{{"X", kValueFloat}, {"Y", kValueFloat}, {"Kick", kValueTrigger}}, alloc};
    statemachine::StateMachineConstant* machine = nullptr;
    std::unique_ptr<korvotest::StateMachineRig> rig;

    static korvotest::BlendTreeBuilder Tree1d(std::vector<int32_t> clips)
    {
        korvotest::BlendTreeBuilder b;
        const uint32_t root = b.Node1d(korvotest::Parameters::Id("X"), {-1, 1});
        for (int32_t c : clips)
        {
            const uint32_t leaf = b.Leaf(c);
            b.nodeRecipes[root].children.push_back(leaf);
        }
        return b;
    }

    MachineBench()
    {
        using namespace statemachine;
        korvotest::StateMachineRecipe r;
        r.motionSets = 3;
        korvotest::StateMachineRecipe::State move;
        move.name = "Move";
        korvotest::BlendTreeBuilder base;
        const uint32_t root = base.Node2d(animation::kBlend2dFreeformCartesian, korvotest::Parameters::Id("X"),
                                          korvotest::Parameters::Id("Y"), {{0, 0}, {1, 0}, {0, 1}, {-1, 0}});
        for (int c = 0; c < 4; c++)
        {
            const uint32_t leaf = base.Leaf(c);
            base.nodeRecipes[root].children.push_back(leaf);
        }
        move.trees = {base, Tree1d({1, 2}), Tree1d({2, 3})};
        move.treeIndex = {0, 1, 2};
        korvotest::StateMachineRecipe::Transition toIdle;
        toIdle.destination = 1;
        toIdle.conditions = {{kConditionModeLess, "Y", -0.5f}};
        toIdle.interruption = kInterruptionDestination;
        move.transitions.push_back(toIdle);
        korvotest::StateMachineRecipe::State idle;
        idle.name = "Idle";
        idle.trees = {Tree1d({0}), Tree1d({3}), Tree1d({1})};
        idle.treeIndex = {0, 1, 2};
        korvotest::StateMachineRecipe::Transition toMove;
        toMove.destination = 0;
        toMove.hasExitTime = true;
        toMove.exitTime = 0.8f;
        toMove.conditions = {{kConditionModeGreater, "Y", 0.0f}};
        idle.transitions.push_back(toMove);
        r.states = {move, idle};
        korvotest::StateMachineRecipe::Transition kick;
        kick.conditions = {{kConditionModeIf, "Kick"}};
        r.anyState.push_back(kick);
        machine = r.Build(alloc);
        rig = std::make_unique<korvotest::StateMachineRig>(*machine, params, alloc);
    }

    void Parameters(int frame)
    {
        const float phase = 0.1f * float(frame);
        params.SetFloat("X", std::sin(phase));
        params.SetFloat("Y", std::cos(phase * 0.7f));
    }
};
}

void BM_StateMachineEvaluate(benchmark::State& state)
{
    MachineBench b;
    int frame = 0;
    for (auto _ : state)
    {
        b.Parameters(frame++);
        b.rig->Evaluate(kStep);
        b.params.ClearFlaggedTriggers();
        benchmark::DoNotOptimize(b.rig->memory->m_TransitionTime);
    }
}
BENCHMARK(BM_StateMachineEvaluate);

// Sets every weight the evaluation sets: the layer mixers' and each state mixer's inputs.
void BM_StateMachineMixerWeights(benchmark::State& state)
{
    MachineBench b;
    b.rig->Evaluate(kStep);
    float w = 0.0f;
    for (auto _ : state)
    {
        w += 0.001f;
        for (statemachine::AnimationPlayable* layer : b.rig->layers)
        {
            layer->SetInputWeight(0, w);
            layer->SetInputWeight(1, 1.0f - w);
            for (int side = 0; side < 2; side++)
                if (statemachine::AnimationPlayable* mixer = layer->GetInput(side))
                    for (int i = 0; i < mixer->GetInputCount(); i++)
                        mixer->SetInputWeight(i, w * float(i));
        }
        benchmark::DoNotOptimize(b.rig->layers[0]);
    }
}
BENCHMARK(BM_StateMachineMixerWeights);

// [SECTION] 100 avatars on the job system

namespace
{
struct Crowd
{
    static constexpr int kPlayers = 100;
    AvatarBench shared;
    struct Player
    {
        std::unique_ptr<korvotest::MuscleClipPlayer> a, b;
        skeleton::SkeletonPose *local = nullptr, *global = nullptr, *work = nullptr;
        animation::MotionOutput motion[3];
        human::HumanPose poses[3], out;
        float time = 0.0f;
    };
    std::vector<Player> players;

    Crowd() : players(kPlayers)
    {
        for (int i = 0; i < kPlayers; i++)
        {
            Player& p = players[i];
            p.a = std::make_unique<korvotest::MuscleClipPlayer>(*shared.clips[0], shared.alloc);
            p.b = std::make_unique<korvotest::MuscleClipPlayer>(*shared.clips[1], shared.alloc);
            p.local = skeleton::CreateSkeletonPose<math::trsX>(shared.s, shared.alloc);
            p.global = skeleton::CreateSkeletonPose<math::trsX>(shared.s, shared.alloc);
            p.work = skeleton::CreateSkeletonPose<math::trsX>(shared.s, shared.alloc);
            for (auto& m : p.motion)
                animation::MotionOutputClear(&m);
            p.time = 0.01f * i;
        }
    }

    static void Evaluate(void* userData, unsigned index)
    {
        Crowd& c = *static_cast<Crowd*>(userData);
        c.EvaluatePlayer(c.players[index]);
    }

    // Two clips blended, retargeted, solved for hand goals and a look-at, twist-corrected.
    void EvaluatePlayer(Player& p)
    {
        const human::HumanPoseMask mask = human::FullBodyMask();
        animation::ClipMuscleInput input;
        input.m_PreviousTime = p.time;
        p.time += kStep;
        input.m_Time = p.time;
        p.a->Evaluate(*shared.clips[0], input, p.motion[0], p.poses[0]);
        p.b->Evaluate(*shared.clips[1], input, p.motion[1], p.poses[1]);
        animation::MotionOutputBlendBegin(&p.motion[2], true, true);
        animation::MotionOutputBlendNode(&p.motion[2], &p.motion[0], 0.6f, true, true, mask);
        animation::MotionOutputBlendNode(&p.motion[2], &p.motion[1], 0.4f, true, true, mask);
        animation::MotionOutputBlendEnd(&p.motion[2], true, true, mask, 1.0f);
        human::HumanPoseBlendBegin(p.poses[2]);
        human::HumanPoseBlendNode(p.poses[2], p.poses[0], 0.6f);
        human::HumanPoseBlendNode(p.poses[2], p.poses[1], 0.4f);
        human::HumanPoseBlendEnd(p.poses[2], 1.0f);
        human::RetargetTo(shared.human, &p.poses[2], nullptr, math::trsX(), &p.out, p.local, p.global);
        skeleton::SkeletonPoseComputeGlobal(shared.s, p.local, p.global);
        p.out.m_LookAtPosition = math::float4(0.3f, 1.6f, 1.0f, 0.0f);
        p.out.m_LookAtWeight = math::float4(0.5f, 0.3f, 0.6f, 1.0f);
        for (int g = human::kLeftHandGoal; g <= human::kRightHandGoal; g++)
        {
            p.out.m_GoalArray[g].m_WeightT = 0.8f;
            p.out.m_GoalArray[g].m_WeightR = 0.5f;
            p.out.m_GoalArray[g].m_HintWeightT = 0.5f;
            p.out.m_GoalArray[g].m_HintT = math::float4(0.0f, 1.2f, -0.5f, 0.0f);
        }
        human::FullBodySolve(shared.human, &p.out, p.local, p.global, p.work);
        human::TwistSolve(shared.human, p.local, p.work);
    }

    void Frame()
    {
        JobFence fence;
        ScheduleJobForEachInternal(fence, &Crowd::Evaluate, this, kPlayers, nullptr);
        CompleteFenceInternal(fence);
    }
};

// The mean wall time of one frame on workers threads.
double CrowdFrameSeconds(Crowd& crowd, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; f++)
        crowd.Frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}
}

// Real time: the work runs on other threads. The counter "speedup" is a frame's time on 0 workers,
// measured first in the same run, over its time here.
void BM_AvatarPlayers100(benchmark::State& state)
{
    const int workers = int(state.range(0));
    Crowd crowd;
    CreateJobQueue("Korvo Job System", "Worker Thread", 0);
    crowd.Frame();
    const double serial = CrowdFrameSeconds(crowd, 10);
    CreateJobQueue("Korvo Job System", "Worker Thread", workers);
    crowd.Frame();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        crowd.Frame();
        frames++;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DestroyJobQueue();
    if (frames > 0 && seconds > 0.0)
        state.counters["speedup"] = serial / (seconds / frames);
}
BENCHMARK(BM_AvatarPlayers100)->ArgName("workers")->DenseRange(0, 8, 1)->UseRealTime()->Unit(benchmark::kMicrosecond);
