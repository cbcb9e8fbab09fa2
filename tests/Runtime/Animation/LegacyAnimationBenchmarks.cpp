// Legacy animation sampling: 100 components of 30 bones each (position, rotation and scale curves)
// updated by one AnimationManager::Update per iteration, writes and transform notices included,
// against a bare Hermite loop over precomputed segments and the float curve's clamped evaluation.
// items_per_second counts curve components sampled (float 1, vector 3, quaternion 4).

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int kComponents = 100;
constexpr int kBones = 30;
constexpr int kComponentsPerBone = 3 + 4 + 3;
constexpr double kStep = 1.0 / 60.0;

const bool s_Classes = [] {
    ScriptComponentTests::ScriptComponentExtraClasses() = +[] {
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_Animation();
    };
    return true;
}();

// Position, rotation and scale curves on Bone0 .. Bone<bones - 1>; positions only when asked.
AnimationClip* MakeClip(const std::string& name, float phase, int wrapMode = kWrapLoop, int bones = kBones,
                        bool positionsOnly = false)
{
    AnimationClip* clip = ProduceObject<AnimationClip>();
    clip->SetName(name.c_str());
    clip->SetLegacy(true);
    clip->SetWrapMode(wrapMode);
    for (int b = 0; b < bones; ++b)
    {
        const std::string path = "Bone" + std::to_string(b);
        Vector3Curve position, scale;
        QuaternionCurve rotation;
        position.path = scale.path = rotation.path = path;
        for (int k = 0; k < 4; ++k)
        {
            const float t = float(k) / 3.0f;
            const float a = phase + float(b) * 0.1f + float(k);
            position.curve.AddKey(AnimationCurveVec3::Keyframe(t, Vector3f(std::sin(a), std::cos(a), a * 0.1f)));
            scale.curve.AddKey(AnimationCurveVec3::Keyframe(t, Vector3f(1.0f + 0.1f * std::sin(a), 1.0f, 1.0f)));
            rotation.curve.AddKey(AnimationCurveQuat::Keyframe(t, Quaternionf(0, std::sin(a * 0.5f), 0, std::cos(a * 0.5f))));
        }
        clip->GetPositionCurves().push_back(position);
        if (positionsOnly)
            continue;
        clip->GetRotationCurves().push_back(rotation);
        clip->GetScaleCurves().push_back(scale);
    }
    clip->ClipWasModified();
    return clip;
}

Korvo::GameObject* NewObject(const char* name)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    go->AddComponentInternal(ProduceObject<Transform>());
    go->Activate();
    return go;
}

// A root with Bone0 .. Bone<bones - 1> below it and an animation holding the clips, not playing.
Animation* NewAnimatedHierarchy(int bones, const std::vector<AnimationClip*>& clips, Korvo::GameObject*& root)
{
    root = NewObject("Root");
    for (int b = 0; b < bones; ++b)
        NewObject(("Bone" + std::to_string(b)).c_str())->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    Animation* animation = ProduceObject<Animation>();
    root->AddComponentInternal(animation);
    Animation::Animations list;
    for (AnimationClip* clip : clips)
        list.push_back(PPtr<AnimationClip>(clip));
    animation->SetClips(list);
    animation->SetPlayAutomatically(false);
    animation->AwakeFromLoad(kDefaultAwakeFromLoad);
    return animation;
}

// Every state enabled at an equal weight: all contribute (33 take the generic path).
void EnableAllStates(Animation& animation, float weight)
{
    for (int s = 0; s < animation.GetStateCount(); ++s)
    {
        AnimationState* state = animation.GetStateAtIndex(s);
        state->SetEnabled(true);
        state->SetWeight(weight);
    }
}

enum class Variant
{
    kOneState,
    kCrossFade,
    kGeneric33,
    kAdditive,
};

// The components, their clips shared between them, and the frame loop's clock.
struct SampledWorld
{
    HeadlessFrameLoop* loop = nullptr;
    std::vector<AnimationClip*> clips;
    std::vector<Korvo::GameObject*> roots;
    std::vector<Animation*> animations;
    int contributingStates = 1;

