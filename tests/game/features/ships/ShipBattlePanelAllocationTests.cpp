// The busy battle frame of the panel's benchmark, warm, allocates nothing from the heap (operator
// new counted; the battle log's own growth apart), and its hits no script object: every hit floats a text
// (its punch, its animation, its number), every fourth is a critical on the player (a flash
// sequence and a shake), and the units, displays and buttons run as in a battle.
#include "tests/Shared/game/battle/BusyShipBattle.h"

#include "tests/Shared/CountedAllocations.h"

#include "game/features/ships/ShipBattleAttackText.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
// Before the program's world starts.
const bool s_Classes = (AddCanvasClasses(&RegisterBusyBattleClasses), true);

// The battle log's text as it stands (it grows with the battle: each growth of its storage is one
// allocation of the record, not of the frame).
size_t LogCapacity(const BusyShipBattle& battle) { return battle.panel->battleLog->Writer().ToString().capacity(); }

// Frames of hits and of both units, displays and buttons, the player not tapping (a tap's
// analytics event and its batch saved to the preferences allocate by design).
TEST(ShipBattlePanelAllocations, TwoHundredWarmBusyFramesAllocateNothingButTheLogsGrowth)
{
    ASSERT_TRUE(s_Classes);
    BusyShipBattle battle;
    ASSERT_TRUE(battle.panel->IsOngoing());
    ASSERT_TRUE(battle.panel->battleLog);
    for (int i = 0; i < BusyShipBattle::kWarmUpFrames; ++i)
    {
        battle.Hit();
        battle.Step();
    }
    long logGrowths = 0;
    size_t capacity = LogCapacity(battle);
    ScriptRuntime::SetAllocationCounting(true);
    const long before = korvotest::g_Allocations.load();
    for (int i = 0; i < 200; ++i)
    {
        battle.Hit();
        battle.Step();
        if (const size_t now = LogCapacity(battle); now != capacity)
        {
            ++logGrowths;
            capacity = now;
        }
    }
    const long allocations = korvotest::g_Allocations.load() - before;
    ScriptRuntime::SetAllocationCounting(false);
    EXPECT_EQ(allocations - logGrowths, 0) << allocations << " allocations, " << logGrowths << " of them the log's";
    // Fewer than one a hit (a hit's text made five: its coroutine, the coroutine's handle, the wait,
    // the number and the cleared text). What is left comes with the displays' changing texts
    // (cooldowns, stats, the timer), status icons and the buttons' colour fades, a few a second.
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 0u) << "script objects: " << ScriptRuntime::DescribeCountedAllocations();
    EXPECT_EQ(ScriptRuntime::DescribeCountedAllocations().find("WaitForSeconds"), std::string::npos);
    EXPECT_LE(logGrowths, 1);
    EXPECT_TRUE(battle.panel->IsOngoing());
    // The frames did the work the count is about: hits landed and floated texts.
    EXPECT_EQ(battle.next, size_t(2 * BusyShipBattle::kWarmUpFrames + 200));
    EXPECT_GT(battle.panel->attackTextManager->Texts().size(), 0u);
}
}
}
namespace GameTests
{
TEST(ShipBattlePanelAllocationsScratch, WithTaps)
{
    BusyShipBattle battle;
    for (int i = 0; i < BusyShipBattle::kWarmUpFrames; ++i)
        battle.Frame();
    ScriptRuntime::SetAllocationCounting(true);
    for (int i = 0; i < 600; ++i)
    {
        battle.Hit();
        ScriptRuntime::Detail::g_CountingAllocations.store(false);
        battle.Tap();
        ScriptRuntime::Detail::g_CountingAllocations.store(true);
        battle.Step();
    }
    ScriptRuntime::SetAllocationCounting(false);
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 0u) << "script objects: " << ScriptRuntime::DescribeCountedAllocations();
}
}
