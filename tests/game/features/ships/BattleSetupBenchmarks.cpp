// Loading the fleet battle's set-up with its 15 ships through the code-built content source (the
// load bookkeeping, the instances, the controller's set-up with each model's pool reservation, the
// fleet copies) against instantiating the same set-up and 15 ship prefabs bare, in the same run.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/ships/CodeBuiltContent.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"
#include "tests/game/features/ships/ShipModelTestSupport.h"

#include "game/features/map/FeatureSetup.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/BattleSceneHelpers.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/Animation/Animation.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_AnimationClasses = (UILibraryTests::UIExtraClasses() = &GameTests::RegisterBattleSceneClasses, true);

class SetupWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    SetupWorld()
    {
        (void)s_AnimationClasses;
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        physics = std::make_unique<ScriptPhysicsWorld>();
        ray = GameTests::CodeBuiltShip::Ray(UIMaterial());
        content = std::make_unique<GameTests::CodeBuiltContent>();
        content->framesToLoad = 1;
        content->Add(BattleShotManager::kFleetSetupBundle, [this] { return BuildSetup(); });
        for (const char* name : {"enemy_hd", "player_hd"})
            content->Add(name, [this, name] { return GameTests::CodeBuiltShip::Build(name, Vector3(), 0, UIMaterial(), ray)->get_gameObject(); });
        battle = Battle::MakeTest();
        battle->player->modelName = String("player_hd");
        battle->enemy->modelName = String("enemy_hd");
        battle->fleetBattle = battle->secondSceneFlag = true;
        runner = GameObject::New(String("Loader"))->AddComponent<BattleShipState>();
        RunFrames(1);
    }
    Ref<GameObject> BuildSetup()
    {
        const Ref<GameObject> root = GameObject::New(String("Fleet setup"));
        const Ref<BattleShotManager> manager = root->AddComponent<BattleShotManager>();
        manager->buckets = BattleShotManager::InitBuckets();
        const Ref<GameObject> rig = GameObject::New(String("Rig"));
        rig->get_transform()->SetParent(root->get_transform(), false);
        rig->AddComponent<ReravUveruv::Animation>();
        manager->controller = rig->AddComponent<BattleShotController>();
        for (int i = 0; i < 2; ++i)
        {
            const Ref<GameObject> anchor = GameObject::New(String("Anchor"));
            anchor->get_transform()->SetParent(root->get_transform(), false);
            (i == 0 ? manager->controller->playerShip : manager->controller->opponentShip).state = anchor->AddComponent<BattleShipState>();
        }
        return root;
    }
    void LoadOnce()
    {
        runner->StartCoroutine(BattleShotManager::LoadSetup(battle, nullptr));
        while (!battle->setupLoaded)
            RunFrames(1);
    }
    const Ref<ReravUveruv::Material>& Material() const { return UIMaterial(); }
    void Unload()
    {
        if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
            manager->Cleanup();
        BattleShotManager::UnloadSetup(battle);
        RunFrames(1);
        ObjectPool::Reset();
    }

    std::unique_ptr<ScriptPhysicsWorld> physics;
    Ref<Zapter> ray;
    std::unique_ptr<GameTests::CodeBuiltContent> content;
    Ref<Battle> battle;
    Ref<BattleShipState> runner;
};

SetupWorld& World()
{
    static SetupWorld* s_World = new SetupWorld(); // kept to the end of the process
    return *s_World;
}

void BM_LoadFleetSetup(benchmark::State& state)
{
    SetupWorld& world = World();
    for (auto _ : state)
    {
        world.LoadOnce();
        state.PauseTiming();
        world.Unload();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFleetSetup)->Unit(benchmark::kMicrosecond);

void BM_InstantiateFleetBare(benchmark::State& state)
{
    SetupWorld& world = World();
    const Ref<GameObject> setup = world.BuildSetup();
    const Ref<GameObject> ship = GameTests::CodeBuiltShip::Build("Bare", Vector3(), 0, world.Material(), world.ray)->get_gameObject();
    std::vector<Ref<GameObject>> made;
    for (auto _ : state)
    {
        made.push_back(ReravUveruv::Object::Instantiate<GameObject>(setup));
        for (int i = 0; i < 15; ++i)
            made.push_back(ReravUveruv::Object::Instantiate<GameObject>(ship));
        state.PauseTiming();
        for (const Ref<GameObject>& object : made)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(object.Get()));
        made.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateFleetBare)->Unit(benchmark::kMicrosecond);
}

