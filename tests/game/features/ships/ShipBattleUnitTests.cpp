// The battle unit: its rolls, the lazy hull and shields, the attack arithmetic, hits and their
// deadlines, stat recalculation with statuses, boarding, and the calls on the ship model.
#include "tests/game/features/ships/BattleTestSupport.h"

#include "game/util/RandomGenerators.h"

#include "tests/Shared/game/battle/BattleHarness.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;

class ShipBattleUnitTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        WarmUp(*loop);
        ReravUveruv::Random::set_seed(7);
        battleLog = std::make_unique<BattleLog>();
        config = Battle::MakeTest()->config;
    }
    void TearDown() override
    {
        first.reset();
        second.reset();
        config = nullptr;
        battleLog.reset();
        GameWorld::TearDown();
    }
    // Two linked units with recording models.
    void Build(const Ref<UnitSpec>& a, const Ref<UnitSpec>& b)
    {
        first = std::make_unique<ShipBattleUnit>(a, &firstModel, config, battleLog->MakeLogger(0), nullptr);
        second = std::make_unique<ShipBattleUnit>(b, &secondModel, config, battleLog->MakeLogger(1), nullptr);
        first->SetEnemy(second.get());
        second->SetEnemy(first.get());
        firstModel.calls.clear();
        secondModel.calls.clear();
    }
    std::string LastEvent() const { return battleLog->Writer().LastObjectString(); }

    std::unique_ptr<BattleLog> battleLog;
    Ref<BattleConfig> config;
    RecordingShipModel firstModel, secondModel;
    std::unique_ptr<ShipBattleUnit> first, second;
};

TEST_F(ShipBattleUnitTest, RollsComeFromTheUnitsOwnSeededGenerator)
{
    for (uint32_t seed : {0u, 1u})
    {
        XorShift32 random(seed);
        EXPECT_EQ(random.Generate(), 270369u);
        EXPECT_EQ(random.Generate(), 67634689u);
        EXPECT_EQ(random.Generate(), 2647435461u);
    }
    Build(MakeSpec(100, 100, 1), MakeSpec(100, 100, 1));
    EXPECT_EQ(first->Roll(), 369);
    EXPECT_EQ(first->Roll(), 4689);
    EXPECT_EQ(first->Roll(), 5461);
    for (int i = 0; i < 3; ++i)
        second->Roll();
    Build(MakeSpec(100, 100, 12345), MakeSpec(100, 100, 12345));
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(first->Roll(), second->Roll()) << i;

    // One roll per shot, a second only on a hit; a suppressed shot rolls nothing but counts.
    Build(MakeSpec(100, 100, 1), MakeSpec(100, 100, 1));
    XorShift32 mirror(1);
    first->PerformAttack(-1);
    const int hitTarget = first->HitTarget();
    const int roll = int(mirror.GenerateUpTo(10000));
    ASSERT_LT(roll, hitTarget) << "369 hits at 1000 against 1000";
    EXPECT_EQ(first->random.state, (mirror.Generate(), mirror.state)) << "the hit drew its crit roll";
    second->status = int32_t(UnitStatus::Cloaked);
    const uint32_t before = first->random.state;
    first->PerformAttack(-1);
    EXPECT_EQ(first->random.state, before);
    EXPECT_EQ(first->shotCount, 2);
    EXPECT_EQ(LastEvent(), R"({"t":0,"tm":0,"s":0,"sp":1})");
    EXPECT_EQ(first->reporter.stats.attacks, 1) << "a suppressed shot is not counted";
}

