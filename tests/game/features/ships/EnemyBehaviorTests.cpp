// The opponent's choices: the basic and the comboing behaviour and their shared queries.
#include "tests/game/features/ships/BattleTestSupport.h"

#include "game/features/ships/EnemyBehaviors.h"

#include "tests/Shared/game/kit/GameTestKit.h"

#include "Runtime/ScriptApi/Math/Random.h"

#include <gtest/gtest.h>

#include <limits>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;

class EnemyBehaviorTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        WarmUp(*loop);
        ReravUveruv::Random::set_seed(3);
        battleLog = std::make_unique<BattleLog>();
    }
    void TearDown() override
    {
        unit.reset();
        battleLog.reset();
        GameWorld::TearDown();
    }
    ShipBattleUnit& Build(std::initializer_list<Ref<UnitAction>> actions, int32_t hull = 100)
    {
        Ref<UnitSpec> unitSpec = MakeSpec(100, hull);
        unitSpec->maxHull = 100;
        unitSpec->actions = ArrayOf<Ref<UnitAction>>(actions);
        unit = std::make_unique<ShipBattleUnit>(unitSpec, nullptr, Battle::MakeTest()->config, battleLog->MakeLogger(1), nullptr);
        return *unit;
    }

    std::unique_ptr<BattleLog> battleLog;
    std::unique_ptr<ShipBattleUnit> unit;
};

TEST_F(EnemyBehaviorTest, TheBasicBehaviourStartsWhatIsReadyWithoutDoublingABoost)
{
    ShipBattleUnit& enemy = Build({MakeAction(4, 1, 5), MakeAction(4, 1, 5), MakeAction(4, 1, 5, CondensedStatType::Evasion)});
    const auto basic = BehaviorFactory::Create(BehaviorType::Basic, enemy);
    const auto comboing = BehaviorFactory::Create(BehaviorType(5), enemy);
    EXPECT_NE(dynamic_cast<BasicBehavior*>(basic.get()), nullptr);
    EXPECT_NE(dynamic_cast<ComboingBehavior*>(comboing.get()), nullptr);
    EXPECT_EQ(basic->SelectAction(), nullptr) << "all cooling down";
    EXPECT_EQ(comboing->SelectAction(), nullptr);
    Advance(*loop, 1.05);
    enemy.TickActions();
    ActionState* chosen = basic->SelectAction();
    ASSERT_EQ(chosen, &enemy.actions[0]);
    enemy.StartAction(0);
    EXPECT_EQ(basic->SelectAction(), &enemy.actions[2]) << "the second attack boost is skipped while the first is active";
}

TEST_F(EnemyBehaviorTest, TheComboingBehaviourPacesItsChoices)
{
    ShipBattleUnit& enemy = Build({MakeAction(4, 0, 5), MakeAction(4, 0, 5, CondensedStatType::Evasion)});
    enemy.TickActions();
    ComboingBehavior behavior(enemy);
    const float delay = behavior.SelectionDelay();
    EXPECT_GE(delay, 0.2f);
    EXPECT_LE(delay, 0.6f);
    int frames = 0;
    ActionState* chosen = nullptr;
    while (!(chosen = behavior.SelectAction()) && frames < 100)
    {
        Advance(*loop, 0.01);
        ++frames;
    }
    ASSERT_EQ(chosen, &enemy.actions[0]);
    EXPECT_NEAR(frames * 0.01, delay, 0.02) << "nothing during the first delay";
    enemy.StartAction(0);
    const float next = behavior.SelectionDelay();
    EXPECT_EQ(behavior.SelectAction(), nullptr) << "between two choices";
    Advance(*loop, next + 0.02);
    EXPECT_EQ(behavior.SelectAction(), &enemy.actions[1]);
}

TEST_F(EnemyBehaviorTest, RepairsWaitUntilTheyPayAndAbsentStatusesHoldNothingBack)
{
    EXPECT_EQ(ActionStateExtensions::RepairTarget(100, 25), 75);
    EXPECT_EQ(ActionStateExtensions::RepairTarget(100, 90), 70) << "above 30 counts as 30";
    EXPECT_EQ(ActionStateExtensions::RepairTarget(5000, -10), 5500);

    Ref<UnitAction> repair = MakeAction(4, 0, 5);
    repair->ability = MakeAbility(AbilityType::RepairHull, 25);
    ShipBattleUnit& damaged = Build({repair}, 80);
    damaged.TickActions();
    ComboingBehavior behavior(damaged);
    EXPECT_TRUE(behavior.ShouldWaitForAbility(damaged.actions[0])) << "80 % hull: not yet";
    damaged.AddToHull(-5);
    EXPECT_FALSE(behavior.ShouldWaitForAbility(damaged.actions[0])) << "75 %: taken";

    Ref<UnitAction> cloakShot = MakeAction(4, 0, 5);
    cloakShot->ability = MakeAbility(AbilityType::ExtraShot, 100, int32_t(UnitStatus::Cloaked));
    ShipBattleUnit& shooter = Build({cloakShot});
    EXPECT_EQ(UnitExtensions::TimeUntilStatus(shooter, int32_t(UnitStatus::Cloaked)), std::numeric_limits<float>::max());
    ComboingBehavior waiting(shooter);
    EXPECT_FALSE(waiting.ShouldWaitForAbility(shooter.actions[0]));

    Ref<UnitAction> cloak = MakeAction(4, 1, 5);
    cloak->status = int32_t(UnitStatus::Cloaked);
    ShipBattleUnit& both = Build({cloakShot, cloak});
    ComboingBehavior holding(both);
    EXPECT_NEAR(UnitExtensions::TimeUntilStatus(both, int32_t(UnitStatus::Cloaked)), 1, 1e-4);
    EXPECT_TRUE(holding.ShouldWaitForAbility(both.actions[0])) << "the cloak is ready within the round trip";
}
}
}
