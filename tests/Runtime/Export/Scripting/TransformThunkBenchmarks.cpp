// transform.position read and written through the facade and its thunk against the engine's
// GetPosition / SetPosition called directly, on a child three levels deep.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

namespace
{
using ObjectApiTests::InitializeObjectApiWorld;
using ObjectApiTests::MakeObjectApiManager;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct PoseWorld
{
    HeadlessFrameLoop* loop = nullptr;
    ZamoManager* manager = nullptr;
    std::vector<int> ids;
    Ref<ReravUveruv::Transform> leaf;

    PoseWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        loop = new HeadlessFrameLoop();
        InitializeObjectApiWorld();
        manager = MakeObjectApiManager();
        Ref<ReravUveruv::Transform> parent;
        for (int i = 0; i < 4; ++i)
        {
            Ref<GameObject> go = GameObject::New(String("Level"));
            ids.push_back(go->GetInstanceID());
            Ref<ReravUveruv::Transform> transform = go->get_transform();
            transform->set_localPosition(Vector3(1.0f, 2.0f, 3.0f));
            if (parent)
                transform->SetParent(parent, false);
            parent = transform;
        }
        leaf = parent;
    }
    ~PoseWorld()
    {
        leaf = nullptr;
        for (int id : ids)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectHighLevel(object);
        DestroySingleObject(manager);
        delete loop;
        ScriptRuntime::ResetForTests();
    }
    Transform& Engine() { return *static_cast<Transform*>(leaf->GetCachedPtr()); }
};

void BM_PositionGetThroughFacade(benchmark::State& state)
{
    PoseWorld world;
    for (auto _ : state)
    {
        Vector3 p = world.leaf->get_position();
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PositionGetThroughFacade);

void BM_PositionGetDirect(benchmark::State& state)
{
    PoseWorld world;
    Transform& transform = world.Engine();
    for (auto _ : state)
    {
        Vector3f p = transform.GetPosition();
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PositionGetDirect);

void BM_PositionSetThroughFacade(benchmark::State& state)
{
    PoseWorld world;
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        world.leaf->set_position(Vector3(x, 0.0f, 0.0f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PositionSetThroughFacade);

void BM_PositionSetDirect(benchmark::State& state)
{
    PoseWorld world;
    Transform& transform = world.Engine();
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        transform.SetPosition(Vector3f(x, 0.0f, 0.0f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PositionSetDirect);
} // namespace
