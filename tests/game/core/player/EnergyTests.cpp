// Energy, boost windows and tickets: balances and timers from the clocks, the window search, the
// boost-boundary timer, the energy load and its bad inputs.
#include "tests/game/core/player/PlayerTestSupport.h"
#include "tests/Shared/game/kit/ReminderDefinitions.h"

#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/serialize/KeyRecordingStream.h"

#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/store/StoreRecords.h"

#include <gtest/gtest.h>

#include <limits>

namespace GameTests
{
namespace
{
using Game::Character;
namespace Energy = Game::Protocol::EnergyMember;

class EnergyTest : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        SetLanguageText(Energy::kEnergyFullKey, "Full");
        SetLanguageText(Energy::kEnergyTimerKey, "next {0}, full {1}");
        SetLanguageText(Energy::kTicketsRefillKey, "refill {0}");
    }
    Ref<Character::ReplayEnergy> Make(const std::string& json)
    {
        Ref<Character::ReplayEnergy> energy = ScriptRuntime::New<Character::ReplayEnergy>();
        LoadEnergy(*energy, json);
        return energy;
    }
    static std::string Windows(const std::string& lastBoost = "-1")
    {
        return R"("replay_energy_boost_windows":[{"times":[36000,39600]},{"times":[64800,68400]}],"seconds_from_last_boost_claim":)" +
               lastBoost;
    }
    // The window the search finds, as (index + 1, in window, seconds until start); 0 for none.
    static std::tuple<int, bool, int32_t> Search(const Character::ReplayEnergy& energy)
    {
        Ref<Character::BoostWindow> window;
        bool inWindow = false;
        int32_t seconds = -1;
        energy.NextBoostWindow(window, inWindow, seconds);
        int index = 0;
        for (size_t i = 0; window && energy.boostWindows && i < energy.boostWindows->GetLength(); ++i)
            if ((*energy.boostWindows)[i].Get() == window.Get())
                index = int(i) + 1;
        return {index, inWindow, seconds};
    }
};