    explicit SampledWorld(Variant variant)
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        loop = new HeadlessFrameLoop(kStep);
        Animation::InitializeClass();
        loop->Frames(2);
        const int clipCount = variant == Variant::kGeneric33 ? 33 : (variant == Variant::kOneState ? 1 : 2);
        for (int c = 0; c < clipCount; ++c)
            clips.push_back(MakeClip("Clip" + std::to_string(100 + c), float(c) * 0.3f));
        contributingStates = clipCount;
        for (int i = 0; i < kComponents; ++i)
        {
            Korvo::GameObject* root = nullptr;
            Animation* animation = NewAnimatedHierarchy(kBones, clips, root);
            roots.push_back(root);
            switch (variant)
            {
                case Variant::kOneState: animation->Play("Clip100"); break;
                case Variant::kCrossFade:
                    animation->Play("Clip100");
                    animation->CrossFade("Clip101", 1.0e6f, kStopSameLayer);
                    break;
                case Variant::kGeneric33: EnableAllStates(*animation, 0.03f); break;
                case Variant::kAdditive:
                    animation->Play("Clip100");
                    animation->GetState("Clip101")->SetBlendMode(AnimationState::kAdditive);
                    animation->GetState("Clip101")->SetEnabled(true);
                    animation->GetState("Clip101")->SetWeight(0.5f);
                    break;
            }
            animations.push_back(animation);
        }
        Step();
    }
    ~SampledWorld()
    {
        // A root takes its bones with it.
        for (Korvo::GameObject* go : roots)
            DestroyObjectHighLevel(go);
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
        delete loop;
        ScriptRuntime::ResetForTests();
    }
    // The clock and time manager advance one frame; then one animation update.
    void Step()
    {
        loop->clock.Advance(kStep);
        loop->time->Update();
        GetAnimationManager().Update();
    }
};

void RunSampled(benchmark::State& state, Variant variant)
{
    SampledWorld world(variant);
    for (auto _ : state)
    {
        world.Step();
        benchmark::ClobberMemory();
    }
    const int64_t perUpdate = int64_t(kComponents) * kBones * kComponentsPerBone * world.contributingStates;
    state.SetItemsProcessed(state.iterations() * perUpdate);
    state.counters["components_per_ms"] =
        benchmark::Counter(double(state.iterations()) * kComponents / 1000.0, benchmark::Counter::kIsRate);
}

void BM_LegacySampleOneState(benchmark::State& state) { RunSampled(state, Variant::kOneState); }
void BM_LegacySampleCrossFade(benchmark::State& state) { RunSampled(state, Variant::kCrossFade); }
void BM_LegacySampleGeneric33(benchmark::State& state) { RunSampled(state, Variant::kGeneric33); }
void BM_LegacySampleAdditive(benchmark::State& state) { RunSampled(state, Variant::kAdditive); }
BENCHMARK(BM_LegacySampleOneState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LegacySampleCrossFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LegacySampleGeneric33)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LegacySampleAdditive)->Unit(benchmark::kMicrosecond);

