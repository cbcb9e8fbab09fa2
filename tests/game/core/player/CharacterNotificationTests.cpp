// The captain's local reminders: each family is cancelled, then scheduled or not, with the delay
// its source gives; the in-game ones show a toast; the loads re-run them as their table says.
#include "tests/game/core/player/PlayerTestSupport.h"
#include "tests/Shared/game/kit/ReminderDefinitions.h"
#include "tests/Shared/game/kit/Toasts.h"

#include "game/features/store/DailyRewards.h"
#include "game/features/items/Rewards.h"
#include "game/ui/framework/Popups.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/voyages/VoyagesRecords.h"
#include "game/ui/framework/Popups.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace GameTests
{
namespace
{
using Game::Character;
namespace Keys = Game::Protocol::CaptainNotification;

// Every reminder of the captain, by definition name, with the family it is scheduled under.
const std::vector<ReminderDefinition> kReminders = {
    {Keys::kLevel2, Keys::kLevelFamily, false},          {Keys::kLevel3, Keys::kLevelFamily, false},
    {Keys::kEnergyFull, Keys::kEnergyFamily, false},     {Keys::kEnergyFullInGame, Keys::kEnergyFamily, true},
    {Keys::kBoost, Keys::kBoostFamily, false},           {Keys::kBoostInGame, Keys::kBoostFamily, true},
    {Keys::kScan, Keys::kScanFamily, false},             {Keys::kScanInGame, Keys::kScanFamily, true},
    {Keys::kVoyageDying, Keys::kVoyageDyingFamily, false}, {Keys::kVoyageDilemma, Keys::kVoyageDilemmaFamily, false},
    {Keys::kVoyageRecalled, Keys::kVoyageRecalledFamily, false},
};
const std::vector<const char*> kFamilies = {Keys::kLevelFamily,        Keys::kEnergyFamily,        Keys::kBoostFamily,
                                            Keys::kScanFamily,         Keys::kVoyageDyingFamily,   Keys::kVoyageDilemmaFamily,
                                            Keys::kVoyageRecalledFamily};

void PlaceSentinels() { PlaceReminderSentinels(kFamilies); }
// "name delay kind" of every reminder scheduled, and "family kind" of every cancel.
std::vector<std::string> Schedules() { return ScheduledDefinitions(); }
std::vector<std::string> Cancels() { return CancelledReminderFamilies(kFamilies); }
std::string S(const char* key, int64_t delay, bool inGame) { return std::string(key) + " " + std::to_string(delay) + (inGame ? " in-game" : " os"); }
std::string C(const char* family, bool inGame) { return std::string(family) + (inGame ? " in-game" : " os"); }

class CharacterNotificationTest : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        captain = FileAccount()->character;
        DefineReminders(kReminders);
        PlaceSentinels();
    }
    void TearDown() override
    {
        captain = nullptr;
        ClearReminders();
        PlayerWorld::TearDown();
    }
    void Energy(const std::string& json)
    {
        LoadEnergy(*captain->replayEnergy, json);
        PlaceSentinels();
    }
    Ref<Character> captain;
};

// [SECTION] Energy and boost
TEST_F(CharacterNotificationTest, EnergyBelowTheCapIsRemindedWhenFullAndAtTheCapOnlyCancelled)
{
    Energy(R"({"replay_energy_max":100,"replay_energy_rate":300,"seconds_from_replay_energy_basis":12120})");
    ASSERT_EQ(captain->replayEnergy->get_Balance(), 40);
    captain->UpdateEnergyNotifications();
    EXPECT_EQ(Cancels(), (std::vector<std::string>{C(Keys::kEnergyFamily, false), C(Keys::kEnergyFamily, true)}));
    EXPECT_EQ(Schedules(), (std::vector<std::string>{S(Keys::kEnergyFull, 17880, false), S(Keys::kEnergyFullInGame, 17880, true)}));

    Energy(R"({"seconds_from_replay_energy_basis":-1})");
    captain->UpdateEnergyNotifications();
    EXPECT_EQ(Cancels().size(), 2u);
    EXPECT_TRUE(Schedules().empty());
}

