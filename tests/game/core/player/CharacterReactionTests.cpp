// What the captain's record does with what a load brings: the level achievements, the division a
// new ship opened, the event-boundary and boost-boundary timers, and the new-ship prompt.
#include "tests/game/core/player/PlayerTestSupport.h"

#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ReminderDefinitions.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/Social.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Kits/CloudSave/CloudSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Text = Protocol::CaptainText;

class CharacterReactionTest : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        account = FileAccount();
        captain = account->character;
        captain->ships = New<ScriptRuntime::List<Ref<Ship>>>();
        SetLanguageText(Text::kDivisionUnlockedKey, "Division {0} open");
        SetLanguageText(Text::kShipChangeMessageKey, "Fly the {0}?");
    }
    void TearDown() override
    {
        account = nullptr;
        captain = nullptr;
        PlayerWorld::TearDown();
    }
    // The ship's rarity is its archetype id, so a division names the ships it admits by range.
    Ref<Ship> AddShip(int32_t id, int32_t archetype, const char* name = "Ship")
    {
        const Ref<Ship> ship = New<Ship>();
        ship->id = id;
        ship->archetypeId = archetype;
        ship->rarity = archetype;
        ship->name = String(name);
        captain->ships->Add(ship);
        return ship;
    }
    Ref<Division> AddDivision(const char* name, std::initializer_list<int32_t> rarities)
    {
        const Ref<Division> division = New<Division>();
        division->name = String(name);
        division->minShipRarity = std::min(rarities);
        division->maxShipRarity = std::max(rarities);
        if (!captain->pvpDivisions)
            captain->pvpDivisions = New<ScriptRuntime::List<Ref<Division>>>();
        captain->pvpDivisions->Add(division);
        return division;
    }
    static std::vector<std::string> Grants()
    {
        return CloudSave::Provider::Current().Unlocks();
    }
    Ref<GameEvent> EventStartingIn(float seconds)
    {
        const Ref<GameEvent> event = New<GameEvent>();
        event->start = Timestamp(Timestamp::Now() + seconds);
        captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
        captain->events->Add(event);
        return event;
    }

    Ref<Account> account;
    Ref<Character> captain;
};

// [SECTION] Achievements
TEST_F(CharacterReactionTest, EveryLevelReachedIsGrantedInOrderAndAgainWhenTheLevelIsSentAgain)
{
    captain->level = 3;
    captain->UnlockLevelAchievements();
    EXPECT_EQ(Grants(), (std::vector<std::string>{"level_1", "level_2", "level_3"}));
    CloudSave::Provider::Current().Reset();
    captain->level = 0;
    captain->UnlockLevelAchievements();
    EXPECT_TRUE(Grants().empty());

    LoadFirst(); // level 7
    CloudSave::Provider::Current().Reset();
    Exchange(R"({"action":"create","character":{"id":100,"level":7}})");
    EXPECT_EQ(Grants().size(), 7u) << "a re-sent level grants again";
    CloudSave::Provider::Current().Reset();
    Exchange(R"({"action":"create","character":{"id":100,"xp":1}})");
    EXPECT_TRUE(Grants().empty()) << "no level key: nothing";
}

// [SECTION] Divisions
TEST_F(CharacterReactionTest, TheNewShipAnnouncesTheFirstDivisionItAloneMakesUsable)
{
    account->environment->arenaEnabled = true;
    AddShip(1, 11);
    AddShip(2, 12, "Lance");
    const Ref<Division> both = AddDivision("bronze", {11, 12}); // already admits ship 1
    const Ref<Division> second = AddDivision("silver", {12});
    const Ref<Division> third = AddDivision("gold", {12});
    captain->CheckForDivisionUnlock();
    EXPECT_FALSE(both->unlockPending);
    EXPECT_TRUE(second->unlockPending);
    EXPECT_FALSE(third->unlockPending) << "only the first";
    ASSERT_EQ(NotificationPopupPanel::QueuedToasts().size(), 1u);
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts()[0].ToUTF8(), "Division silver open");
    ASSERT_TRUE(NotificationPopupPanel::QueuedToastIcons()[0]);
    EXPECT_EQ(NotificationPopupPanel::QueuedToastIcons()[0]->path.ToUTF8(), Text::kDivisionUnlockedIcon);

    second->unlockPending = false;
    AddShip(3, 12);
    captain->CheckForDivisionUnlock();
    EXPECT_FALSE(second->unlockPending) << "a later ship makes the count 2";
}

TEST_F(CharacterReactionTest, NothingIsAnnouncedWithTheSwitchOffWithoutDivisionsOrBelowTheUnlockLevel)
{
    AddShip(1, 12);
    const Ref<Division> division = AddDivision("silver", {12});
    account->environment->arenaEnabled = false;
    captain->CheckForDivisionUnlock();
    EXPECT_FALSE(division->unlockPending);

    account->environment->arenaEnabled = true;
    Exchange(R"({"action":"update","config":{"features_unlock":{"features":{"pvp":{"symbol":"pvp","unlock_level":10}}}}})");
    captain->level = 9;
    captain->CheckForDivisionUnlock();
    EXPECT_FALSE(division->unlockPending);

    captain->pvpDivisions = nullptr;
    captain->level = 10;
    captain->CheckForDivisionUnlock();
    EXPECT_TRUE(NotificationPopupPanel::QueuedToasts().empty());
}