// B0: a bare cubic Hermite over 10,000 precomputed segments, one component each.
void BM_BareHermiteSegments(benchmark::State& state)
{
    struct Segment
    {
        float t0, dt, p0, m0, p1, m1;
    };
    std::vector<Segment> segments(10000);
    for (size_t i = 0; i < segments.size(); ++i)
        segments[i] = {0.0f, 1.0f, std::sin(float(i)), 0.5f, std::cos(float(i)), -0.25f};
    std::vector<float> out(segments.size());
    float t = 0.0f;
    for (auto _ : state)
    {
        t = t >= 1.0f ? 0.0f : t + 0.01f;
        for (size_t i = 0; i < segments.size(); ++i)
        {
            const Segment& s = segments[i];
            const float u = (t - s.t0) / s.dt, u2 = u * u, u3 = u2 * u;
            out[i] = (2 * u3 - 3 * u2 + 1) * s.p0 + (u3 - 2 * u2 + u) * s.dt * s.m0 + (-2 * u3 + 3 * u2) * s.p1 +
                     (u3 - u2) * s.dt * s.m1;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
    state.SetItemsProcessed(state.iterations() * int64_t(segments.size()));
}
BENCHMARK(BM_BareHermiteSegments)->Unit(benchmark::kMicrosecond);

// B1: the float curve's clamped evaluation at advancing times.
void BM_FloatCurveEvaluateClamp(benchmark::State& state)
{
    std::vector<AnimationCurve> curves(1000);
    for (size_t i = 0; i < curves.size(); ++i)
        for (int k = 0; k < 4; ++k)
            curves[i].AddKey(AnimationCurve::Keyframe(float(k) / 3.0f, std::sin(float(i + k))));
    float t = 0.0f, sum = 0.0f;
    for (auto _ : state)
    {
        t = t >= 1.0f ? 0.0f : t + 0.01f;
        for (const AnimationCurve& curve : curves)
            sum += curve.EvaluateClamp(t);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * int64_t(curves.size()));
}
BENCHMARK(BM_FloatCurveEvaluateClamp)->Unit(benchmark::kMicrosecond);

// [SECTION] Binding and per-slot sampling
constexpr int kRebindBones = 60;
constexpr int kRebindClips = 5;
constexpr int kSlots = 30;

// One component over a hierarchy and its clips, torn down with the world.
struct HierarchyWorld
{
    HeadlessFrameLoop* loop = nullptr;
    std::vector<AnimationClip*> clips;
    Korvo::GameObject* root = nullptr;
    Animation* animation = nullptr;

    HierarchyWorld(int bones, int clipCount, bool positionsOnly)
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        loop = new HeadlessFrameLoop(kStep);
        Animation::InitializeClass();
        for (int c = 0; c < clipCount; ++c)
            clips.push_back(MakeClip("Clip" + std::to_string(100 + c), float(c) * 0.3f, kWrapLoop, bones, positionsOnly));
        animation = NewAnimatedHierarchy(bones, clips, root);
        animation->BuildAnimationStates();
    }
    ~HierarchyWorld()
    {
        DestroyObjectHighLevel(root);
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
        delete loop;
        ScriptRuntime::ResetForTests();
    }
};

// Binding every curve of 5 clips (position, rotation and scale on 60 bones each) to the hierarchy.
void BM_LegacyRebuildStateForEverything(benchmark::State& state)
{
    HierarchyWorld world(kRebindBones, kRebindClips, false);
    for (auto _ : state)
    {
        world.animation->RebuildStateForEverything();
        benchmark::ClobberMemory();
    }
    state.counters["slots"] = double(world.animation->GetBoundCurves().size());
}
BENCHMARK(BM_LegacyRebuildStateForEverything)->Unit(benchmark::kMicrosecond);

// One sample of 30 position slots by every state of the component (2: the optimized path; 33: the
// generic path), at a new time each iteration; time_per_slot is the sample's time over the slots.
void RunSlotSample(benchmark::State& state, int states)
{
    HierarchyWorld world(kSlots, states, true);
    EnableAllStates(*world.animation, 1.0f / float(states));
    float t = 0.0f;
    for (auto _ : state)
    {
        t = t >= 1.0f ? 0.0f : t + 0.01f;
        for (int s = 0; s < states; ++s)
            world.animation->GetStateAtIndex(s)->SetTime(t);
        world.animation->Sample();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSlots) * 3 * states);
    state.counters["time_per_slot"] =
        benchmark::Counter(double(state.iterations()) * kSlots, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_LegacySampleSlotsTwoStates(benchmark::State& state) { RunSlotSample(state, 2); }
void BM_LegacySampleSlotsGeneric33(benchmark::State& state) { RunSlotSample(state, 33); }
BENCHMARK(BM_LegacySampleSlotsTwoStates)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LegacySampleSlotsGeneric33)->Unit(benchmark::kNanosecond);

// The plain side: the same curves evaluated at the same times, weighted and stored per slot.
void RunBareSlotLoop(benchmark::State& state, int states)
{
    ScriptComponentTests::InitializeScriptComponentWorld();
    std::vector<AnimationClip*> clips;
    for (int c = 0; c < states; ++c)
        clips.push_back(MakeClip("Bare" + std::to_string(c), float(c) * 0.3f, kWrapLoop, kSlots, true));
    std::vector<Vector3f> out(kSlots);
    const float weight = 1.0f / float(states);
    float t = 0.0f;
    for (auto _ : state)
    {
        t = t >= 1.0f ? 0.0f : t + 0.01f;
        for (int slot = 0; slot < kSlots; ++slot)
        {
            Vector3f sum(0, 0, 0);
            for (AnimationClip* clip : clips)
                sum += clip->GetPositionCurves()[size_t(slot)].curve.Evaluate(t) * weight;
            out[size_t(slot)] = sum;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
    for (AnimationClip* clip : clips)
        DestroySingleObject(clip);
    state.SetItemsProcessed(state.iterations() * int64_t(kSlots) * 3 * states);
    state.counters["time_per_slot"] =
        benchmark::Counter(double(state.iterations()) * kSlots, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_BareSlotLoopTwoStates(benchmark::State& state) { RunBareSlotLoop(state, 2); }
void BM_BareSlotLoop33(benchmark::State& state) { RunBareSlotLoop(state, 33); }
BENCHMARK(BM_BareSlotLoopTwoStates)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BareSlotLoop33)->Unit(benchmark::kNanosecond);
}