TEST_F(ShipBattleUnitTest, ChanceCritAndDamageArithmetic)
{
    Build(MakeSpec(100, 100), MakeSpec(100, 100));
    struct Case
    {
        int32_t accuracy, evasion;
        float chance;
    };
    const float atRatioOne = 1.0f / (1.0f + std::exp(-2.5f * (1.0f - 0.5f)));
    for (const Case& c : {Case{1, 0, 1.0f}, Case{0, 0, atRatioOne}, Case{500, -3, atRatioOne}, Case{1000, 1000, atRatioOne},
                          Case{500, 1000, 0.5f}})
    {
        first->stats.accuracy = c.accuracy;
        second->stats.evasion = c.evasion;
        EXPECT_FLOAT_EQ(first->ChanceToHit(), c.chance) << c.accuracy << " vs " << c.evasion;
        EXPECT_EQ(first->HitTarget(), int(first->ChanceToHit() * 10000.0f));
    }
    EXPECT_EQ(MultiplyByPercent(7, 150), 10);
    EXPECT_EQ(MultiplyByPercent(-7, 150), -10) << "toward zero";
    EXPECT_EQ(MultiplyByPercent(100, 100 + 5099 / 100), 150);
    first->stats.critChance = 20000;
    EXPECT_EQ(first->CritTarget(), 10000) << "past the last rating";
    first->stats.critChance = 2500;
    EXPECT_EQ(first->CritTarget(), 2500);

    // A certain crit with bonus 5099 adds 50 %: 100 becomes 150, in the hull part when the shields are lower.
    first->stats.accuracy = 1;
    second->stats.evasion = 0;
    first->stats.critChance = 10000;
    first->stats.critBonus = 5099;
    first->PerformAttack(-1);
    ASSERT_EQ(second->pendingHits.size(), 1u);
    const WeaponHit& hit = *second->pendingHits[0];
    EXPECT_TRUE(hit.isCritical);
    EXPECT_EQ(hit.critBonus, 50);
    EXPECT_EQ(hit.hullDamage, 150);
    EXPECT_EQ(hit.shieldDamage, 0);
    EXPECT_FLOAT_EQ(hit.deadline, ReravUveruv::Time::get_time() + 2.0f);
}

TEST_F(ShipBattleUnitTest, HullAndShieldsFoldLazily)
{
    Ref<UnitSpec> unitSpec = MakeSpec(1000, 1000);
    unitSpec->shields = 500;
    unitSpec->baseStats.shieldRegen = 30;
    Build(unitSpec, MakeSpec(100, 100));
    const float start = ReravUveruv::Time::get_time();
    Advance(*loop, 0.5);
    EXPECT_EQ(first->Shields(), 500 + int(float(ReravUveruv::Time::get_time() - start) * 30.0f));
    EXPECT_NEAR(first->Shields(), 515, 1);
    EXPECT_EQ(first->shields, 500) << "nothing stored without a change";
    first->AddToShields(-first->Shields());
    EXPECT_EQ(LastEvent().find(R"("t":4)"), 1u) << "the regeneration was logged before the change";
    Advance(*loop, 5);
    EXPECT_EQ(first->Shields(), 0) << "shields that are down stay down";
    first->AddToShields(10);
    Advance(*loop, 1);
    EXPECT_EQ(first->Shields(), 40) << "a repair restarts them";
    first->ForceShieldRegen();
    EXPECT_EQ(first->shields, 40);
    first->ForceShieldRegen();
    EXPECT_EQ(LastEvent().find(R"("id":30)"), LastEvent().find(R"("id")")) << "a fold only when now is after the mark";
}

TEST_F(ShipBattleUnitTest, HitsApplyOnceShieldsFirstAndLandAfterTheirDeadline)
{
    Build(MakeSpec(200, 250), MakeSpec(100, 100));
    auto hit = std::make_shared<WeaponHit>();
    hit->id = 9;
    hit->hullDamage = 500;
    first->ExpectHit(hit);
    EXPECT_TRUE(first->ProcessHit(hit));
    EXPECT_EQ(hit->shieldDamage, 200);
    EXPECT_EQ(hit->hullDamage, 250);
    EXPECT_EQ(LastEvent(), R"({"t":1,"tm":0,"s":0,"id":9,"d":500})");
    EXPECT_TRUE(first->Dead());
    EXPECT_TRUE(first->pendingHits.empty());
    EXPECT_EQ(firstModel.calls.back(), "Death(7.0)");
    EXPECT_FALSE(first->ProcessHit(hit)) << "delivered twice";
    auto late = std::make_shared<WeaponHit>();
    late->hullDamage = 1;
    EXPECT_FALSE(first->ProcessHit(late)) << "after death";

    // The enemy destroyed: the survivor neither ticks nor fires.
    const size_t calls = secondModel.calls.size();
    const int shots = second->shotCount;
    Advance(*loop, 5);
    second->Update();
    EXPECT_EQ(second->shotCount, shots);
    EXPECT_EQ(secondModel.calls.size(), calls);

    // A deadline equal to now lands in the next frame.
    Build(MakeSpec(100, 100), MakeSpec(100, 100));
    first->attackTimer = second->attackTimer = 1e9f;
    auto due = std::make_shared<WeaponHit>();
    due->shieldDamage = 10;
    due->deadline = ReravUveruv::Time::get_time();
    first->ExpectHit(due);
    first->CheckHitDeadlines();
    EXPECT_FALSE(due->processed);
    Advance(*loop, 1.0 / 60.0);
    first->Update();
    EXPECT_TRUE(due->processed);
    EXPECT_EQ(first->Shields(), 90);
}

