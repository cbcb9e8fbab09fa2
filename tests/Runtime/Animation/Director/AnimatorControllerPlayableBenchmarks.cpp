// One frame of the animator controller playable on the two-layer fixture (an override layer and an
// additive layer, each playing one clip of 20 float curves): the state machines' update plus the
// graph's evaluation, against evaluating the same two clips through clip playables under a layer
// mixer directly.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/AnimatorClips.h"
#include "tests/Shared/ArkimoController.h"
#include "tests/Shared/TestAnimatorController.h"

#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <benchmark/benchmark.h>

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
}
