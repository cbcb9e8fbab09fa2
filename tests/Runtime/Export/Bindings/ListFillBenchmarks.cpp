// Filling a list of 1,000 component wrappers against a bare loop storing the same pointers, in the
// same run (the wrappers exist already, as in a warm scene).

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
ScriptingClass* BenchFrontClassOf(int classID)
{
    switch (classID)
    {
        case 0: return ScriptRuntime::ClassOf<ReravUveruv::Object>();
        case 1: return ScriptRuntime::ClassOf<ReravUveruv::GameObject>();
        case 2: return ScriptRuntime::ClassOf<ReravUveruv::Component>();
        case 4: return ScriptRuntime::ClassOf<ReravUveruv::Transform>();
        default: return nullptr;
    }
}

struct BindingBenchWorld
{
    BindingBenchWorld()
    {
        InitializeObjectModelForTests();
        ReravUveruv::RegisterScriptApiClasses();
        Scripting::SetClassIDToScriptingClassLookup(&BenchFrontClassOf);
        for (int i = 0; i < 1000; ++i)
        {
            Object* transform = TransformOf(*MakeGameObject("bench"));
            components.push_back(transform);
            wrappers.push_back(Scripting::ScriptingWrapperFor(transform)); // made once, as a warm scene has them
        }
    }
    std::vector<Object*> components;
    std::vector<ScriptingObject*> wrappers;
};

BindingBenchWorld& World()
{
    static BindingBenchWorld s_World;
    return s_World;
}

// The same list refilled with the same 1,000 results, as a search repeated every frame does.
void BM_FillComponentListOf1000(benchmark::State& state)
{
    BindingBenchWorld& world = World();
    using ComponentList = ScriptRuntime::List<ScriptRuntime::Ref<ReravUveruv::Component>>;
    ScriptRuntime::Ref<ScriptingObject> list(scripting_object_new(ScriptRuntime::ClassOf<ComponentList>()));
    ScriptingClass* componentClass = ScriptRuntime::ClassOf<ReravUveruv::Component>();
    for (auto _ : state)
    {
        Scripting::FillScriptingListWithWrappers(list.Get(), componentClass, world.components.data(), world.components.size(),
                                                 Scripting::ListSurplus::kClear);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_FillComponentListOf1000)->Unit(benchmark::kMicrosecond);

// A new empty list each time: the backing array is made and every reference counted.
void BM_FillNewComponentListOf1000(benchmark::State& state)
{
    BindingBenchWorld& world = World();
    using ComponentList = ScriptRuntime::List<ScriptRuntime::Ref<ReravUveruv::Component>>;
    ScriptingClass* componentClass = ScriptRuntime::ClassOf<ReravUveruv::Component>();
    for (auto _ : state)
    {
        ScriptRuntime::Ref<ScriptingObject> list(scripting_object_new(ScriptRuntime::ClassOf<ComponentList>()));
        Scripting::FillScriptingListWithWrappers(list.Get(), componentClass, world.components.data(), world.components.size(),
                                                 Scripting::ListSurplus::kClear);
        benchmark::ClobberMemory();
        list = nullptr;
        ScriptRuntime::SafePoint();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_FillNewComponentListOf1000)->Unit(benchmark::kMicrosecond);

void BM_BareLoopStoringThe1000Pointers(benchmark::State& state)
{
    BindingBenchWorld& world = World();
    std::vector<ScriptingObject*> slots(1000);
    for (auto _ : state)
    {
        for (size_t i = 0; i < world.components.size(); ++i)
            slots[i] = static_cast<ScriptingObject*>(world.components[i]->GetCachedScriptingObject());
        benchmark::DoNotOptimize(slots.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_BareLoopStoringThe1000Pointers)->Unit(benchmark::kMicrosecond);

} // namespace
