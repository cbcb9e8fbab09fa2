// Component queries against plain C++ over the same data: GetComponent<T> of an engine type
// through the fast path against a direct walk over the component list, and
// GetComponentsInChildren<T> into a reused list over a 1,000-object hierarchy against the same
// walk collecting into a reused vector.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

namespace
{
using ObjectApiTests::Enemy;
using ObjectApiTests::InitializeObjectApiWorld;
using ObjectApiTests::MakeObjectApiManager;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
const int kHierarchySize = 1000;

struct QueryWorld
{
    HeadlessFrameLoop* loop = nullptr;
    ZamoManager* manager = nullptr;
    Ref<GameObject> root;
    std::vector<int> ids;

    QueryWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        loop = new HeadlessFrameLoop();
        InitializeObjectApiWorld();
        manager = MakeObjectApiManager();
    }
    ~QueryWorld()
    {
        root = nullptr;
        for (int id : ids)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectHighLevel(object);
        DestroySingleObject(manager);
        delete loop;
        ScriptRuntime::ResetForTests();
    }
    Ref<GameObject> Make(const char* name, const Ref<GameObject>& parent)
    {
        Ref<GameObject> go = GameObject::New(String(name));
        ids.push_back(go->GetInstanceID());
        if (parent)
            go->get_transform()->SetParent(parent->get_transform(), false);
        return go;
    }
};

// A game object with its Transform and four script behaviours.
void BM_GetComponentFastPath(benchmark::State& state)
{
    QueryWorld world;
    world.root = world.Make("Hero", nullptr);
    for (int i = 0; i < 4; ++i)
        world.root->AddComponent<Enemy>();
    Ref<ReravUveruv::Transform> found;
    for (auto _ : state)
    {
        found = world.root->GetComponent<ReravUveruv::Transform>();
        benchmark::DoNotOptimize(found.Get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetComponentFastPath);

void BM_GetComponentDirectWalk(benchmark::State& state)
{
    QueryWorld world;
    world.root = world.Make("Hero", nullptr);
    for (int i = 0; i < 4; ++i)
        world.root->AddComponent<Enemy>();
    auto* native = static_cast<Korvo::GameObject*>(world.root->GetCachedPtr());
    const int classID = ::Transform::GetClassIDStatic();
    Ref<ReravUveruv::Transform> found;
    for (auto _ : state)
    {
        ScriptingObject* wrapper = nullptr;
        for (const Korvo::ComponentPair& pair : native->GetComponentContainer())
            if (Object::IsDerivedFromClassID(pair.typeID, classID))
            {
                wrapper = pair.component->GetCachedScriptingObject();
                break;
            }
        found = static_cast<ReravUveruv::Transform*>(wrapper);
        benchmark::DoNotOptimize(found.Get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetComponentDirectWalk);

// 1,000 objects: a root with chains of 100 below it; every other object carries an Enemy.
void BuildHierarchy(QueryWorld& world)
{
    world.root = world.Make("Root", nullptr);
    for (int made = 1; made < kHierarchySize;)
    {
        Ref<GameObject> parent = world.root;
        for (int depth = 0; depth < 100 && made < kHierarchySize; ++depth, ++made)
        {
            Ref<GameObject> go = world.Make("Node", parent);
            if (made % 2 == 0)
                go->AddComponent<Enemy>();
            parent = go;
        }
    }
}

void BM_GetComponentsInChildrenIntoList(benchmark::State& state)
{
    QueryWorld world;
    BuildHierarchy(world);
    Ref<ScriptRuntime::List<Ref<Enemy>>> results = ScriptRuntime::New<ScriptRuntime::List<Ref<Enemy>>>();
    for (auto _ : state)
    {
        world.root->GetComponentsInChildren<Enemy>(false, results);
        benchmark::DoNotOptimize(results->_size);
    }
    state.counters["matches"] = double(results->_size);
    state.SetItemsProcessed(state.iterations() * kHierarchySize);
}
BENCHMARK(BM_GetComponentsInChildrenIntoList)->Unit(benchmark::kMicrosecond);

void CollectEnemies(Korvo::GameObject& go, ScriptingClass* enemy, std::vector<ScriptingObject*>& out)
{
    for (const Korvo::ComponentPair& pair : go.GetComponentContainer())
        if (pair.typeID == kScriptBehaviourClassID)
        {
            ScriptingObject* instance = pair.component->GetCachedScriptingObject();
            if (instance != nullptr && scripting_class_has_parent(scripting_object_get_class(instance), enemy))
                out.push_back(instance);
        }
    auto* transform = static_cast<::Transform*>(go.QueryComponentTransform());
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Korvo::GameObject* child = transform->GetChild(i).GetGameObjectPtr();
        if (child->IsSelfActive())
            CollectEnemies(*child, enemy, out);
    }
}

void BM_PlainChildrenWalkIntoVector(benchmark::State& state)
{
    QueryWorld world;
    BuildHierarchy(world);
    auto* native = static_cast<Korvo::GameObject*>(world.root->GetCachedPtr());
    ScriptingClass* enemy = ScriptRuntime::ClassOf<Enemy>();
    std::vector<ScriptingObject*> results;
    for (auto _ : state)
    {
        results.clear();
        CollectEnemies(*native, enemy, results);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["matches"] = double(results.size());
    state.SetItemsProcessed(state.iterations() * kHierarchySize);
}
BENCHMARK(BM_PlainChildrenWalkIntoVector)->Unit(benchmark::kMicrosecond);
}
