// One frame of the animator controller playable on the two-layer fixture (an override layer and an
// additive layer, each playing one clip of 20 float curves): the state machines' update plus the
// graph's evaluation, against evaluating the same two clips through clip playables under a layer
// mixer directly. Also a mixer of 2, 8 and 32 inputs of 100 float values (a ns_per_value counter per
// output value), against a bare weighted-sum loop over the same values.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/AnimatorClips.h"
#include "tests/Shared/ArkimoController.h"
#include "tests/Shared/TestAnimatorController.h"

#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr uint32_t kFloats = 20;

const bool s_Classes = [] {
    ScriptComponentTests::ScriptComponentExtraClasses() = +[] {
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_RuntimeAnimatorController();
        RegisterClass_TestController();
    };
    return true;
}();

struct TwoLayerWorld
{
    arkimo::memory::ChainedAllocator alloc;
    arkimo::memory::ArkimoAllocator playableAlloc{kMemAnimation};
    korvotest::Parameters params{{{"Speed", arkimo::kValueFloat}}, alloc};
    korvotest::EngineClipSet set{{1.0f, 1.0f}};
    std::vector<AnimationClip*> clips;
    std::vector<int16_t> curves;
    arkimo::animation::ClipBindings bindings;
    std::vector<AnimationClipBindingRecord> records;
    korvotest::FloatEvaluation evaluation{kFloats};
    TestController* controller = nullptr;

    TwoLayerWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        for (int c = 0; c < 2; c++)
        {
            AnimationClip* clip = ProduceObject<AnimationClip>();
            korvotest::AnimatorClipRecipe recipe;
            for (uint32_t i = 0; i < kFloats; i++)
                recipe.dense.push_back(float(c * 100 + i));
            korvotest::FillAnimatorClip(*clip, recipe);
            clips.push_back(clip);
            set.assets.emplace_back(clip);
        }
        for (uint32_t i = 0; i < kFloats; i++)
            curves.push_back(int16_t(i));
        bindings.floatCurveIndices = curves.data();
        for (AnimationClip* clip : clips)
            records.push_back({clip, kFloats, &bindings});
        evaluation.constant.m_ClipBindings = records.data();
        evaluation.constant.m_ClipBindingCount = uint32_t(records.size());
        evaluation.constant.m_UseBoundCurveCount = true;

        korvotest::StateMachineRecipe base, additive;
        base.AddState("Idle", 0);
        additive.AddState("Pose", 1);
        controller = ProduceObject<TestController>();
        controller->constant = korvotest::BuildController({base, additive}, params, {1.0f, 0.5f}, alloc);
        auto& layer = const_cast<arkimo::animation::LayerConstant&>(*controller->constant->m_LayerArray[1]);
        layer.m_LayerBlendingMode = arkimo::animation::kLayerBlendingModeAdditive;
        controller->bindings.animationSet = &set;
    }
};

TwoLayerWorld& World()
{
    static TwoLayerWorld s_World;
    return s_World;
}

void BM_ControllerPlayableFrameTwoLayers(benchmark::State& state)
{
    TwoLayerWorld& world = World();
    auto* playable = AnimationPlayable::Create<AnimatorControllerPlayable>(world.playableAlloc);
    playable->SetAnimatorController(world.controller);
    FrameData frame;
    float sink = 0.0f;
    for (auto _ : state)
    {
        frame.m_LastTime = frame.m_Time;
        frame.m_Time += 1.0 / 60.0;
        ++frame.m_UpdateId;
        playable->PrepareFrame(frame, nullptr);
        sink += world.evaluation.Evaluate(*playable);
    }
    benchmark::DoNotOptimize(sink);
    playable->DeallocateResourcesRecursive();
    playable->DestroyRecursive(world.playableAlloc);
}
BENCHMARK(BM_ControllerPlayableFrameTwoLayers)->Unit(benchmark::kMicrosecond);

