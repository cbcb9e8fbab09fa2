// The ship model's costs on the game UI world with 3D physics: a burst of 50 shots from a code-built
// model with eight muzzles (muzzle choice, pool spawns, the rays updated until every shot finished)
// against the same number of pool spawns and returns alone, counting the instances made during the
// burst; and the 90 s test battle at 60 Hz with two code-built models against null-object models on
// the same frames.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"
#include "tests/Shared/game/battle/BattleHarness.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"
#include "tests/game/features/ships/ShipModelTestSupport.h"

#include "game/features/ships/SpaceShipModel.h"
#include "game/ui/widgets/ObjectPool.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Game;
using GameTests::BattleHarness;
using GameTests::BattleHarnessOptions;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kBurstShots = 50;
constexpr double kStep = 1.0 / 60.0;

class ShipWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    ShipWorld()
    {
        (void)GameTests::s_ShipModelClasses;
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        physics = std::make_unique<ScriptPhysicsWorld>();
        ray = GameTests::CodeBuiltShip::Ray(UIMaterial());
        // Eight muzzles: six on the first weapon with five shots each, two on the second with ten.
        shooter = GameTests::CodeBuiltShip::Build("Shooter", Vector3(0, 0, 0), 0, UIMaterial(), ray, 4);
        Weapon& first = shooter->weapons[0];
        Weapon& second = shooter->weapons[1];
        first.muzzles.insert(first.muzzles.end(), second.muzzles.begin(), second.muzzles.begin() + 2);
        second.muzzles.erase(second.muzzles.begin(), second.muzzles.begin() + 2);
        first.superFireCount = 5;
        second.superFireCount = 10;
        target = GameTests::CodeBuiltShip::Build("Target", Vector3(0, 0, 30), 180, UIMaterial(), ray);
        target->OnHitByWeapon.Add([this](int32_t, std::shared_ptr<WeaponHit>, Ref<SpaceShipModel>) { ++arrivals; });
        RunFrames(2, kStep);
    }

    // The pooled objects of every prefab a shot uses.
    size_t Pooled() const
    {
        size_t count = 0;
        for (const Ref<GameObject>& prefab : {ray->get_gameObject(), ray->impactFx, ray->critHit, ray->muzzleFlash})
            if (const std::shared_ptr<ObjectPool> pool = ObjectPool::Find(prefab))
                count += pool->get_Instances().size();
        return count;
    }
    void Advance(double seconds) { RunFrames(1, seconds); }

    std::unique_ptr<ScriptPhysicsWorld> physics;
    Ref<Zapter> ray;
    Ref<SpaceShipModel> shooter, target;
    int arrivals = 0;
};

ShipWorld& World()
{
    static ShipWorld* s_World = new ShipWorld(); // kept to the end of the process
    return *s_World;
}

WeaponShot BurstShot()
{
    WeaponShot shot;
    shot.weaponMask = 3;
    shot.hit = std::make_shared<WeaponHit>();
    shot.hit->hullDamage = 1;
    shot.hit->isSpecial = true;
    return shot;
}

void BM_BurstOfFiftyShots(benchmark::State& state)
{
    ShipWorld& world = World();
    double made = 0, bursts = 0;
    for (auto _ : state)
    {
        world.arrivals = 0;
        const size_t before = world.Pooled();
        world.shooter->FireSuperWeapons(world.target.Get(), BurstShot());
        const size_t reserved = world.Pooled();
        for (int frame = 0; frame < 1000 && (world.arrivals < kBurstShots || !world.shooter->activeShots.empty()); ++frame)
            world.Advance(kStep);
        made += double(world.Pooled() - reserved);
        bursts += 1;
        if (world.arrivals != kBurstShots)
            state.SkipWithError("the burst did not land every shot");
        benchmark::DoNotOptimize(before);
    }
    state.counters["instantiations_during_burst"] = made / bursts;
}
BENCHMARK(BM_BurstOfFiftyShots)->Unit(benchmark::kMillisecond);

void BM_FiftyPoolSpawnsAndReturns(benchmark::State& state)
{
    ShipWorld& world = World();
    const Ref<GameObject> prefab = world.ray->get_gameObject();
    const String group(SpaceShipModel::kPoolGroup);
    for (auto _ : state)
        for (int i = 0; i < kBurstShots; ++i)
        {
            const Ref<GameObject> instance = ObjectPool::Spawn(prefab, group);
            benchmark::DoNotOptimize(instance.Get());
            ObjectPool::RecycleInstance(instance);
        }
}
BENCHMARK(BM_FiftyPoolSpawnsAndReturns)->Unit(benchmark::kMillisecond);

// The test battle for 90 s with hulls no one empties, the player's actions every 97 frames.
BattleHarnessOptions NinetySeconds(ShipWorld& world, bool shown)
{
    BattleHarnessOptions options;
    for (int frame = 200, action = 0; frame < 90 * 60; frame += 97, action = (action + 1) % 4)
        options.inputs[frame] = action;
    options.step = kStep;
    options.recordingModels = shown;
    if (shown)
    {
        options.shownPlayer = world.shooter.Get();
        options.shownEnemy = world.target.Get();
    }
    return options;
}

void Battle(benchmark::State& state, bool shown)
{
    ShipWorld& world = World();
    world.shooter->inCombat = world.target->inCombat = shown;
    for (auto _ : state)
    {
        ScriptRuntime::Ref<Game::Battle> battle = GameTests::FullTestBattle();
        for (UnitSpec* unitSpec : {battle->player.Get(), battle->enemy.Get()})
            unitSpec->hull = unitSpec->maxHull = 1000000;
        battle->timeLimit = 90;
        BattleHarness harness([&world](double seconds) { world.Advance(seconds); }, battle, NinetySeconds(world, shown));
        benchmark::DoNotOptimize(harness.RunToEnd(90 * 60 + 10));
    }
    world.shooter->CleanupAfterCombat();
    world.target->CleanupAfterCombat();
}
void BM_BattleWithCodeBuiltModels(benchmark::State& state) { Battle(state, true); }
void BM_BattleWithNullModels(benchmark::State& state) { Battle(state, false); }
BENCHMARK(BM_BattleWithCodeBuiltModels)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BattleWithNullModels)->Unit(benchmark::kMillisecond)->Iterations(2);
}
