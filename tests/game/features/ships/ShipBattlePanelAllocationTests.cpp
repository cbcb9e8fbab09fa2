// The busy battle frame of the panel's benchmark, warm, allocates nothing from the heap (operator
// new counted; the battle log's own growth apart) and makes no script object but the colour fades'
// coroutine handles: every hit floats a text (its punch, its animation, its number), every fourth
// is a critical on the player (a flash sequence and a shake), and the units, displays and buttons
// run as in a battle.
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

// The script objects of the colour fades started since counting began: a fade start makes one, the
// coroutine handle the host's StartCoroutine gives back (a fade that ends in its first step, none).
uint64_t FadeStartHandles() { return ScriptRuntime::CountedAllocations(ScriptRuntime::ClassOf<ReravUveruv::Coroutine>()); }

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
    // the stat icons and the buttons' colour fades, but for the coroutine handle of each fade start
    // (its coroutine's enumerator is the graphic's runner's own, taken over).
    EXPECT_EQ(ScriptRuntime::CountedAllocations() - FadeStartHandles(), 0u)
        << "script objects: " << ScriptRuntime::DescribeCountedAllocations();
    EXPECT_LE(logGrowths, 1);
    EXPECT_TRUE(battle.panel->IsOngoing());
    // The frames did the work the count is about: hits landed and floated texts.
    EXPECT_EQ(battle.next, size_t(2 * BusyShipBattle::kWarmUpFrames + 200));
    EXPECT_GT(battle.panel->attackTextManager->Texts().size(), 0u);

    // The player tapping too: what the frames make after the taps (the flights of the bonus labels,
    // the buttons changing modes, their fades and cooldown numbers) apart from the taps' own.
    ScriptRuntime::SetAllocationCounting(true);
    uint64_t tapObjects = 0, tapFades = 0;
    int taps = 0;
    for (int i = 0; i < 200; ++i)
    {
        battle.Hit();
        const uint64_t beforeTap = ScriptRuntime::CountedAllocations(), fadesBeforeTap = FadeStartHandles();
        taps += battle.Tap() ? 1 : 0;
        tapObjects += ScriptRuntime::CountedAllocations() - beforeTap;
        tapFades += FadeStartHandles() - fadesBeforeTap;
        battle.Step();
    }
    const uint64_t fadeStarts = FadeStartHandles() - tapFades;
    const uint64_t frameObjects = ScriptRuntime::CountedAllocations() - tapObjects - fadeStarts;
    ScriptRuntime::SetAllocationCounting(false);
    EXPECT_GT(taps, 0);
    EXPECT_GT(fadeStarts, 0u) << "the buttons faded";
    EXPECT_EQ(frameObjects, 0u) << "script objects with the taps': " << ScriptRuntime::DescribeCountedAllocations();
    EXPECT_TRUE(battle.panel->IsOngoing());
}
}
}
