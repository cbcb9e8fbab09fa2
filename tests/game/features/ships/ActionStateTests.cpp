// Action states on the virtual clock: the mode sequence, charge phases, limits, overrides and the
// stat contributions.
#include "tests/game/features/ships/BattleTestSupport.h"

#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include <gtest/gtest.h>

#include <limits>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;

class ActionStateTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        WarmUp(*loop);
        battleLog = std::make_unique<BattleLog>();
        unit = std::make_unique<ShipBattleUnit>(MakeSpec(100, 100), nullptr, Battle::MakeTest()->config, battleLog->MakeLogger(0), nullptr);
    }
    void TearDown() override
    {
        unit.reset();
        battleLog.reset();
        GameWorld::TearDown();
    }
    ActionState Make(const Ref<UnitAction>& action) { return ActionState(action, 0, battleLog->MakeLogger(0)); }

    std::unique_ptr<BattleLog> battleLog;
    std::unique_ptr<ShipBattleUnit> unit;
};

TEST_F(ActionStateTest, ModesFollowEachOtherOneTransitionPerTick)
{
    struct Case
    {
        const char* name;
        Ref<UnitAction> action;
        // (seconds to advance, whether Tick changes, the mode after)
        std::vector<std::tuple<double, bool, ActionMode>> steps;
        bool start; // start the action after the first ready mode
    };
    const Ref<UnitAction> charged = MakeAction(4, 3, 5);
    charged->chargePhases = ArrayOf<Ref<ChargePhase>>({MakePhase(2), MakePhase(1)});
    const Ref<UnitAction> limited = MakeAction(4, 0, 1);
    limited->limit = 1;
    const Case cases[] = {
        {"initial cooldown 0 is ready at the first tick", MakeAction(4, 0, 5), {{0, true, ActionMode::Charged}, {1, false, ActionMode::Charged}}, false},
        {"no phases: cooldown straight to charged", MakeAction(4, 3, 5),
         {{2.9, false, ActionMode::CoolingDown}, {0.2, true, ActionMode::Charged}}, false},
        {"two phases, each measured from the frame it began", charged,
         {{3.5, true, ActionMode::Charging}, {1.9, false, ActionMode::Charging}, {0.2, true, ActionMode::Charging},
          {0.9, false, ActionMode::Charging}, {0.2, true, ActionMode::Charged}}, false},
    };
    for (const Case& c : cases)
    {
        ActionState state = Make(c.action);
        EXPECT_EQ(state.Mode(), ActionMode::CoolingDown) << c.name;
        for (const auto& [seconds, changes, mode] : c.steps)
        {
            Advance(*loop, seconds);
            EXPECT_EQ(state.Tick(), changes) << c.name << " after " << seconds;
            EXPECT_EQ(state.Mode(), mode) << c.name << " after " << seconds;
        }
    }

    // A long frame makes one transition; the next mode runs its full length from that frame.
    ActionState late = Make(MakeAction(4, 1, 5));
    Advance(*loop, 10);
    EXPECT_TRUE(late.Tick());
    late.StartActive(*unit);
    Advance(*loop, 30);
    EXPECT_TRUE(late.Tick());
    EXPECT_EQ(late.Mode(), ActionMode::CoolingDown);
    EXPECT_NEAR(late.TimeRemaining(), 4, 1e-4);

    // A use limit of 1 ends in mode 5 for good.
    ActionState once = Make(limited);
    once.Tick();
    once.StartActive(*unit);
    EXPECT_EQ(once.Mode(), ActionMode::Engaged);
    Advance(*loop, 1.1);
    EXPECT_TRUE(once.Tick());
    EXPECT_EQ(once.Mode(), ActionMode::UsedUp);
    Advance(*loop, 100);
    EXPECT_FALSE(once.Tick());
    EXPECT_EQ(once.UsesRemaining(), 0);
    EXPECT_EQ(once.TimeUntilReady(), std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(once.TimeUntilReady(), 3.4028235e38f);
    EXPECT_EQ(Make(MakeAction(1, 1, 1)).UsesRemaining(), -1);
}

TEST_F(ActionStateTest, EndingAChargedActionUsesItsPhaseCooldownThenResetsThePhase)
{
    const Ref<UnitAction> action = MakeAction(4, 0, 5);
    action->chargePhases = ArrayOf<Ref<ChargePhase>>({MakePhase(1, 6), MakePhase(1, 9)});
    ActionState state = Make(action);
    int raised = 0;
    state.add_ChargePhaseChanged([&] { ++raised; });
    state.Tick();
    for (int i = 0; i < 2; ++i)
    {
        Advance(*loop, 1.01);
        EXPECT_TRUE(state.Tick());
    }
    EXPECT_EQ(state.ChargePhase(), 2);
    EXPECT_EQ(state.Mode(), ActionMode::Charged);
    EXPECT_EQ(raised, 2);
    state.StartActive(*unit);
    EXPECT_NEAR(state.TimeUntilReady(), 5 + 4, 1e-4) << "the action's own cooldown, never the override";
    Advance(*loop, 5.01);
    EXPECT_TRUE(state.Tick());
    EXPECT_EQ(state.Mode(), ActionMode::CoolingDown);
    EXPECT_NEAR(state.TimeRemaining(), 9, 1e-4) << "phase 2's cooldown";
    EXPECT_EQ(state.ChargePhase(), 0);
    EXPECT_EQ(raised, 3) << "raised once by the reset";
}

TEST_F(ActionStateTest, ContributionsAndTheStartRule)
{
    // A type-3 penalty of 50 on a regeneration of 30 leaves 0.
    const Ref<UnitAction> costly = MakeAction(4, 0, 5);
    costly->penalty = ScriptRuntime::New<Penalty>();
    costly->penalty->type = PenaltyType::ShieldRegen;
    costly->penalty->amount = 50;
    ActionState state = Make(costly);
    RawStats raw;
    raw.shieldRegen = 30;
    state.ApplyRawPenalty(raw);
    EXPECT_EQ(raw.shieldRegen, 30) << "only while active";
    state.Tick();
    state.StartActive(*unit);
    state.ApplyRawPenalty(raw);
    EXPECT_EQ(raw.shieldRegen, 0);
    const auto [type, message] = scripttest::Raised([&] { state.StartActive(*unit); });
    EXPECT_EQ(type, "System.ArgumentException");
    EXPECT_NE(message.find("charged or charging"), std::string::npos) << message;

    // An ability of type 0 raises the bonus only in mode 3; its condition decides the mode.
    const Ref<UnitAction> boosted = MakeAction(4, 0, 5, CondensedStatType::Attack, 2);
    boosted->ability = MakeAbility(AbilityType::BonusBoost, 3);
    ActionState boost = Make(boosted);
    boost.Tick();
    EXPECT_EQ(boost.BonusAmount(), 2);
    boost.StartActive(*unit);
    EXPECT_EQ(boost.Mode(), ActionMode::EngagedWithAbility);
    EXPECT_EQ(boost.BonusAmount(), 5);
    boosted->ability = MakeAbility(AbilityType::BonusBoost, 3, int32_t(UnitStatus::Cloaked));
    ActionState unmet(boosted, 1, battleLog->MakeLogger(0));
    unmet.Tick();
    unmet.StartActive(*unit);
    EXPECT_EQ(unmet.Mode(), ActionMode::Engaged) << "the unit is not cloaked";
    EXPECT_EQ(unmet.BonusAmount(), 2);

    // Raw bonuses of an active ability: type 7 multiplies in float.
    const Ref<UnitAction> quick = MakeAction(4, 0, 5);
    quick->ability = MakeAbility(AbilityType::AttackSpeed, 50);
    ActionState fast = Make(quick);
    fast.Tick();
    fast.StartActive(*unit);
    RawStats speed;
    speed.attacksPerSecond = 2;
    fast.ApplyRawBonus(speed);
    EXPECT_FLOAT_EQ(speed.attacksPerSecond, 3);
}
}
}
