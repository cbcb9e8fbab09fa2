#pragma once
// The ship battle panel as its builder makes it during a busy battle (both units, both displays,
// eight action buttons, a full pool of hit texts, a hit landing every frame: alternate ships, a
// critical every fourth), on the benchmark world's headless loop. Shared by the panel's benchmark
// and its allocation test.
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
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/UI/Canvas.h"

#include <memory>
#include <vector>

namespace GameTests
{
// The renderer, text mesh and particle classes the headless world does not register by itself.
inline void RegisterBusyBattleClasses()
{
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    TextRenderingPrivate::RegisterClass_TextMesh();
    RegisterClass_QualitySettings();
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}

inline GameBenchmarkWorld& BusyBattleWorld()
{
    AddCanvasClasses(&RegisterBusyBattleClasses);
    static GameBenchmarkWorld s_World;
    return s_World;
}

// A battle that neither side can win nor the clock end, every hit text in use once warm.
struct BusyShipBattle
{
    static constexpr int kWarmUpFrames = 600;
    static constexpr size_t kHits = 64;

    Game::Screens::BuiltScreen built;
    ScriptRuntime::Ref<Game::ShipBattlePanel> panel;
    ScriptRuntime::Ref<Game::BattleShotManager> manager;
    std::vector<std::shared_ptr<Game::WeaponHit>> hits;
    size_t next = 0;

    BusyShipBattle()
    {
        using namespace Game;
        BusyBattleWorld();
        CreateJobQueue("Battle Jobs", "Battle Worker", 1);
        InitializeParticleSystemModule();
        SetIsWorldPlaying(true);
        const ScriptRuntime::Ref<ReravUveruv::GameObject> canvas = Screens::NewCanvas("canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        built = Screens::BuildShipBattlePanel(Screens::ScreenStyle(), Screens::TileRefs::Full);
        built.root->get_transform()->SetParent(canvas->get_transform(), false);
        manager = BattleShotManager::Create();
        panel = built.root->GetComponent<ShipBattlePanel>();
        BusyBattleWorld().Loop().Frame();
        ReravUveruv::Random::set_seed(1);
        const ScriptRuntime::Ref<Battle> battle = FullTestBattle();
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
    // A hit on alternate ships (a critical every fourth), a tap on the first ready action, then
    // the frame.
    void Frame()
    {
        Hit();
        Tap();
        Step();
    }
    void Hit()
    {
        using namespace Game;
        const std::shared_ptr<WeaponHit>& hit = hits[next % kHits];
        *hit = WeaponHit();
        hit->hullDamage = 100 + int32_t(next % 900);
        hit->isCritical = next % 4 == 0;
        hit->id = int32_t(next);
        hit->deadline = ReravUveruv::Time::get_time() + 2.0f;
        manager->RaiseHit(BattleWeaponType::Regular, next % 2 == 0, hit);
        ++next;
    }
    // The player's tap on the first ready action (its tutorial and analytics events included);
    // whether there was one.
    bool Tap()
    {
        for (Game::ActionState& state : panel->playerUnit->actions)
            if (state.Ready())
            {
                panel->OnActionClick(state.Index());
                return true;
            }
        return false;
    }
    void Step() { BusyBattleWorld().Loop().Frame(); }
};
}
