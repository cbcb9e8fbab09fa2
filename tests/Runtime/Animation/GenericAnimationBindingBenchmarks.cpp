// Bound float curves written and read through their handles, against a plain store, compare and
// load of the same fields.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
using namespace Korvo::Animation;

const int kObjectCount = 256;
const char* const kAttributes[3] = {"m_LocalPosition.x", "m_LocalPosition.y", "m_LocalScale.z"};

// Transforms with three bound fields each; the handles come from the cache.
struct BoundWorld
{
    std::vector<Korvo::GameObject*> objects;
    std::vector<BoundCurve> curves;
    std::vector<float*> fields;
    BoundWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        ResetDeviceSettingsForTests();
        InitializeGenericAnimationBindingCache();
        GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
        for (int i = 0; i < kObjectCount; ++i)
        {
            Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
            Transform* transform = ProduceObject<Transform>();
            go->AddComponentInternal(transform);
            objects.push_back(go);
            for (const char* attribute : kAttributes)
            {
                GenericBinding binding;
                cache.CreateGenericBinding("Body", 4, PPtr<Object>(), attribute, false, binding);
                BoundCurve curve;
                if (cache.BindGeneric(binding, *transform, curve) != kBindResultFloat)
                    std::abort();
                curves.push_back(curve);
                fields.push_back(static_cast<float*>(curve.targetPtr));
            }
        }
    }
    ~BoundWorld()
    {
        for (Korvo::GameObject* go : objects)
            DestroyObjectHighLevel(go);
        CleanupGenericAnimationBindingCache();
        ScriptRuntime::ResetForTests();
    }
};

void BM_BoundFloatSetGet(benchmark::State& state)
{
    BoundWorld world;
    float value = 0.0f;
    int changed = 0;
    float sum = 0.0f;
    for (auto _ : state)
    {
        value += 1.0f;
        for (const BoundCurve& curve : world.curves)
        {
            changed += SetBoundCurveFloatValue(curve, value);
            sum += GetBoundCurveFloatValue(curve);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(changed);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * int64_t(world.curves.size()));
}
BENCHMARK(BM_BoundFloatSetGet);

void BM_PlainFloatStoreLoad(benchmark::State& state)
{
    BoundWorld world;
    float value = 0.0f;
    int changed = 0;
    float sum = 0.0f;
    for (auto _ : state)
    {
        value += 1.0f;
        for (float* field : world.fields)
        {
            changed += *field != value;
            *field = value;
            sum += *field;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(changed);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * int64_t(world.fields.size()));
}
BENCHMARK(BM_PlainFloatStoreLoad);
}