// The same two clips as clip playables under an override and an additive layer.
void BM_ClipPlayablesFrameTwoLayers(benchmark::State& state)
{
    TwoLayerWorld& world = World();
    auto* mixer = AnimationPlayable::Create<AnimationLayerMixerPlayable>(world.playableAlloc);
    for (AnimationClip* clip : world.clips)
    {
        auto* player = AnimationPlayable::Create<AnimationClipPlayable>(world.playableAlloc);
        player->SetClip(clip);
        AnimationPlayable::ConnectNoTopologyChange(player, mixer, 0, -1);
    }
    mixer->SetInputWeight(1, 0.5f);
    mixer->GetParameters(1)->m_Additive = true;
    FrameData frame;
    float sink = 0.0f;
    for (auto _ : state)
    {
        frame.m_LastTime = frame.m_Time;
        frame.m_Time += 1.0 / 60.0;
        ++frame.m_UpdateId;
        for (int i = 0; i < mixer->GetInputCount(); i++)
            mixer->GetInput(i)->PrepareFrame(frame, mixer);
        sink += world.evaluation.Evaluate(*mixer);
    }
    benchmark::DoNotOptimize(sink);
    mixer->DeallocateResourcesRecursive();
    mixer->DestroyRecursive(world.playableAlloc);
}
BENCHMARK(BM_ClipPlayablesFrameTwoLayers)->Unit(benchmark::kMicrosecond);
constexpr uint32_t kMixerValues = 100;

float InputValue(int input, uint32_t value)
{
    return float(input) + 0.01f * float(value);
}

void MixerArguments(benchmark::internal::Benchmark* b)
{
    b->Arg(2)->Arg(8)->Arg(32);
}

// Each input a pose playable holding 100 float values, every weight 1/N.
void BM_MixerEvaluateFloats(benchmark::State& state)
{
    const int inputs = int(state.range(0));
    arkimo::memory::ArkimoAllocator alloc{kMemAnimation};
    korvotest::FloatEvaluation evaluation{kMixerValues};
    auto* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(alloc);
    std::vector<AnimationPosePlayable*> poses;
    for (int i = 0; i < inputs; i++)
    {
        auto* pose = AnimationPlayable::Create<AnimationPosePlayable>(alloc);
        AnimationPlayable::ConnectNoTopologyChange(pose, mixer, 0, -1);
        mixer->SetInputWeight(i, 1.0f / float(inputs));
        poses.push_back(pose);
    }
    mixer->AnimationPlayableAllocateRecursive(&evaluation.constant);
    arkimo::animation::AnimationNodeState& captured = *evaluation.state;
    arkimo::SetValueMask(captured.m_Mask, true);
    for (int i = 0; i < inputs; i++)
    {
        for (uint32_t v = 0; v < kMixerValues; v++)
            captured.m_Values->m_FloatValues[v] = InputValue(i, v);
        poses[size_t(i)]->SetMustCapturePose(true);
        poses[size_t(i)]->PreProcessAnimation(&evaluation.constant, &captured);
    }
    const float expected = float(inputs - 1) * 0.5f;
    if (evaluation.Evaluate(*mixer) != expected)
        state.SkipWithError("the mixer's blend is not the weighted sum");
    float sink = 0.0f;
    for (auto _ : state)
        sink += evaluation.Evaluate(*mixer);
    benchmark::DoNotOptimize(sink);
    state.counters["ns_per_value"] = benchmark::Counter(double(state.iterations()) * kMixerValues,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    mixer->DeallocateResourcesRecursive();
    mixer->DestroyRecursive(alloc);
}
BENCHMARK(BM_MixerEvaluateFloats)->Apply(MixerArguments);

// The same inputs summed by weight into one array of 100 floats.
void BM_BareWeightedSum(benchmark::State& state)
{
    const int inputs = int(state.range(0));
    std::vector<std::vector<float>> values{size_t(inputs), std::vector<float>(kMixerValues)};
    std::vector<float> weights(size_t(inputs), 1.0f / float(inputs));
    for (int i = 0; i < inputs; i++)
        for (uint32_t v = 0; v < kMixerValues; v++)
            values[size_t(i)][v] = InputValue(i, v);
    std::vector<float> out(kMixerValues);
    float sink = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(values.data());
        std::fill(out.begin(), out.end(), 0.0f);
        for (int i = 0; i < inputs; i++)
        {
            const float w = weights[size_t(i)];
            const float* in = values[size_t(i)].data();
            for (uint32_t v = 0; v < kMixerValues; v++)
                out[v] += w * in[v];
        }
        benchmark::ClobberMemory();
        sink += out[0];
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ns_per_value"] = benchmark::Counter(double(state.iterations()) * kMixerValues,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareWeightedSum)->Apply(MixerArguments);
}