// [SECTION] Balances and timers
TEST_F(EnergyTest, BalanceAndTimersFollowTheBasisTheCapAndTheOverflow)
{
    struct Case
    {
        const char* json;
        int32_t balance, fromBasis, toNext, toFull;
    } cases[] = {
        {R"({"replay_energy_max":100,"replay_energy_rate":300,"seconds_from_replay_energy_basis":1000})", 3, 1000, 200, 29000},
        {R"({"replay_energy_max":100,"replay_energy_rate":300,"seconds_from_replay_energy_basis":1000,"replay_energy_overflow":20})", 120,
         1000, 200, std::numeric_limits<int32_t>::min()},
        {R"({"replay_energy_max":100,"replay_energy_rate":300,"seconds_from_replay_energy_basis":-1})", 100, -1, 301, 301},
        {R"({"replay_energy_max":100,"replay_energy_rate":300,"seconds_from_replay_energy_basis":40000})", 100, 40000, 200, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        const Ref<Character::ReplayEnergy> energy = Make(c.json);
        EXPECT_EQ(energy->get_Balance(), c.balance);
        EXPECT_EQ(energy->get_SecondsFromBasis(), c.fromBasis);
        EXPECT_EQ(energy->get_SecondsToNextRegeneration(), c.toNext);
        if (c.toFull != std::numeric_limits<int32_t>::min())
            EXPECT_EQ(energy->get_SecondsToRegenerationCompletion(), c.toFull);
        EXPECT_EQ(energy->get_Regenerating(), c.balance < 100);
    }
}

TEST_F(EnergyTest, TheBalanceFollowsTheClockAndTheTimerTextNamesFullEnergyAtTheCap)
{
    const Ref<Character::ReplayEnergy> energy =
        Make(R"({"replay_energy_max":100,"replay_energy_rate":300,"seconds_from_replay_energy_basis":1000})");
    EXPECT_EQ(energy->BuildTimerText().ToUTF8(), "next 3:20, full 8:03:20");
    SetWallTime(kMidnight + 10.5 * 3600 + 300, kLocalOffset);
    EXPECT_EQ(energy->get_Balance(), 4) << "one more unit five minutes later";
    SetWallTime(kMidnight + 10.5 * 3600 + 40000, kLocalOffset);
    EXPECT_EQ(energy->get_Balance(), 100);
    EXPECT_EQ(energy->BuildTimerText().ToUTF8(), "Full");
}

// [SECTION] Boost windows
TEST_F(EnergyTest, TheWindowSearchFindsTheCurrentUnclaimedOrTheNextWindow)
{
    // 10:30 UTC, windows 10:00-11:00 and 18:00-19:00.
    const Ref<Character::ReplayEnergy> claimedEarlier = Make("{" + Windows("5400") + "}"); // 09:00
    EXPECT_EQ(Search(*claimedEarlier), std::make_tuple(1, true, -1));
    EXPECT_TRUE(std::get<1>(Search(*Make("{" + Windows() + "}")))) << "never claimed";

    const Ref<Character::ReplayEnergy> claimedInside = Make("{" + Windows("900") + "}"); // 10:15
    EXPECT_EQ(Search(*claimedInside), std::make_tuple(2, false, 27000));
    EXPECT_EQ(claimedInside->NextBoostBoundary(), 1800) << "the end of the window we are in";

    SetUtcTime(19, 30);
    const Ref<Character::ReplayEnergy> late = Make("{" + Windows() + "}");
    EXPECT_EQ(Search(*late), std::make_tuple(0, false, -1));
    EXPECT_EQ(late->NextBoostBoundary(), -1);
}

TEST_F(EnergyTest, AWindowWithFewerThanTwoTimesEndsTheSearchAndWindowsOutOfOrderGiveFiniteAnswers)
{
    const Ref<Character::ReplayEnergy> shortFirst =
        Make(R"({"replay_energy_boost_windows":[{"times":[36000]},{"times":[64800,68400]}]})");
    EXPECT_EQ(Search(*shortFirst), std::make_tuple(0, false, -1));
    EXPECT_EQ(shortFirst->NextBoostBoundary(), -1);

    const Ref<Character::ReplayEnergy> reversed =
        Make(R"({"replay_energy_boost_windows":[{"times":[68400,64800]},{"times":[39600,36000]},{"times":[]}]})");
    const auto [index, inWindow, seconds] = Search(*reversed);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(inWindow);
    EXPECT_GE(seconds, 0);
    EXPECT_GE(reversed->NextBoostBoundary(), 0);
}

TEST_F(EnergyTest, TheBoostTimerFiresAtTheBoundaryPlusOneSecondRaisesTheEventAndArmsTheNext)
{
    const Ref<Character> captain = ScriptRuntime::New<Character>();
    int crossed = 0;
    captain->add_BoostBoundryCrossed(ScriptRuntime::Delegate<void()>::From([&] { ++crossed; }));
    LoadEnergy(*captain->replayEnergy, "{" + Windows() + "}");
    EXPECT_EQ(crossed, 1) << "raised at once by the load";
    const std::string key = Character::BoostWindow::kNotificationKey;
    EXPECT_EQ(InGameReminders(), (std::vector<std::string>{key + "  1801"})) << "an in-game timer";
    EXPECT_TRUE(ScheduledLocalReminders().empty());

    SetWallTime(kMidnight + 39601, kLocalOffset); // 11:00:01
    EXPECT_TRUE(FireInGame(key));
    EXPECT_EQ(crossed, 2);
    EXPECT_EQ(InGameReminders(), (std::vector<std::string>{key + "  25200"})) << "the following boundary, 18:00 + 1 s";
}

// [SECTION] The load
TEST_F(EnergyTest, TheLoadReadsItsKeysInOrderAndReportsWhatChangesTheBalanceOrTheBoost)
{
    const Ref<Character::ReplayEnergy> energy = ScriptRuntime::New<Character::ReplayEnergy>();
    KeyRecordingStream stream(Game::Json::Read("{}"), 0);
    EXPECT_FALSE(energy->Serialize(stream)) << "nothing present";
    EXPECT_EQ(stream.Keys(), (std::vector<std::string>{Energy::kBoostReward, Energy::kCap, Energy::kSecondsPerUnit, Energy::kSecondsFromBasis,
                                                       Energy::kOverflow, Energy::kBoostWindows, Energy::kSecondsFromLastBoost}));
    EXPECT_FALSE(LoadEnergy(*energy, R"({"replay_energy_boost_reward":{}})")) << "the reward alone changes nothing";
    for (const char* json : {R"({"replay_energy_max":1})", R"({"replay_energy_rate":1})", R"({"seconds_from_replay_energy_basis":1})",
                             R"({"replay_energy_overflow":1})", R"({"seconds_from_last_boost_claim":1})"})
        EXPECT_TRUE(LoadEnergy(*energy, json)) << json;
}

TEST_F(EnergyTest, AStreamWithOnlyTheWindowsReturnsTrueAndRearmsTheBoostNotification)
{
    const Ref<Character> captain = ScriptRuntime::New<Character>();
    EXPECT_TRUE(LoadEnergy(*captain->replayEnergy, R"({"replay_energy_boost_windows":[{"times":[36000,39600]}]})"));
    ASSERT_EQ(InGameReminders().size(), 1u);
    EXPECT_EQ(InGameReminders()[0].substr(0, InGameReminders()[0].find(' ')), Character::BoostWindow::kNotificationKey);
}

TEST_F(EnergyTest, ABoostTakenInThisResponsePokesTheBoostActivityOnly)
{
    const Ref<Character> captain = ScriptRuntime::New<Character>();
    int boost = 0, other = 0;
    for (int32_t id : {3, Energy::kBoostActivityId})
    {
        Ref<Game::DailyActivity> activity = ScriptRuntime::New<Game::DailyActivity>();
        activity->id = id;
        activity->Changed += ScriptRuntime::Delegate<void()>::From([&, id] { ++(id == -1 ? boost : other); });
        captain->dailyActivities->Add(activity);
    }
    LoadEnergy(*captain->replayEnergy, R"({"seconds_from_last_boost_claim":60})");
    EXPECT_EQ(boost, 0);
    LoadEnergy(*captain->replayEnergy, R"({"seconds_from_last_boost_claim":0})");
    EXPECT_EQ(boost, 1);
    EXPECT_EQ(other, 0);
}

// [SECTION] Bad input
TEST_F(EnergyTest, ARateOfZeroOrLessWithABasisCountsAsFullWithOneWarningPerLoad)
{
    for (const char* rate : {"0", "-300"})
    {
        SCOPED_TRACE(rate);
        const Ref<Character::ReplayEnergy> energy =
            Make(std::string(R"({"replay_energy_max":100,"seconds_from_replay_energy_basis":1000,"replay_energy_rate":)") + rate + "}");
        EXPECT_TRUE(log->Take(LogType_Warning, "seconds per unit"));
        EXPECT_FALSE(log->Take(LogType_Warning, "seconds per unit")) << "once";
        EXPECT_EQ(energy->get_Balance(), 100);
        EXPECT_EQ(energy->get_SecondsToNextRegeneration(), 0);
        EXPECT_EQ(energy->get_SecondsToRegenerationCompletion(), 0);
        EXPECT_EQ(energy->BuildTimerText().ToUTF8(), "Full");
    }
}

TEST_F(EnergyTest, NegativeCapsHugeOverflowsAndHugeBasesGiveFiniteAnswers)
{
    const Ref<Character::ReplayEnergy> overflowing = Make(R"({"replay_energy_max":2147483647,"replay_energy_overflow":2147483647})");
    EXPECT_EQ(overflowing->get_Balance(), std::numeric_limits<int32_t>::max());
    const Ref<Character::ReplayEnergy> negative =
        Make(R"({"replay_energy_max":-5,"replay_energy_rate":300,"seconds_from_replay_energy_basis":1000})");
    EXPECT_EQ(negative->get_Balance(), -5);
    (void)negative->get_SecondsToRegenerationCompletion();
    (void)negative->BuildTimerText();
    const Ref<Character::ReplayEnergy> ancient =
        Make(R"({"replay_energy_max":100,"replay_energy_rate":1,"seconds_from_replay_energy_basis":1e30})");
    EXPECT_EQ(ancient->get_Balance(), 100);
    EXPECT_GT(ancient->get_SecondsFromBasis(), 0);
    const Ref<Character::ReplayEnergy> future =
        Make(R"({"replay_energy_max":100,"replay_energy_rate":300,"seconds_from_replay_energy_basis":-1e30})");
    (void)future->get_Balance();
    (void)future->get_SecondsToRegenerationCompletion();
}

// [SECTION] Tickets and the vault
TEST_F(EnergyTest, TicketsRefillToTheirAmountOnceTheRefillTimeHasPassed)
{
    struct Case
    {
        const char* json;
        int32_t balance;
        bool timerText;
    } cases[] = {
        {R"({"current":1,"max":5,"reset_in":0})", 5, false},
        {R"({"current":7,"max":5,"reset_in":0})", 7, false},
        {R"({"current":1,"max":5,"reset_in":600})", 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        Ref<Character::Tickets> tickets = ScriptRuntime::New<Character::Tickets>();
        int changed = 0;
        tickets->add_Changed(ScriptRuntime::Delegate<void()>::From([&] { ++changed; }));
        Load(*tickets, c.json);
        loop->Frame(); // the refill time of 0 has passed (and a frame of the one of 600 s)
        EXPECT_EQ(tickets->get_Balance(), c.balance);
        EXPECT_EQ(tickets->BuildTimerText().ToUTF8(), c.timerText ? "refill 9:59" : "") << "none when full";
        EXPECT_EQ(tickets->BuildTimerText().IsNull(), !c.timerText);
        Load(*tickets, "{}");
        EXPECT_EQ(changed, 2) << "after every load";
    }
}

TEST_F(EnergyTest, AVaultEntryLoadsItsArchetypeUnderTheIdKey)
{
    Ref<Character::StoredImmortal> entry = ScriptRuntime::New<Character::StoredImmortal>();
    Load(*entry, R"({"id":42,"quantity":3})");
    EXPECT_EQ(entry->archetypeId, 42);
    EXPECT_EQ(entry->quantity, 3);
}
}
}
