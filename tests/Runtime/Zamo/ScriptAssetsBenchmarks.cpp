// The search of the script-asset index over 1,000 assets against a plain hash-map lookup of the
// same keys, and the class-ID table rebuild over the full class list against one hash lookup per
// class.

#include "tests/Runtime/Scripting/ScriptAssetsTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

using namespace ScriptAssetsTest;

namespace
{
const int kBenchmarkAssetCount = 1000;

// 999 assets whose classes are missing, then one of Panel (last in instance-ID order).
struct AssetIndexFixture
{
    AssetIndexFixture()
    {
        InitializeScriptAssetsObjectModel();
        ZamoScriptManager& index = GetZamoScriptManager();
        index.GetScripts().clear();
        for (int i = 0; i < kBenchmarkAssetCount; ++i)
        {
            ZamoScript* script = ProduceObject<ZamoScript>();
            const bool last = i == 0; // run-time IDs descend: the first made sorts last
            const std::string name = last ? "Panel" : "Script" + std::to_string(i);
            script->InitializeAndRegisterScript("", name, last ? "Game.UI" : "Game", "KorvoGame.dll", false);
            script->AwakeFromLoad(kDefaultAwakeFromLoad);
            byName.emplace(name, script);
            byClass.emplace(script->GetClass(), script);
            if (last)
                target = script;
        }
        byClass[target->GetClass()] = target;
    }
    ZamoScript* target = nullptr;
    std::unordered_map<std::string, ZamoScript*> byName;
    std::unordered_map<ScriptingClass*, ZamoScript*> byClass;
};

AssetIndexFixture& Assets()
{
    static AssetIndexFixture s_Fixture;
    return s_Fixture;
}

void BM_FindRuntimeScriptByClass(benchmark::State& state)
{
    AssetIndexFixture& assets = Assets();
    ScriptingClass* klass = ScriptRuntime::ClassOf<Panel>();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetZamoScriptManager().FindRuntimeScript(klass));
    if (GetZamoScriptManager().FindRuntimeScript(klass) != assets.target)
        state.SkipWithError("wrong asset");
}
BENCHMARK(BM_FindRuntimeScriptByClass);

void BM_HashMapLookupByClass(benchmark::State& state)
{
    AssetIndexFixture& assets = Assets();
    ScriptingClass* klass = ScriptRuntime::ClassOf<Panel>();
    for (auto _ : state)
        benchmark::DoNotOptimize(assets.byClass.find(klass));
}
BENCHMARK(BM_HashMapLookupByClass);

void BM_FindRuntimeScriptByName(benchmark::State& state)
{
    AssetIndexFixture& assets = Assets();
    const std::string name = "Panel";
    for (auto _ : state)
        benchmark::DoNotOptimize(GetZamoScriptManager().FindRuntimeScript(name));
    if (GetZamoScriptManager().FindRuntimeScript(name) != assets.target)
        state.SkipWithError("wrong asset");
}
BENCHMARK(BM_FindRuntimeScriptByName);

void BM_HashMapLookupByName(benchmark::State& state)
{
    AssetIndexFixture& assets = Assets();
    const std::string name = "Panel";
    for (auto _ : state)
        benchmark::DoNotOptimize(assets.byName.find(name));
}
BENCHMARK(BM_HashMapLookupByName);

ZamoManager& RebuildManager()
{
    static ZamoManager* s_Manager = [] {
        InitializeScriptAssetsObjectModel();
        ZamoManager* manager = ProduceObject<ZamoManager>();
        manager->SetAssemblyNames({kEngineAssemblyName});
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        return manager;
    }();
    return *s_Manager;
}

void BM_RebuildClassIDToScriptingClass(benchmark::State& state)
{
    ZamoManager& manager = RebuildManager();
    for (auto _ : state)
        manager.RebuildClassIDToScriptingClass();
    dynamic_array<ClassIDType> classes;
    Object::FindAllDerivedClasses(0, classes, false);
    state.counters["classes"] = double(classes.size());
}
BENCHMARK(BM_RebuildClassIDToScriptingClass);

// The same list, one hash lookup of each class's name.
void BM_HashLookupPerClass(benchmark::State& state)
{
    RebuildManager();
    dynamic_array<ClassIDType> classes;
    Object::FindAllDerivedClasses(0, classes, false);
    std::unordered_map<std::string, ScriptingClass*> byName;
    for (ClassIDType id : classes)
        byName.emplace(Object::ClassIDToString(id), scripting_class_from_fullname(kEngineAssemblyName, kEngineNameSpace,
                                                                                 Object::ClassIDToString(id)));
    std::vector<std::string> names;
    for (ClassIDType id : classes)
        names.emplace_back(Object::ClassIDToString(id));
    for (auto _ : state)
        for (const std::string& name : names)
            benchmark::DoNotOptimize(byName.find(name));
    state.counters["classes"] = double(classes.size());
}
BENCHMARK(BM_HashLookupPerClass);
}

