// 10k coroutines yielding null: one frame resumes each once, against a bare loop of 10k calls; and
// 10k Invoke requests scheduled and run, against 10k plain delayed calls.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Zamo/ZamoInvoke.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

namespace CoroutineBenchmarks
{
using ScriptComponentTests::Ticker;
const int kCount = 10000;

// The object model first: the frame loop makes a time manager.
struct InitializedWorld
{
    InitializedWorld() { ScriptComponentTests::InitializeScriptComponentWorld(); }
};

struct OneBehaviour
{
    Korvo::GameObject* go = nullptr;
    ::ViroZizuvadez* behaviour = nullptr;
    OneBehaviour()
    {
        ResetDeviceSettingsForTests();
        go = ProduceObject<Korvo::GameObject>();
        go->AddComponentInternal(ProduceObject<Transform>());
        go->Activate();
        behaviour = static_cast<::ViroZizuvadez*>(
            AddComponent(*go, kScriptBehaviourClassID, ScriptRuntime::ClassOf<Ticker>(), nullptr));
    }
    ~OneBehaviour()
    {
        DestroyObjectHighLevel(go);
        ScriptRuntime::ResetForTests();
    }
};

KORVO_COROUTINE ReravUveruv::IEnumeratorRef Spin(int32_t* counter)
{
    while (true)
    {
        ++*counter;
        co_yield nullptr;
    }
}

__attribute__((noinline)) void Bump(int32_t* counter)
{
    ++*counter;
    benchmark::ClobberMemory();
}

void BM_ResumeCoroutinesYieldingNull(benchmark::State& state)
{
    InitializedWorld initialized;
    HeadlessFrameLoop loop;
    OneBehaviour world;
    int32_t counter = 0;
    for (int i = 0; i < kCount; ++i)
    {
        ReravUveruv::IEnumeratorRef enumerator = Spin(&counter);
        world.behaviour->CreateCoroutine(enumerator.Get(), ScriptingMethod::Null);
    }
    loop.Frame();
    for (auto _ : state)
        loop.Frame();
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kCount);
    world.behaviour->StopAllCoroutines();
}
BENCHMARK(BM_ResumeCoroutinesYieldingNull)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state)
{
    InitializedWorld initialized;
    HeadlessFrameLoop loop;
    OneBehaviour world;
    for (auto _ : state)
        loop.Frame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_BareLoopOfCalls(benchmark::State& state)
{
    int32_t counter = 0;
    for (auto _ : state)
        for (int i = 0; i < kCount; ++i)
            Bump(&counter);
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BareLoopOfCalls)->Unit(benchmark::kMicrosecond);

void BM_InvokeScheduleAndRun(benchmark::State& state)
{
    InitializedWorld initialized;
    HeadlessFrameLoop loop;
    OneBehaviour world;
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            InvokeDelayed(*world.behaviour, "Update", 0.0f, 0.0f);
        loop.Frame();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_InvokeScheduleAndRun)->Unit(benchmark::kMicrosecond);

void PlainDelayedCall(Object*, void* counter)
{
    Bump(static_cast<int32_t*>(counter));
}

void BM_PlainDelayedCallsScheduleAndRun(benchmark::State& state)
{
    InitializedWorld initialized;
    HeadlessFrameLoop loop;
    OneBehaviour world;
    int32_t counter = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            loop.delayedCalls->CallDelayed(&PlainDelayedCall, PPtr<Object>(world.behaviour), 0.0f, &counter, 0.0f,
                                           nullptr, DelayedCallManager::kCallInFixedStep | DelayedCallManager::kCallInFrame);
        loop.Frame();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainDelayedCallsScheduleAndRun)->Unit(benchmark::kMicrosecond);
}
