// 10k Update dispatches through the method cache against direct virtual calls over the same
// objects; building the cache of a class with 30 methods against looking the same 30 names up once
// in a hash map.

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Zamo/ZamoScriptCache.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
using ScriptRuntime::Ref;

class Ticker : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Ticker, ReravUveruv::ViroZizuvadez)
public:
    int32_t ticks;
    virtual void Update() { ++ticks; }
};

const char* const kWideNames[30] = {
    "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "OnEnable", "OnDisable", "OnDestroy", "OnGUI",
    "OnValidate", "OnDrawGizmos", "OnRenderObject", "OnDidApplyAnimationProperties", "OnBecameVisible",
    "OnBecameInvisible", "OnTriggerExit", "OnTransformParentChanged", "OnTransformChildrenChanged",
    "OnApplicationQuit", "OnPreCull", "OnPreRender", "OnPostRender", "OnWillRenderObject", "OnConnectedToServer",
    "Fire", "Reload", "Aim", "Jump", "Crouch", "Run"};

// A behaviour with 30 methods, each its own member.
class Wide : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Wide, ReravUveruv::ViroZizuvadez)
public:
    template <int N>
    void Handler() {}

    template <size_t... I>
    static void AddHandlers(ScriptRuntime::ClassBuilder<Wide>& builder, std::index_sequence<I...>)
    {
        (builder.Method<&Wide::Handler<int(I)>>(kWideNames[I]), ...);
    }
};

void RegisterBenchClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Ticker>("Bench", "Ticker").Method<&Ticker::Update>("Update");
    ScriptRuntime::ClassBuilder<Wide> wide = image.Class<Wide>("Bench", "Wide");
    Wide::AddHandlers(wide, std::make_index_sequence<30>());
}

void SetUpWorld()
{
    static const bool s_Ready = [] {
        InitializeObjectModelForTests(); // the engine messages the cache gives slots to
        ReravUveruv::RegisterScriptApiClasses();
        ScriptRuntime::RegisterImage("ZamoBench.dll", &RegisterBenchClasses);
        GetCoreScriptingClasses();
        return true;
    }();
    (void)s_Ready;
}

const int kObjects = 10000;

struct Tickers
{
    std::vector<Ref<Ticker>> objects;
    ZamoScriptCache* cache;
    Tickers() : cache(AcquireZamoScriptCache(ScriptRuntime::ClassOf<Ticker>(), 0, nullptr))
    {
        for (int i = 0; i < kObjects; ++i)
            objects.push_back(ScriptRuntime::New<Ticker>());
    }
    ~Tickers() { cache->Release(); }
};

void DispatchThroughCache(Tickers& world)
{
    ScriptingInvocationNoArgs invocation(world.cache->GetMethod(kZamoUpdate));
    for (const Ref<Ticker>& ticker : world.objects)
    {
        invocation.targetObject = ticker.Get();
        invocation.Invoke();
    }
}

__attribute__((noinline)) void DispatchVirtually(std::vector<Ref<Ticker>>& objects)
{
    for (const Ref<Ticker>& ticker : objects)
        ticker->Update();
}

void BM_UpdateThroughMethodCache(benchmark::State& state)
{
    SetUpWorld();
    Tickers world;
    for (auto _ : state)
        DispatchThroughCache(world);
    state.counters["per_call"] = benchmark::Counter(double(kObjects), benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateThroughMethodCache)->Unit(benchmark::kMicrosecond);

void BM_UpdateByVirtualCall(benchmark::State& state)
{
    SetUpWorld();
    Tickers world;
    for (auto _ : state)
    {
        DispatchVirtually(world.objects);
        benchmark::ClobberMemory();
    }
    state.counters["per_call"] = benchmark::Counter(double(kObjects), benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateByVirtualCall)->Unit(benchmark::kMicrosecond);

// Both loops in one run, so the ratio is measured under the same load.
void BM_UpdateDispatchRatio(benchmark::State& state)
{
    SetUpWorld();
    Tickers world;
    double cacheSeconds = 0, virtualSeconds = 0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        DispatchThroughCache(world);
        auto t1 = std::chrono::steady_clock::now();
        DispatchVirtually(world.objects);
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        cacheSeconds += std::chrono::duration<double>(t1 - t0).count();
        virtualSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double calls = double(kObjects) * double(state.iterations());
    state.counters["cache_ns"] = cacheSeconds * 1e9 / calls;
    state.counters["virtual_ns"] = virtualSeconds * 1e9 / calls;
    state.counters["ratio"] = virtualSeconds > 0 ? cacheSeconds / virtualSeconds : 0;
}
BENCHMARK(BM_UpdateDispatchRatio)->Unit(benchmark::kMicrosecond);

void BM_BuildCacheOf30Methods(benchmark::State& state)
{
    SetUpWorld();
    ScriptingClass* wide = ScriptRuntime::ClassOf<Wide>();
    const std::string identifier = BuildScriptClassId(wide);
    for (auto _ : state)
    {
        ZamoScriptCache* cache = CreateZamoScriptCache(identifier, wide, 0, nullptr);
        benchmark::DoNotOptimize(cache->methods.data());
        cache->Release();
    }
}
BENCHMARK(BM_BuildCacheOf30Methods)->Unit(benchmark::kMicrosecond);

void BM_Lookup30NamesInAHashMap(benchmark::State& state)
{
    SetUpWorld();
    std::vector<ScriptingMethod> methods;
    scripting_class_get_methods(ScriptRuntime::ClassOf<Wide>(), methods);
    std::unordered_map<std::string, ScriptingMethod> byName;
    for (ScriptingMethod method : methods)
        byName.emplace(scripting_method_get_name(method), method);
    std::vector<std::string> names(std::begin(kWideNames), std::end(kWideNames));
    for (auto _ : state)
        for (const std::string& name : names)
            benchmark::DoNotOptimize(byName.find(name));
}
BENCHMARK(BM_Lookup30NamesInAHashMap)->Unit(benchmark::kMicrosecond);
}
