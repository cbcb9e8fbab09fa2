// An animation event fired into a registered script method of one script component, against a
// direct call of the same C++ method.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Animation/AnimationEventFiring.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

namespace
{
const int kEventCount = 1000;

class EventCounter : public ScriptComponentTests::VZ
{
    KORVO_SCRIPT_CLASS(EventCounter, ScriptComponentTests::VZ)
public:
    float total;
    void OnStep(float value) { total += value; }
};

void RegisterEventBenchmarkClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EventCounter>("Game", "EventCounter").Method<&EventCounter::OnStep>("OnStep");
}

// The object model and the images first: the frame loop makes a time manager.
struct InitializedWorld
{
    InitializedWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        if (!ScriptRuntime::FindImage("AnimationEventBenchmark.dll"))
            ScriptRuntime::RegisterImage("AnimationEventBenchmark.dll", &RegisterEventBenchmarkClasses);
    }
};

struct EventWorld
{
    Korvo::GameObject* go = nullptr;
    ::ViroZizuvadez* behaviour = nullptr;
    EventCounter* script = nullptr;
    EventWorld()
    {
        ResetDeviceSettingsForTests();
        go = ProduceObject<Korvo::GameObject>();
        go->AddComponentInternal(ProduceObject<Transform>());
        go->Activate();
        behaviour = static_cast<::ViroZizuvadez*>(
            AddComponent(*go, kScriptBehaviourClassID, ScriptRuntime::ClassOf<EventCounter>(), nullptr));
        script = static_cast<EventCounter*>(behaviour->GetInstance());
    }
    ~EventWorld()
    {
        DestroyObjectHighLevel(go);
        ScriptRuntime::ResetForTests();
    }
};

void BM_FireEventIntoScriptMethod(benchmark::State& state)
{
    InitializedWorld initialized;
    HeadlessFrameLoop loop;
    EventWorld world;
    AnimationEvent event;
    event.functionName = "OnStep";
    event.floatParameter = 1.0f;
    for (auto _ : state)
        for (int i = 0; i < kEventCount; ++i)
            FireEvent(event, *world.behaviour, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(world.script->total);
    state.SetItemsProcessed(state.iterations() * kEventCount);
}
BENCHMARK(BM_FireEventIntoScriptMethod)->Unit(benchmark::kMicrosecond);

void BM_DirectEventMethodCall(benchmark::State& state)
{
    InitializedWorld initialized;
    HeadlessFrameLoop loop;
    EventWorld world;
    EventCounter* script = world.script;
    for (auto _ : state)
        for (int i = 0; i < kEventCount; ++i)
        {
            benchmark::DoNotOptimize(script);
            script->OnStep(1.0f);
        }
    benchmark::DoNotOptimize(world.script->total);
    state.SetItemsProcessed(state.iterations() * kEventCount);
}
BENCHMARK(BM_DirectEventMethodCall)->Unit(benchmark::kMicrosecond);
}