TEST_F(CharacterReactionTest, ALaterLoadThatAddsAShipRunsTheCheckAndSetsThePrompt)
{
    LoadFirst();
    account->environment->arenaEnabled = true;
    Exchange(R"({"action":"create","character":{"id":100,"pvp_divisions":[{"id":1,"name":"tin","min_ship_rarity":77,"max_ship_rarity":77}]}})");
    const int32_t ships = captain->ships->Count();
    Exchange(R"({"action":"create","character":{"id":100,"ships":[{"id":90,"name":"New","archetype_id":77,"rarity":77}]}})");
    ASSERT_EQ(captain->ships->Count(), ships + 1);
    EXPECT_TRUE(captain->newShipPending);
    EXPECT_TRUE((*captain->pvpDivisions)[0]->unlockPending);
}

// [SECTION] Timers
TEST_F(CharacterReactionTest, TheEventTimerIsArmedASecondAfterTheBoundaryAndWalksFromBoundaryToBoundary)
{
    captain->events = nullptr;
    captain->SetupEventBoundryTrigger();
    EXPECT_TRUE(std::isnan(InGameDelay(Text::kEventBoundaryKey))) << "no boundary: no timer";

    EventStartingIn(59.5f);
    captain->SetupEventBoundryTrigger();
    captain->SetupEventBoundryTrigger();
    EXPECT_EQ(InGameReminders().size(), 1u) << "the second replaces the first";
    EXPECT_NEAR(InGameDelay(Text::kEventBoundaryKey), 60.5, 1e-3);

    int changed = 0;
    captain->EventsChanged += ScriptRuntime::Delegate<void()>::From([&changed] { ++changed; });
    EventStartingIn(120.0f);
    EXPECT_TRUE(FireInGame(Text::kEventBoundaryKey));
    EXPECT_EQ(changed, 1);
    EXPECT_NEAR(InGameDelay(Text::kEventBoundaryKey), 121.0, 1e-3) << "re-armed at the next boundary";

    captain->events = nullptr;
    EXPECT_TRUE(FireInGame(Text::kEventBoundaryKey));
    EXPECT_EQ(changed, 2);
    EXPECT_FALSE(FireInGame(Text::kEventBoundaryKey)) << "one timer under the key, and no boundary left to re-arm";
}

TEST_F(CharacterReactionTest, TheBoostTimerWithNoBoundaryLeftSchedulesNothingAndKeepsThePendingOne)
{
    bool fired = false;
    Notification::ScheduleInGameNotification(String(Character::BoostWindow::kNotificationKey), String(""), 30.0,
                                             InGameNotificationCB::From([&fired](String, String) { fired = true; }));
    captain->replayEnergy->boostWindows = nullptr;
    captain->SetupBoostBoundryTrigger(false);
    EXPECT_NEAR(InGameDelay(Character::BoostWindow::kNotificationKey), 30.0, 1e-3) << "the pending one is kept";
    EXPECT_TRUE(FireInGame(Character::BoostWindow::kNotificationKey));
    EXPECT_TRUE(fired);
}

// [SECTION] The new-ship prompt
TEST_F(CharacterReactionTest, TheNewShipPromptAsksOnceThenSwitchesToTheNewestShip)
{
    LoadFirst();
    captain->ships->Clear();
    AddShip(1, 11, "Arrow");
    AddShip(5, 15, "Lance");
    captain->currentShipId = 1;
    captain->newShipPending = true;
    const size_t sent = ScriptedTransport::Get().Count();
    captain->PerformChainStateCheckForPopops();
    EXPECT_FALSE(captain->newShipPending);
    const Ref<ConfirmationPopupPanel> prompt = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
    ASSERT_TRUE(prompt && prompt->get_Entered() && prompt->shown);
    EXPECT_EQ(prompt->shown->message.ToUTF8(), "Fly the Lance?");
    prompt->Confirm();
    ASSERT_EQ(ScriptedTransport::Get().Count(), sent + 1);
    const ScriptedTransport::Request& request = ScriptedTransport::Get().At(sent);
    EXPECT_EQ(request.method, "POST");
    EXPECT_NE(request.url.find(Protocol::CaptainRequest::kShipSwitchPath), std::string::npos);
    EXPECT_NE(request.body.find("id=5"), std::string::npos);
    ScriptedTransport::Get().Reply(sent, 200, "{}");
    loop->Frame();
    EXPECT_FALSE(prompt->get_Entered()) << "the check after the switch stops: the prompt is not repeated";

    captain->newShipPending = true;
    captain->currentShipId = 5;
    captain->PerformChainStateCheckForPopops();
    EXPECT_FALSE(prompt->get_Entered()) << "the newest ship is the current one";
}
}
}
