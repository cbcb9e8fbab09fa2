// The busy battle frame of the panel's benchmark, warm, allocates nothing from the heap: every
// hit floats a text (its punch, its coroutine and wait, its number), every fourth is a critical on
// the player (a flash sequence and a shake), and the units, displays and buttons run as in a battle.
#include "tests/Shared/game/battle/BusyShipBattle.h"

#include "tests/Shared/CountedAllocations.h"

#include "game/features/ships/ShipBattleAttackText.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
// Before the program's world starts.
const bool s_Classes = (AddCanvasClasses(&RegisterBusyBattleClasses), true);

TEST(ShipBattlePanelAllocations, TwoHundredWarmBusyFramesAllocateNothing)
{
    ASSERT_TRUE(s_Classes);
    BusyShipBattle battle;
    ASSERT_TRUE(battle.panel->IsOngoing());
    const long before = korvotest::g_Allocations.load();
    for (int i = 0; i < 200; ++i)
        battle.Frame();
    EXPECT_EQ(korvotest::g_Allocations.load() - before, 0);
    EXPECT_TRUE(battle.panel->IsOngoing());
    // The frames did the work the count is about.
    EXPECT_EQ(battle.next, size_t(BusyShipBattle::kWarmUpFrames + 200));
    EXPECT_GT(battle.panel->attackTextManager->Texts().size(), 0u);
}
}
}
