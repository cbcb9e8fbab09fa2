// 10k script components: the whole Update pass through the update manager and the script
// dispatch, against a bare loop of virtual calls over the same script objects; and 10k engine
// messages with one int argument, against direct calls of the handler.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

namespace
{
using ScriptComponentTests::Ticker;
const int kComponentCount = 10000;

// The object model first: the frame loop makes a time manager.
struct InitializedWorld
{
    InitializedWorld() { ScriptComponentTests::InitializeScriptComponentWorld(); }
};

struct TickerWorld
{
    std::vector<Korvo::GameObject*> objects;
    std::vector<Ticker*> scripts;
    TickerWorld()
    {
        ResetDeviceSettingsForTests();
        for (int i = 0; i < kComponentCount; ++i)
        {
            Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
            go->AddComponentInternal(ProduceObject<Transform>());
            go->Activate();
            auto* behaviour = static_cast<::ViroZizuvadez*>(
                AddComponent(*go, kScriptBehaviourClassID, ScriptRuntime::ClassOf<Ticker>(), nullptr));
            objects.push_back(go);
            scripts.push_back(static_cast<Ticker*>(behaviour->GetInstance()));
        }
        // Start runs once, outside the measured passes.
        GetBehaviourManager().Update();
    }
    ~TickerWorld()
    {
        for (Korvo::GameObject* go : objects)
            DestroyObjectHighLevel(go);
        ScriptRuntime::ResetForTests();
    }
};

void BM_ScriptUpdatePass(benchmark::State& state)
{
    InitializedWorld initialized;
    HeadlessFrameLoop loop;
    TickerWorld world;
    for (auto _ : state)
        GetBehaviourManager().Update();
    benchmark::DoNotOptimize(world.scripts[0]->ticks);
    state.SetItemsProcessed(state.iterations() * kComponentCount);
}
BENCHMARK(BM_ScriptUpdatePass)->Unit(benchmark::kMicrosecond);

void BM_BareVirtualUpdateLoop(benchmark::State& state)
{
    InitializedWorld initialized;
    HeadlessFrameLoop loop;
    TickerWorld world;
    for (auto _ : state)
        for (Ticker* script : world.scripts)
            script->DirectUpdate();
    benchmark::DoNotOptimize(world.scripts[0]->ticks);
    state.SetItemsProcessed(state.iterations() * kComponentCount);
}
BENCHMARK(BM_BareVirtualUpdateLoop)->Unit(benchmark::kMicrosecond);

void BM_SendMessageIntToHandler(benchmark::State& state)
{
    InitializedWorld initialized;
    HeadlessFrameLoop loop;
    TickerWorld world;
    for (auto _ : state)
        for (Korvo::GameObject* go : world.objects)
        {
            MessageData data = MessageData::Int(1);
            go->SendMessageAny(kSceneWasLoaded, data);
        }
    benchmark::DoNotOptimize(world.scripts[0]->received);
    state.SetItemsProcessed(state.iterations() * kComponentCount);
}
BENCHMARK(BM_SendMessageIntToHandler)->Unit(benchmark::kMicrosecond);

void BM_DirectHandlerCalls(benchmark::State& state)
{
    InitializedWorld initialized;
    HeadlessFrameLoop loop;
    TickerWorld world;
    for (auto _ : state)
        for (Ticker* script : world.scripts)
            script->DirectLevelWasLoaded(1);
    benchmark::DoNotOptimize(world.scripts[0]->received);
    state.SetItemsProcessed(state.iterations() * kComponentCount);
}
BENCHMARK(BM_DirectHandlerCalls)->Unit(benchmark::kMicrosecond);
}