TEST_F(ShipBattleUnitTest, BonusesDoNotAddAndStartingAnActionCancelsTheCloak)
{
    Ref<UnitSpec> unitSpec = MakeSpec(100, 100);
    unitSpec->actions = ArrayOf<Ref<UnitAction>>({MakeAction(4, 0, 5, CondensedStatType::Accuracy, 2), MakeAction(4, 0, 5, CondensedStatType::Accuracy, 3),
                                              MakeAction(4, 0, 9, CondensedStatType::Evasion, 0), MakeAction(4, 0, 9, CondensedStatType::Attack, 0)});
    (*unitSpec->actions)[2]->status = int32_t(UnitStatus::Cloaked);
    Build(unitSpec, MakeSpec(100, 100));
    first->TickActions();
    const int32_t level = first->condensed.accuracy;
    first->StartAction(0);
    first->StartAction(1);
    EXPECT_EQ(first->stats.accuracy, config->CondensedToRaw(level + 3)) << "the larger bonus wins";

    int changes = 0;
    first->add_StatusChanged([&] { ++changes; });
    first->StartAction(2);
    EXPECT_TRUE(first->HasStatus(int32_t(UnitStatus::Cloaked)));
    EXPECT_EQ(secondModel.calls.back(), "SetBoarded(0)");
    EXPECT_NE(std::find(firstModel.calls.begin(), firstModel.calls.end(), "SetStatusFX(2)"), firstModel.calls.end());
    // While cloaked nobody fires, but pending hits still land.
    auto hit = std::make_shared<WeaponHit>();
    hit->shieldDamage = 5;
    first->ExpectHit(hit);
    first->attackTimer = 0;
    second->attackTimer = 0;
    Advance(*loop, 2.0);
    hit->deadline = 0;
    first->Update();
    second->Update();
    EXPECT_TRUE(hit->processed);
    EXPECT_EQ(first->reporter.stats.attacks + second->reporter.stats.attacks, 0);
    EXPECT_EQ(first->shotCount, 1);
    EXPECT_EQ(second->shotCount, 1);
    first->StartAction(3);
    EXPECT_FALSE(first->HasStatus(int32_t(UnitStatus::Cloaked))) << "a non-cloaking action drops the cloak";
    EXPECT_TRUE(first->actions[2].Active());
    EXPECT_EQ(changes, 2);
}