TEST_F(CharacterNotificationTest, TheBoostReminderWaitsOutsideAnUnclaimedWindowAndKeepsMinusOneWithNoWindowAhead)
{
    const std::string windows = R"({"replay_energy_boost_windows":[{"times":[36000,39600]},{"times":[64800,68400]}]})";
    Energy(windows);
    captain->UpdateEnergyBoostNotifications(); // 10:30, inside the first
    EXPECT_EQ(Cancels(), (std::vector<std::string>{C(Keys::kBoostFamily, false), C(Keys::kBoostFamily, true)}));
    EXPECT_TRUE(Schedules().empty());

    SetUtcTime(12, 0);
    PlaceSentinels();
    captain->UpdateEnergyBoostNotifications();
    EXPECT_EQ(Schedules(), (std::vector<std::string>{S(Keys::kBoost, 21600, false), S(Keys::kBoostInGame, 21600, true)}));

    SetUtcTime(19, 30);
    PlaceSentinels();
    captain->UpdateEnergyBoostNotifications();
    EXPECT_EQ(Schedules(), (std::vector<std::string>{S(Keys::kBoost, -1, false), S(Keys::kBoostInGame, -1, true)}))
        << "no window ahead today: -1 s, the notification client decides";
}

// [SECTION] Level, scan and voyages
TEST_F(CharacterNotificationTest, LevelsTwoAndThreeUseTheirDefinitionsOwnDelayAndOthersOnlyCancel)
{
    for (int32_t level : {2, 3, 4})
    {
        SCOPED_TRACE(level);
        PlaceSentinels();
        captain->level = level;
        captain->UpdateLevelNotifications();
        EXPECT_EQ(Cancels(), (std::vector<std::string>{C(Keys::kLevelFamily, false)}));
        if (level == 4)
            EXPECT_TRUE(Schedules().empty());
        else
            EXPECT_EQ(Schedules(), (std::vector<std::string>{S(level == 2 ? Keys::kLevel2 : Keys::kLevel3, 0, false)}));
    }
}

TEST_F(CharacterNotificationTest, TheScanIsRemindedOnlyWhileItsCooldownRuns)
{
    captain->scanCooldown = Game::Timestamp::FromOffset(600.0f);
    captain->UpdateScanCooldownNotifications();
    EXPECT_EQ(Cancels(), (std::vector<std::string>{C(Keys::kScanFamily, false), C(Keys::kScanFamily, true)}));
    EXPECT_EQ(Schedules(), (std::vector<std::string>{S(Keys::kScan, 600, false), S(Keys::kScanInGame, 600, true)}));
    PlaceSentinels();
    captain->scanCooldown = Game::Timestamp();
    captain->UpdateScanCooldownNotifications();
    EXPECT_EQ(Cancels().size(), 2u);
    EXPECT_TRUE(Schedules().empty());
}

TEST_F(CharacterNotificationTest, VoyageFamiliesAreOnlyCancelledWithoutAnActiveVoyage)
{
    Character::UpdateVoyageDyingNotification();
    Character::UpdateVoyageDilemmaNotification();
    Character::UpdateVoyageRecalledNotification();
    EXPECT_EQ(Cancels(), (std::vector<std::string>{C(Keys::kVoyageDyingFamily, false), C(Keys::kVoyageDilemmaFamily, false),
                                                   C(Keys::kVoyageRecalledFamily, false)}));
    EXPECT_TRUE(Schedules().empty());

    Ref<Game::Voyage> voyage = ScriptRuntime::New<Game::Voyage>();
    voyage->state = Game::Voyage::State::Recalled;
    voyage->secondsBetweenDilemmas = 7200;
    voyage->secondsSinceDilemma = 1800.25f;
    voyage->recallTimeLeft = 90.0f;
    voyage->secondsTilDeath = 9000;
    captain->voyages->Add(voyage);
    Character::UpdateVoyageDyingNotification();
    Character::UpdateVoyageDilemmaNotification();
    Character::UpdateVoyageRecalledNotification();
    EXPECT_EQ(Schedules(), (std::vector<std::string>{S(Keys::kVoyageDying, 9000, false), S(Keys::kVoyageDilemma, 5400, false),
                                                     S(Keys::kVoyageRecalled, 90, false)}))
        << "the dilemma in 7200 - 1800.25 s";
}

