// Resources.Load through the facade and its thunk against the engine look-up called directly with
// the same path and type, and polling isDone and progress of 1,000 operation handles per frame
// against reading the same engine operations directly.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/Export/Scripting/SceneInternalCalls.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using ObjectApiTests::InitializeObjectApiWorld;
using ObjectApiTests::MakeObjectApiManager;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Before the world initialises the classes, so the container is itself, not a stand-in.
const bool s_BenchResourceManagerRegistered = (RegisterClass_ResourceManager(), true);

// The container of a small game: 200 paths, each a text asset, the asked one in the middle.
struct ResourcesWorld
{
    HeadlessFrameLoop* loop = nullptr;
    ZamoManager* manager = nullptr;
    ResourceManager* resources = nullptr;
    std::vector<int> ids;
    Ref<ScriptRuntime::TypeObject> type;

    ResourcesWorld()
    {
        benchmark::DoNotOptimize(s_BenchResourceManagerRegistered);
        ScriptComponentTests::InitializeScriptComponentWorld();
        loop = new HeadlessFrameLoop();
        InitializeObjectApiWorld();
        manager = MakeObjectApiManager();
        resources = ProduceObject<ResourceManager>();
        SetManagerPtrInContext(kResourceManager, resources);
        for (int i = 0; i < 200; ++i)
        {
            ::TextAsset* asset = ProduceObject<::TextAsset>();
            asset->SetIsPersistent(true);
            asset->SetName("line");
            ids.push_back(asset->GetInstanceID());
            resources->GetContainer().emplace("texts/line" + std::to_string(i), PPtr<::Object>(asset));
        }
        type = ReravUveruv::SystemTypeOf<ReravUveruv::TextAsset>();
    }
    ~ResourcesWorld()
    {
        type = nullptr;
        SetManagerPtrInContext(kResourceManager, nullptr);
        for (int id : ids)
            if (::Object* object = ::Object::IDToPointer(id))
                DestroySingleObject(object);
        DestroySingleObject(resources);
        DestroySingleObject(manager);
        ScriptRuntime::SafePoint();
        delete loop;
        ScriptRuntime::ResetForTests();
    }
};

const char kAskedPath[] = "texts/line100";

void BM_ResourcesLoadThroughFacade(benchmark::State& state)
{
    ResourcesWorld world;
    const String path(kAskedPath);
    for (auto _ : state)
    {
        Ref<ReravUveruv::Object> found = ReravUveruv::Resources::Load(path, world.type);
        benchmark::DoNotOptimize(found.Get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResourcesLoadThroughFacade);

void BM_ResourcesLoadEngineDirect(benchmark::State& state)
{
    ResourcesWorld world;
    const std::string path(kAskedPath);
    for (auto _ : state)
    {
        ScriptingObject* found = Scripting::LoadResourceOfType(path, world.type.Get());
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResourcesLoadEngineDirect);

// An engine operation halfway through its load.
class PolledOperation : public ::AsyncOperation
{
public:
    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Progress; }

    bool m_Done = false;
    float m_Progress = 0.5f;
};

const int kPolledHandles = 1000;

struct PollWorld
{
    HeadlessFrameLoop* loop = nullptr;
    ZamoManager* manager = nullptr;
    std::vector<PolledOperation*> operations;
    std::vector<Ref<ReravUveruv::AsyncOperation>> handles;

    PollWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        loop = new HeadlessFrameLoop();
        InitializeObjectApiWorld();
        manager = MakeObjectApiManager();
        for (int i = 0; i < kPolledHandles; ++i)
        {
            auto* operation = new PolledOperation;
            operation->Retain(); // the benchmark's own, for the direct reads
            operations.push_back(operation);
            handles.emplace_back(static_cast<ReravUveruv::AsyncOperation*>(
                Scripting::CreateScriptingAsyncOperation(GetCoreScriptingClasses().asyncOperation, operation)));
        }
    }
    ~PollWorld()
    {
        handles.clear();
        ScriptRuntime::SafePoint();
        for (PolledOperation* operation : operations)
            operation->Release();
        DestroySingleObject(manager);
        delete loop;
        ScriptRuntime::ResetForTests();
    }
};

void BM_PollHandlesThroughFacade(benchmark::State& state)
{
    PollWorld world;
    for (auto _ : state)
    {
        int done = 0;
        float progress = 0.0f;
        for (const Ref<ReravUveruv::AsyncOperation>& handle : world.handles)
        {
            done += handle->get_isDone() ? 1 : 0;
            progress += handle->get_progress();
        }
        benchmark::DoNotOptimize(done);
        benchmark::DoNotOptimize(progress);
    }
    state.SetItemsProcessed(state.iterations() * kPolledHandles);
}
BENCHMARK(BM_PollHandlesThroughFacade);

void BM_PollOperationsDirect(benchmark::State& state)
{
    PollWorld world;
    for (auto _ : state)
    {
        int done = 0;
        float progress = 0.0f;
        for (::AsyncOperation* operation : world.operations)
        {
            done += operation->IsDone() ? 1 : 0;
            progress += operation->GetProgress();
        }
        benchmark::DoNotOptimize(done);
        benchmark::DoNotOptimize(progress);
    }
    state.SetItemsProcessed(state.iterations() * kPolledHandles);
}
BENCHMARK(BM_PollOperationsDirect);
} // namespace