TEST_F(ShipBattleUnitTest, BoardingDrainsTheHullAndKillsOnce)
{
    Ref<UnitSpec> boarder = MakeSpec(100, 100);
    boarder->baseStats.attack = 40;
    boarder->actions = ArrayOf<Ref<UnitAction>>({MakeAction(4, 0, 60)});
    (*boarder->actions)[0]->status = int32_t(UnitStatus::Boarding);
    (*boarder->actions)[0]->ability = MakeAbility(AbilityType::BoardingDamage, 15);
    Ref<UnitSpec> target = MakeSpec(0, 25);
    Build(boarder, target);
    config->boardingPercent = 10;
    first->attackTimer = second->attackTimer = 1e9f;
    first->TickActions();
    first->StartAction(0);
    EXPECT_EQ(first->OutgoingBoardingDamage(), 10) << "40 × (10 + 15) / 100";
    EXPECT_EQ(second->hullRegen, -10);
    EXPECT_EQ(secondModel.calls.back(), "SetBoarded(1)");
    const float start = ReravUveruv::Time::get_time();
    int deaths = 0;
    for (int frame = 0; frame < 240; ++frame)
    {
        Advance(*loop, 1.0 / 60.0);
        second->Update();
        first->Update();
        deaths = int(std::count(secondModel.calls.begin(), secondModel.calls.end(), "Death(7.0)"));
        if (deaths && ReravUveruv::Time::get_time() - start < 2.49f)
            FAIL() << "died early";
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(second->hull, 0) << "the forced mark";
    EXPECT_EQ(first->reporter.stats.damageDealt, 25) << "boarding counts as damage dealt by the boarder";
    EXPECT_EQ(second->CollectStats().percentHullRemaining, 0);
}

TEST_F(ShipBattleUnitTest, RepairsAbilityShotsAndTheModelCallsInOrder)
{
    Ref<UnitSpec> unitSpec = MakeSpec(1000, 1000);
    unitSpec->shields = 0;
    unitSpec->hull = 400;
    unitSpec->baseStats.attack = 7;
    unitSpec->baseStats.accuracy = 1;
    const auto plain = [] { return MakeAction(4, 0, 5, CondensedStatType::Attack, 0); };
    unitSpec->actions = ArrayOf<Ref<UnitAction>>({plain(), plain(), plain()});
    (*unitSpec->actions)[0]->ability = MakeAbility(AbilityType::RepairHull, 25);
    (*unitSpec->actions)[1]->ability = MakeAbility(AbilityType::RepairShields, 1);
    (*unitSpec->actions)[2]->ability = MakeAbility(AbilityType::ExtraShot, 150);
    Ref<UnitSpec> enemy = MakeSpec(0, 100);
    enemy->baseStats.evasion = 0;
    Build(unitSpec, enemy);
    first->TickActions();
    first->StartAction(0);
    EXPECT_EQ(first->Hull(), 650);
    EXPECT_EQ(LastEvent(), R"({"t":6,"tm":0,"s":0,"a":0,"r":250})");
    first->StartAction(1);
    EXPECT_EQ(first->Shields(), 10);
    first->StartAction(2);
    ASSERT_EQ(second->pendingHits.size(), 1u);
    EXPECT_TRUE(second->pendingHits[0]->isSpecial);
    EXPECT_EQ(second->pendingHits[0]->hullDamage, 10) << "7 × 150 / 100";
    const std::vector<std::string> expected = {"SetStatusFX(0)", "RepairHullFor(1.5)", "SetStatusFX(0)", "RepairShieldsFor(1.5)",
                                               "SetStatusFX(0)", "FireSuperWeapons(mask 3, id 1, shield 0, hull 10, crit 0/0, special 1)"};
    EXPECT_EQ(firstModel.calls, expected);
    EXPECT_EQ(std::count(secondModel.calls.begin(), secondModel.calls.end(), "SetBoarded(0)"), 3);
}

TEST_F(ShipBattleUnitTest, BadServerNumbersGiveDefinedResults)
{
    // Attacks per second 0 never fires; levels past the table are clamped through the unit.
    Ref<UnitSpec> idle = MakeSpec(0, 0);
    idle->baseStats.attacksPerSecond = 0;
    idle->bonusStats.attack = 100000;
    idle->actions = ArrayOf<Ref<UnitAction>>({MakeAction(1, 0, 5, CondensedStatType::Attack, 50)});
    Ref<UnitSpec> other = MakeSpec(100, 100);
    Build(idle, other);
    EXPECT_TRUE(std::isinf(first->attackTimer));
    Advance(*loop, 5);
    first->Update();
    EXPECT_EQ(first->shotCount, 0);
    first->hull = 1; // alive, to act
    first->unitSpec->maxHull = 0;
    first->TickActions();
    first->StartAction(0);
    EXPECT_EQ(first->stats.attack, WrapAdd(WrapAdd(first->rawRemainder.attack, config->CondensedToRaw(19)), 100000));
    EXPECT_TRUE(log->Take(2, "outside the battle's level table"));
    EXPECT_EQ(first->CondensedWithBonus(CondensedStatType::Attack, 1000), 19);
    EXPECT_EQ(first->CondensedWithBonus(CondensedStatType(9), 1), 0);
    EXPECT_EQ(first->CollectStats().percentHullRemaining, 0);
    EXPECT_TRUE(log->Take(2, Protocol::BattleLog::kZeroMaxHull));

    // A crit rating below the table's first rating takes the first chance.
    config->critTable = ArrayOf<int32_t>({1000, 300, 2000, 600});
    second->stats.critChance = -50;
    EXPECT_EQ(second->CritTarget(), 300);
    config->critTable = ArrayOf<int32_t>({});
    EXPECT_EQ(second->CritTarget(), 0);
}

TEST_F(ShipBattleUnitTest, ADestroyedModelGetsNoCallsAndIsNoTargetWhileTheBattleGoesOn)
{
    Build(MakeSpec(100, 1000), MakeSpec(100, 1000));
    secondModel.alive = false;
    first->PerformAttack(-1);
    ASSERT_EQ(firstModel.calls.size(), 1u);
    EXPECT_EQ(firstModel.lastTarget, nullptr) << "a destroyed target is not handed on";
    second->PerformAttack(-1);
    EXPECT_NE(LastEvent().find("\"s\":1,\"id\":1"), std::string::npos) << "the attack is still rolled and logged: " << LastEvent();
    second->AddToHull(-2000);
    second->OnDeath();
    second->RecalculateStats();
    EXPECT_TRUE(secondModel.calls.empty());

    secondModel.alive = true;
    first->PerformAttack(-1);
    EXPECT_EQ(firstModel.lastTarget, &secondModel);
}
}
}