TEST_F(CharacterNotificationTest, ALoadedVoyageRerunsTheVoyageRemindersOnceTheResponseIsApplied)
{
    LoadFirst(); // the captain holds one voyage
    PlaceSentinels();
    Exchange(R"({"action":"create","character":{"id":100,"voyage":[{"id":1,"state":4,"seconds_til_death":600},)"
             R"({"id":2,"state":1,"seconds_til_death":60}]}})");
    const std::vector<std::string> schedules = Schedules();
    ASSERT_FALSE(schedules.empty());
    EXPECT_NE(std::find(schedules.begin(), schedules.end(), S(Keys::kVoyageDying, 60, false)), schedules.end())
        << "the first active voyage, the second";
    EXPECT_EQ(std::find(schedules.begin(), schedules.end(), S(Keys::kVoyageDying, 600, false)), schedules.end());
}

// [SECTION] All of them, the toasts and the triggers
TEST_F(CharacterNotificationTest, UpdateNotificationsRunsItsFamiliesInOrderThenTheDailyRewards)
{
    captain->dailyRewardsState = ScriptRuntime::New<Game::DailyRewardsState>();
    const ScriptRuntime::String dailyKey(Game::Protocol::DailyRewards::kNotificationKey);
    Game::Notification::ScheduleLocalNotification(dailyKey, 0, ScriptRuntime::String(""),
                                                  ScriptRuntime::String(std::string(kReminderSentinel) + " " + dailyKey.ToUTF8()), 3600.0, false, nullptr);
    Game::Notification::ScheduleInGameNotification(dailyKey, ScriptRuntime::String(kReminderSentinel), 3600.0, {});
    captain->UpdateNotifications();
    std::vector<std::string> families;
    for (const std::string& cancel : Cancels())
        if (families.empty() || families.back() != cancel.substr(0, cancel.find(' ')))
            families.push_back(cancel.substr(0, cancel.find(' ')));
    EXPECT_EQ(families, (std::vector<std::string>{Keys::kLevelFamily, Keys::kEnergyFamily, Keys::kScanFamily, Keys::kVoyageDyingFamily,
                                                  Keys::kVoyageDilemmaFamily, Keys::kVoyageRecalledFamily}))
        << "the boost family is not part of it";
    EXPECT_EQ(CancelledReminderFamilies({Game::Protocol::DailyRewards::kNotificationKey}),
              (std::vector<std::string>{C(Game::Protocol::DailyRewards::kNotificationKey, false), C(Game::Protocol::DailyRewards::kNotificationKey, true)}))
        << "then the daily reward's reminder";
}

TEST_F(CharacterNotificationTest, TheInGameRemindersShowTheirTextAsAToast)
{
    Game::NotificationPopupPanel::QueuedToasts().clear();
    Energy(R"({"replay_energy_max":100,"replay_energy_rate":300,"seconds_from_replay_energy_basis":12120,
               "replay_energy_boost_windows":[{"times":[64800,68400]}]})");
    captain->scanCooldown = Game::Timestamp::FromOffset(600.0f);
    captain->UpdateEnergyNotifications();
    captain->UpdateEnergyBoostNotifications();
    captain->UpdateScanCooldownNotifications();
    for (const char* family : {Keys::kEnergyFamily, Keys::kBoostFamily, Keys::kScanFamily})
        EXPECT_TRUE(FireInGame(family)) << family;
    std::vector<std::string> toasts;
    for (const String& title : Game::NotificationPopupPanel::QueuedToasts())
        toasts.push_back(title.ToUTF8());
    EXPECT_EQ(toasts, (std::vector<std::string>{std::string("text of ") + Keys::kEnergyFullInGame, std::string("text of ") + Keys::kBoostInGame,
                                                std::string("text of ") + Keys::kScanInGame}));
    EXPECT_EQ(TakeToastsWithoutPopup(*log), 3) << "this world has no popup to show them";
}

