// The busy battle frame of the panel's benchmark, warm, allocates nothing from the heap (operator
// new counted; the battle log's own growth apart) and makes no script object: every hit floats a text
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

// Frames of hits and of both units, displays and buttons: first without the player's taps, then
// with them, the taps' own objects counted apart (a tap's analytics event and its batch saved to the
// preferences allocate by design).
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
    // Nor script objects: the hits' texts, the changing numbers of the displays, buttons and timer,
    // the stat icons and the buttons' colour fades.
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 0u) << "script objects: " << ScriptRuntime::DescribeCountedAllocations();
    EXPECT_LE(logGrowths, 1);
    EXPECT_TRUE(battle.panel->IsOngoing());
    // The frames did the work the count is about: hits landed and floated texts.
    EXPECT_EQ(battle.next, size_t(2 * BusyShipBattle::kWarmUpFrames + 200));
    EXPECT_GT(battle.panel->attackTextManager->Texts().size(), 0u);

    // The player tapping too: what the frames make after the taps (the flights of the bonus labels,
    // the buttons changing modes, their fades and cooldown numbers) apart from the taps' own.
    ScriptRuntime::SetAllocationCounting(true);
    uint64_t tapObjects = 0;
    int taps = 0;
    for (int i = 0; i < 200; ++i)
    {
        battle.Hit();
        const uint64_t beforeTap = ScriptRuntime::CountedAllocations();
        taps += battle.Tap() ? 1 : 0;
        tapObjects += ScriptRuntime::CountedAllocations() - beforeTap;
        battle.Step();
    }
    const uint64_t frameObjects = ScriptRuntime::CountedAllocations() - tapObjects;
    ScriptRuntime::SetAllocationCounting(false);
    EXPECT_GT(taps, 0);
    EXPECT_EQ(frameObjects, 0u) << "script objects with the taps': " << ScriptRuntime::DescribeCountedAllocations();
    EXPECT_TRUE(battle.panel->IsOngoing());
}
}
}
