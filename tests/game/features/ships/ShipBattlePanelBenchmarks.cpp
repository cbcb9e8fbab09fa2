// One frame of the ship battle panel as its builder makes it during a busy battle (both units, both
// displays, eight action buttons, a full pool of hit texts, a hit landing every frame) against an
// empty frame of the same headless loop in the same run, with the heap allocations per frame.
#include "tests/Shared/game/battle/BattleHarness.h"
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/HeadlessFrameLoop.h"

#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/ui/screens/BattleScreens.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include "tests/Shared/CountedAllocations.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using korvotest::g_Allocations;

namespace
{
using namespace Game;
using ScriptRuntime::Ref;

constexpr int kWarmUpFrames = 600;
constexpr size_t kHits = 64;

// The renderer, text mesh and particle classes the headless world does not register by itself.
void RegisterParticleClasses()
{
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    TextRenderingPrivate::RegisterClass_TextMesh();
    RegisterClass_QualitySettings();
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}

GameTests::GameBenchmarkWorld& World()
{
    GameTests::AddCanvasClasses(&RegisterParticleClasses);
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

// The panel in a battle that neither side can win nor the clock end, every hit text in use.
struct BusyBattle
{
    Screens::BuiltScreen built;
    Ref<ShipBattlePanel> panel;
    Ref<BattleShotManager> manager;
    std::vector<std::shared_ptr<WeaponHit>> hits;
    size_t next = 0;

    BusyBattle()
    {
        World();
        CreateJobQueue("Battle Jobs", "Battle Worker", 1);
        InitializeParticleSystemModule();
        SetIsWorldPlaying(true);
        const Ref<ReravUveruv::GameObject> canvas = Screens::NewCanvas("canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        built = Screens::BuildShipBattlePanel(Screens::ScreenStyle(), Screens::TileRefs::Full);
        built.root->get_transform()->SetParent(canvas->get_transform(), false);
        manager = BattleShotManager::Create();
        panel = built.root->GetComponent<ShipBattlePanel>();
        World().Loop().Frame();
        ReravUveruv::Random::set_seed(1);
        const Ref<Battle> battle = GameTests::FullTestBattle();
        battle->setupLoaded = true;
        battle->timeLimit = 1000000;
        battle->enemy->actions = battle->player->actions;
        for (UnitSpec* side : {battle->player.Get(), battle->enemy.Get()})
            side->hull = side->maxHull = 2000000000;
        ShipBattlePanel::Open(battle, ScriptRuntime::New<QuestContext>());
        for (size_t i = 0; i < kHits; ++i)
            hits.push_back(std::make_shared<WeaponHit>());
        for (int i = 0; i < kWarmUpFrames; ++i)
            Frame();
    }
    // A hit on alternate ships (a critical every fourth), then the frame.
    void Frame()
    {
        const std::shared_ptr<WeaponHit>& hit = hits[next % kHits];
        *hit = WeaponHit();
        hit->hullDamage = 100 + int32_t(next % 900);
        hit->isCritical = next % 4 == 0;
        hit->id = int32_t(next);
        hit->deadline = ReravUveruv::Time::get_time() + 2.0f;
        manager->RaiseHit(BattleWeaponType::Regular, next % 2 == 0, hit);
        ++next;
        for (ActionState& state : panel->playerUnit->actions)
            if (state.Ready())
            {
                panel->OnActionClick(state.Index());
                break;
            }
        World().Loop().Frame();
    }
};

void BM_EmptyFrame(benchmark::State& state)
{
    World();
    long allocations = 0, frames = 0;
    for (auto _ : state)
    {
        const long before = g_Allocations.load();
        World().Loop().Frame();
        allocations += g_Allocations.load() - before;
        ++frames;
    }
    state.counters["allocations_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_BusyBattleFrame(benchmark::State& state)
{
    static BusyBattle s_Battle;
    long allocations = 0, frames = 0;
    for (auto _ : state)
    {
        const long before = g_Allocations.load();
        s_Battle.Frame();
        allocations += g_Allocations.load() - before;
        ++frames;
    }
    if (!s_Battle.panel->IsOngoing())
        state.SkipWithError("the battle ended");
    state.counters["allocations_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_BusyBattleFrame)->Unit(benchmark::kMicrosecond);

}