TEST_F(CharacterNotificationTest, ALaterLoadRerunsTheFamiliesItsKeysTrigger)
{
    LoadFirst();
    PlaceSentinels();
    LoadLater(); // energy present, the level raised, the scan cooldown present
    const std::vector<std::string> cancels = Cancels();
    for (const char* family : {Keys::kLevelFamily, Keys::kEnergyFamily, Keys::kBoostFamily, Keys::kScanFamily})
        EXPECT_NE(std::find(cancels.begin(), cancels.end(), C(family, false)), cancels.end()) << family;
    PlaceSentinels();
    Exchange(R"({"action":"create","character":{"id":100,"xp":1}})");
    EXPECT_TRUE(Cancels().empty()) << "keys that trigger nothing";
}
}
}

// [SECTION] The daily login reward's reminder
namespace GameTests
{
namespace
{
namespace Daily = Game::Protocol::DailyRewards;

class DailyRewardReminderTest : public CharacterNotificationTest
{
protected:
    void SetUp() override
    {
        CharacterNotificationTest::SetUp();
        DefineReminders({{Daily::kLocalDefinition, Daily::kNotificationKey, false}, {Daily::kInGameDefinition, Daily::kNotificationKey, true}});
        PlaceReminderSentinels({Daily::kNotificationKey});
    }
    Ref<Game::DailyRewardsState> LoadState(const std::string& json)
    {
        const Ref<Game::DailyRewardsState> state = ScriptRuntime::New<Game::DailyRewardsState>();
        Load(*state, json);
        return state;
    }
};

TEST_F(DailyRewardReminderTest, LoadingTheTimeReschedulesTheTwoRemindersOfTheNextReward)
{
    const Ref<Game::DailyRewardsState> state =
        LoadState(std::string("{\"") + Daily::kNextRewardIn + "\":600,\"" + Daily::kDayIndex + "\":2,\"" + Daily::kDays +
                  "\":[{\"id\":1,\"rewards\":[{\"type\":3,\"id\":1}]},{\"id\":2},{\"id\":3,\"vip_level\":2,\"rewards\":[{\"type\":2,\"id\":9}]}]}");
    EXPECT_EQ(state->dayIndex, 2);
    ASSERT_EQ(state->DayCount(), 3);
    EXPECT_EQ((*state->days)[2]->vipLevel, 2);
    ASSERT_TRUE(state->HasNextReward());
    ASSERT_TRUE(state->RewardForToday());
    EXPECT_EQ(state->RewardForToday()->id, 9);
    EXPECT_EQ(CancelledReminderFamilies({Daily::kNotificationKey}), (std::vector<std::string>{C(Daily::kNotificationKey, false), C(Daily::kNotificationKey, true)}));
    EXPECT_EQ(ScheduledDefinitions(), (std::vector<std::string>{S(Daily::kLocalDefinition, 600, false), S(Daily::kInGameDefinition, 600, true)}));
    ASSERT_TRUE(FireInGame(Daily::kNotificationKey));
    ASSERT_EQ(Game::NotificationPopupPanel::QueuedToasts().size(), 1u);
    EXPECT_EQ(Game::NotificationPopupPanel::QueuedToasts().back().ToUTF8(), std::string("text of ") + Daily::kInGameDefinition);
    Game::NotificationPopupPanel::QueuedToasts().clear();

    // Past the calendar's end there is no reward for today.
    state->dayIndex = 3;
    EXPECT_FALSE(state->HasNextReward());
    EXPECT_FALSE(state->RewardForToday());
    state->dayIndex = 1;
    EXPECT_FALSE(state->RewardForToday()) << "a day without rewards";
}

TEST_F(DailyRewardReminderTest, ATimeAlreadyPassedSchedulesNoneAndRemovesTheEarlierOne)
{
    LoadState(std::string("{\"") + Daily::kNextRewardIn + "\":600}");
    ASSERT_EQ(ScheduledDefinitions().size(), 2u);
    LoadState(std::string("{\"") + Daily::kNextRewardIn + "\":-5}");
    EXPECT_TRUE(ScheduledDefinitions().empty()) << "removed, and none scheduled";

    // Without the time in the answer nothing is touched.
    PlaceReminderSentinels({Daily::kNotificationKey});
    LoadState(std::string("{\"") + Daily::kDayIndex + "\":1}");
    EXPECT_TRUE(CancelledReminderFamilies({Daily::kNotificationKey}).empty());
}
}
}
