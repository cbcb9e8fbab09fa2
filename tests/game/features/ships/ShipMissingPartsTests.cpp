// A ship model whose content lacks a part plays a whole battle turn with what it has: one log line
// at set-up names the part, and no call of the turn crashes, logs again or waits for ever.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/ships/BattleInterfaces.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/features/ships/WeaponEffects.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

constexpr double kTurnFrame = 0.05;

class ShipMissingPartsTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ShipModelClasses);
        GameUITest::SetUp();
        RunFrames(1, kTurnFrame);
        ShipFxRandom::Seed(183);
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        ObjectPool::Reset();
        GameUITest::TearDown();
    }
    // A code-built ship with every part, its four clips included.
    Ref<SpaceShipModel> MakeShip(const char* name, Vector3 position, float yaw)
    {
        const Ref<SpaceShipModel> model = CodeBuiltShip::Build(name, position, yaw, UIMaterial(), CodeBuiltShip::Ray(UIMaterial()));
        model->sounds = {audio->Clip("warp in"), audio->Clip("warp out"), audio->Clip("engine", 2.0f), audio->Clip("impulse", 2.0f)};
        return model;
    }
    static std::shared_ptr<WeaponHit> Hit(int32_t shield, int32_t hull)
    {
        auto hit = std::make_shared<WeaponHit>();
        hit->shieldDamage = shield;
        hit->hullDamage = hull;
        return hit;
    }
    static WeaponShot Shot(std::shared_ptr<WeaponHit> hit)
    {
        WeaponShot shot;
        shot.weaponMask = 3;
        shot.hit = std::move(hit);
        return shot;
    }
    static int LogLines()
    {
        int lines = 0;
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            lines += entry.type != ReravUveruv::LogType::Log ? 1 : 0;
        return lines;
    }
    static std::string AllLogged()
    {
        std::string all;
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            all += entry.message + "\n";
        return all;
    }

    ScriptPhysicsWorld physics;
};

TEST_F(ShipMissingPartsTest, AModelWithoutAPartPlaysAWholeTurnWithWhatItHasAndLogsOnce)
{
    struct Row
    {
        const char* part; // in the log line; empty: nothing missing, nothing logged
        std::function<void(SpaceShipModel&)> strip;
        bool firesShots;
    };
    const Row rows[] = {
        {"", [](SpaceShipModel&) {}, true},
        {"LOD groups", [](SpaceShipModel& m) { m.lods.clear(); }, true},
        {"weapons", [](SpaceShipModel& m) { m.weapons.clear(); }, false},
        {"muzzles",
         [](SpaceShipModel& m) {
             for (Weapon& weapon : m.weapons)
                 weapon.muzzles.clear();
         },
         false},
        {"shield collider",
         [](SpaceShipModel& m) { ReravUveruv::Object::DestroyImmediate(m.shield->GetComponent<ReravUveruv::MeshCollider>()); }, true},
        {"engines", [](SpaceShipModel& m) { m.engines.clear(); }, true},
        {"bodies", [](SpaceShipModel& m) { m.bodyPrefabs.clear(); }, true},
        {"audio clips", [](SpaceShipModel& m) { m.sounds = {}; }, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(*row.part ? row.part : "nothing missing");
        ShipFxRandom::Seed(183);
        const Ref<SpaceShipModel> model = MakeShip("Lacking", Vector3(0, 0, 0), 0);
        const Ref<SpaceShipModel> enemy = MakeShip("Enemy", Vector3(0, 0, 20), 180);
        row.strip(*model);
        UILibraryTests::RecordingLogHandler::Entries().clear();
        RunFrames(1, kTurnFrame); // Start
        int hitsOnEnemy = 0, hitsOnModel = 0;
        enemy->OnHitByWeapon.Add([&hitsOnEnemy](int32_t, std::shared_ptr<WeaponHit>, Ref<SpaceShipModel>) { ++hitsOnEnemy; });
        model->OnHitByWeapon.Add([&hitsOnModel](int32_t, std::shared_ptr<WeaponHit>, Ref<SpaceShipModel>) { ++hitsOnModel; });

        // A whole turn through the battle unit's calls and the scene's, both ways.
        IShipBattleModel& unit = *model;
        for (const Ref<SpaceShipModel>& m : {model, enemy})
        {
            m->BeginBattle();
            m->inCombat = true;
        }
        model->set_inWarp(true);
        model->set_inWarp(false);
        model->set_shieldState(true);
        model->set_criticalEngineState(true);
        unit.FireWeapon(enemy.Get(), Shot(Hit(0, 2)));
        unit.FireWeapon(enemy.Get(), Shot(Hit(0, 0)));
        enemy->FireWeapon(model.Get(), Shot(Hit(3, 0)));
        enemy->FireWeapon(model.Get(), Shot(Hit(0, 2)));
        RunFrames(20, kTurnFrame);
        unit.FireSuperWeapons(enemy.Get(), Shot(Hit(0, 1)));
        model->FireContinuously(enemy.Get());
        unit.RepairHullFor(1.5f);
        unit.RepairShieldsFor(1.5f);
        unit.SetStatusFX(2);
        unit.SetStatusFX(6);
        unit.SetBoarded(true);
        RunFrames(60, kTurnFrame);
        unit.SetStatusFX(0);
        unit.SetBoarded(false);
        model->set_shieldState(false);
        model->set_criticalEngineState(false);
        model->StopFireContinuously();
        model->Disable();
        unit.Death(7.0f);
        RunFrames(200, kTurnFrame); // the whole death
        model->Respawn();
        RunFrames(300, kTurnFrame); // past the last effect's despawn
        EXPECT_EQ(static_cast<::ViroZizuvadez*>(model->GetCachedPtr())->GetActiveCoroutineCount(), 0u)
            << "nothing waits for ever (a shot no muzzle can fire)";
        for (const Ref<SpaceShipModel>& m : {model, enemy})
            m->CleanupAfterCombat();
        RunFrames(2, kTurnFrame);

        EXPECT_EQ(LogLines(), *row.part ? 1 : 0) << AllLogged();
        if (*row.part)
            EXPECT_NE(AllLogged().find(std::string("has no ") + row.part), std::string::npos) << AllLogged();
        EXPECT_EQ(hitsOnModel, 2) << "the enemy's shots land on what the model has";
        if (row.firesShots)
            EXPECT_GE(hitsOnEnemy, 2) << "the model's own shots land";
        else
            EXPECT_EQ(hitsOnEnemy, 0);
        EXPECT_TRUE(model->activeShots.empty());

        for (const Ref<SpaceShipModel>& m : {model, enemy})
            ReravUveruv::Object::DestroyImmediate(m->get_gameObject());
        RunFrames(1, kTurnFrame);
        Tween::Tweens::KillAll();
        ObjectPool::Reset();
        EXPECT_EQ(LogLines(), *row.part ? 1 : 0) << "tear-down logs nothing more";
    }
}
}
}
