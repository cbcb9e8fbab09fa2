// The captain's record: construction, the 66-key load with its events over the first-load and
// later-load fixtures, the queued events, and a throwing handler.
#include "tests/game/core/player/PlayerTestSupport.h"

#include "tests/Shared/game/serialize/KeyRecordingStream.h"

#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/map/Map.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/social/Social.h"
#include "game/features/tutorial/TutorialRunner.h"

#include "Kits/CloudSave/CloudSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace GameTests
{
namespace
{
using Game::Character;
using Game::OwnedCrew;
namespace CharacterKey = Game::Protocol::CharacterMember;
namespace Energy = Game::Protocol::EnergyMember;
using Event = ScriptRuntime::Delegate<void()>;

struct NamedEvent
{
    const char* name;
    Event Character::*event;
};
// Every parameterless event of the record.
const NamedEvent kEvents[] = {
    {"NavMapChanged", &Character::NavMapChanged},
    {"NavMapCallsToActionChanged", &Character::NavMapCallsToActionChanged},
    {"CrewChanged", &Character::CrewChanged},
    {"CrewCountChanged", &Character::CrewCountChanged},
    {"CrewLimitChanged", &Character::CrewLimitChanged},
    {"ItemsChanged", &Character::ItemsChanged},
    {"ItemCountChanged", &Character::ItemCountChanged},
    {"LocationChanged", &Character::LocationChanged},
    {"DestinationChanged", &Character::DestinationChanged},
    {"LevelChanged", &Character::LevelChanged},
    {"XpChanged", &Character::XpChanged},
    {"CurrentShipChanged", &Character::CurrentShipChanged},
    {"MissionsChanged", &Character::MissionsChanged},
    {"QuestsChanged", &Character::QuestsChanged},
    {"ShuttlesChanged", &Character::ShuttlesChanged},
    {"ShuttleBaysChanged", &Character::ShuttleBaysChanged},
    {"NextCostShuttleBayChanged", &Character::NextCostShuttleBayChanged},
    {"NextCostCrewLimitIncreaseChanged", &Character::NextCostCrewLimitIncreaseChanged},
    {"DisputesChanged", &Character::DisputesChanged},
    {"DisputeHistoriesChanged", &Character::DisputeHistoriesChanged},
    {"EnergyDataUpdated", &Character::EnergyDataUpdated},
    {"CadetScheduleChanged", &Character::CadetScheduleChanged},
    {"ScanDataUpdated", &Character::ScanDataUpdated},
    {"DailyActivitiesChanged", &Character::DailyActivitiesChanged},
    {"DailyActivitiesRefreshed", &Character::DailyActivitiesRefreshed},
    {"FleetActivitiesChanged", &Character::FleetActivitiesChanged},
    {"FreestandingQuestsChanged", &Character::FreestandingQuestsChanged},
    {"DisplayNameChanged", &Character::DisplayNameChanged},
    {"CrewAvatarChanged", &Character::CrewAvatarChanged},
    {"DailyRewardsStateChanged", &Character::DailyRewardsStateChanged},
    {"EventsChanged", &Character::EventsChanged},
    {"BoostBoundryCrossed", &Character::BoostBoundryCrossed},
    {"GauntletDataChanged", &Character::GauntletDataChanged},
    {"StimPackChanged", &Character::StimPackChanged},
};

class CharacterTest : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        captain = FileAccount()->character;
    }
    void TearDown() override
    {
        captain = nullptr;
        PlayerWorld::TearDown();
    }
    // Counts every event of the record by name, in the order raised.
    void CountEvents()
    {
        for (const NamedEvent& e : kEvents)
            (captain.Get()->*e.event) += Event::From([this, name = std::string(e.name)] {
                ++counts[name];
                raised.push_back(name);
            });
        const auto count = [this](const char* name) { return [this, name](auto...) { ++counts[name]; }; };
        captain->DailyActivityClaimed += decltype(captain->DailyActivityClaimed)::From(count("DailyActivityClaimed"));
        captain->MissionCompleted += decltype(captain->MissionCompleted)::From(count("MissionCompleted"));
        captain->DisputeCompleted += decltype(captain->DisputeCompleted)::From(count("DisputeCompleted"));
        captain->CrewDeleted += decltype(captain->CrewDeleted)::From(count("CrewDeleted"));
        captain->BossFightAdded += decltype(captain->BossFightAdded)::From([this](Ref<Game::BossFight>, bool initial) {
            ++counts[initial ? "BossFightAdded(initial)" : "BossFightAdded"];
        });
        captain->GameEventResolved += decltype(captain->GameEventResolved)::From(count("GameEventResolved"));
        captain->CrewFused += decltype(captain->CrewFused)::From(count("CrewFused"));
        captain->StandardPackCrewReceived += decltype(captain->StandardPackCrewReceived)::From(count("StandardPackCrewReceived"));
        captain->ClaimedDailyReward += decltype(captain->ClaimedDailyReward)::From(count("ClaimedDailyReward"));
    }
    // The character object of a fixture's body.
    static Game::Json::Value CharacterOf(const char* fixture, bool nested)
    {
        const Game::Json::Value body = Game::Json::Read(Fixture(fixture));
        return nested ? *body.AsDict()->Find("player")->AsDict()->Find(Game::Protocol::AccountMember::kCharacter)
                      : *body.AsDict()->Find(Game::Protocol::ObjectType::kCharacter);
    }

    Ref<Character> captain;
    std::map<std::string, int> counts;
    std::vector<std::string> raised;
};

// [SECTION] Construction and queries
TEST_F(CharacterTest, TheConstructorMakesTheListsOfItsTableAndLeavesTheOthersNull)
{
    const Ref<Character> fresh = ScriptRuntime::New<Character>();
    EXPECT_EQ(fresh->level, 1);
    EXPECT_EQ(fresh->previousLevel, -1);
    EXPECT_EQ(fresh->previousShipCount, -1);
    EXPECT_TRUE(fresh->location && fresh->destination && fresh->roster && fresh->replayEnergy && fresh->missionFetcher);
    EXPECT_EQ(fresh->missionFetcher->owner.Lock().Get(), fresh.Get());
    EXPECT_TRUE(fresh->items && fresh->crew && fresh->borrowedCrew && fresh->crewShares && fresh->storedImmortals && fresh->openPacks &&
                fresh->ships && fresh->missions && fresh->freestandingQuests && fresh->shuttleAdventures && fresh->disputes &&
                fresh->dailyActivities && fresh->disputeHistories && fresh->tutorialProgress && fresh->fleetActivities && fresh->voyages &&
                fresh->crewSnapshot);
    EXPECT_FALSE(fresh->factions || fresh->events || fresh->gauntlets || fresh->pvpDivisions || fresh->bossFights || fresh->starbases ||
                 fresh->starbaseRooms || fresh->voyageDescriptions);
    EXPECT_FALSE(fresh->get_Starbase());
    EXPECT_FALSE(fresh->ActiveGauntlet());
    fresh->crew = nullptr;
    EXPECT_FALSE(fresh->HasCrewInBuyBack());
    EXPECT_EQ(fresh->CrewCountWithOverFlow(), 0);
    EXPECT_FALSE(fresh->GetTickets(Game::Currency::Kairons));
}

TEST_F(CharacterTest, CrewHeldForBuyBackIsNotCountedAndTheTicketsGoByCurrency)
{
    for (int i = 0; i < 5; ++i)
    {
        Ref<OwnedCrew> member = ScriptRuntime::New<OwnedCrew>();
        member->frozen = i < 2;
        captain->crew->Add(member);
    }
    EXPECT_TRUE(captain->HasCrewInBuyBack());
    EXPECT_EQ(captain->CrewCountWithOverFlow(), 3);
    LoadFirst();
    EXPECT_EQ(captain->GetTickets(Game::Currency::CadetTickets).Get(), captain->cadetTickets.Get());
    EXPECT_EQ(captain->GetTickets(Game::Currency::MatchTickets).Get(), captain->pvpTickets.Get());
    EXPECT_EQ(captain->GetTickets(Game::Currency::ExpeditionTickets).Get(), captain->thirdTickets.Get());
    ASSERT_TRUE(captain->get_Starbase());
    EXPECT_EQ(captain->get_Starbase()->rooms.Get(), captain->starbaseRooms.Get());
    captain->ClearStarbase();
    EXPECT_FALSE(captain->starbases || captain->starbaseRooms);
}

TEST_F(CharacterTest, TheRecordsTheCaptainHoldsLoadTheirFields)
{
    LoadFirst();
    const Ref<OwnedCrew> medic = (*captain->crew)[1];
    EXPECT_TRUE(medic->frozen);
    EXPECT_TRUE(medic->overflowTime.get_IsIncomplete());
    EXPECT_EQ(captain->CrewCountWithOverFlow(), 1);
    EXPECT_EQ((*captain->ships)[0]->name.ToUTF8(), "Arrow");
    EXPECT_EQ((*captain->ships)[0]->archetypeId, 11);
    EXPECT_EQ((*captain->items)[0]->get_Quantity(), 4);
    const Ref<Game::Faction> faction = (*captain->factions)[0];
    EXPECT_EQ(faction->reputation, 250);
    EXPECT_EQ(faction->shuttleTokenArchetypeId, 31);
    ASSERT_TRUE(faction->icon);
    const Ref<Game::GameEvent> ending = (*captain->events)[0]; // status 2 sorted first
    EXPECT_EQ(ending->id, 2);
    EXPECT_FALSE(ending->HasEnded());
    EXPECT_EQ((*captain->events)[1]->get_VictoryPoints(), 12);
    const Ref<Game::Mission> mission = (*captain->missions)[0];
    EXPECT_TRUE(mission->IsActive());
    EXPECT_EQ(mission->disputeId, 1);
    EXPECT_FLOAT_EQ(mission->mapPosition.x, 1.5f);
    EXPECT_EQ((*captain->disputes)[0]->episode, 2);
    EXPECT_TRUE((*captain->disputeHistories)[0]->completed);
    const Ref<Game::ShuttleAdventure> adventure = (*captain->shuttleAdventures)[0];
    EXPECT_EQ(adventure->tokenArchetypeId, 3);
    ASSERT_EQ(adventure->shuttles->Count(), 1);
    EXPECT_EQ((*adventure->shuttles)[0]->state, 1);
    EXPECT_EQ((*captain->tutorialProgress)[0]->get_State(), ScriptRuntime::String("2"));
    EXPECT_EQ((*captain->storedImmortals)[0]->quantity, 2);
    EXPECT_EQ(captain->cadetSchedule->currentMissionId, 0);
    EXPECT_EQ(captain->stimPack->DiscountForEnergyCost(50), 5);
    EXPECT_EQ(Game::Account::get_Instance()->mailCounts->get_received(), 3);
}

// [SECTION] The load contract
TEST_F(CharacterTest, TheLoadReadsItsKeysInOrderWithTheEnergyInPlace)
{
    KeyRecordingStream stream(CharacterOf("first-load-player.json", true), 1);
    NetMsg::StartedProcessingResponse();
    captain->Serialize(stream);
    NetMsg::FinishedProcessingResponse(nullptr);
    const std::vector<std::string> expected = {
        Game::Protocol::Response::kIdMember, CharacterKey::kItemLimit, CharacterKey::kCrewLimitIncrement, CharacterKey::kCrewLimit, CharacterKey::kNextCrewLimitCost,
        CharacterKey::kCrewLimitPurchasable, CharacterKey::kShuttleBays, CharacterKey::kNextShuttleBayCost, CharacterKey::kShuttleBayPurchasable, CharacterKey::kGauntlets,
        CharacterKey::kNeedsName, CharacterKey::kDisplayName, CharacterKey::kLevel, CharacterKey::kMaxLevel, CharacterKey::kXpLevelStart, CharacterKey::kXpNextLevel, CharacterKey::kXp, CharacterKey::kLocation,
        CharacterKey::kDestination, CharacterKey::kShips, CharacterKey::kNavMap, CharacterKey::kCrew, CharacterKey::kBorrowedCrew, CharacterKey::kCrewShares, CharacterKey::kCrewSellValues, CharacterKey::kItems,
        CharacterKey::kEvents, CharacterKey::kFactions, CharacterKey::kMissions, CharacterKey::kFreestandingQuests, CharacterKey::kShuttleAdventures, CharacterKey::kDisputes,
        CharacterKey::kCurrentShipId, CharacterKey::kOpenPacks, Energy::kBoostReward, Energy::kCap, Energy::kSecondsPerUnit, Energy::kSecondsFromBasis,
        Energy::kOverflow, Energy::kBoostWindows, Energy::kSecondsFromLastBoost, CharacterKey::kCadetTickets, CharacterKey::kPvpTickets,
        CharacterKey::kThirdTickets, CharacterKey::kStoredImmortals, CharacterKey::kScanCooldown, CharacterKey::kScansToday, CharacterKey::kConflictProgress, CharacterKey::kHiddenGameLevel,
        CharacterKey::kDailyActivitiesRefresh, CharacterKey::kNextStarbaseDonationReset, CharacterKey::kDailyActivities, CharacterKey::kStarbases, CharacterKey::kStarbaseRooms,
        CharacterKey::kVoyageDescriptions, CharacterKey::kVoyages, CharacterKey::kVoyageSummaryFlavor, CharacterKey::kFleetActivitiesRefresh, CharacterKey::kFleetActivities,
        CharacterKey::kCrewAvatar, CharacterKey::kDailyRewardsState, CharacterKey::kPvpDivisions, CharacterKey::kPvpRewardTimer, CharacterKey::kDisputeHistories, CharacterKey::kCadetSchedule,
        CharacterKey::kZelboWheel, CharacterKey::kStimPack, CharacterKey::kStimpackNotice, CharacterKey::kBossFights, CharacterKey::kTutorialProgress, CharacterKey::kLocationChannel};
    EXPECT_EQ(stream.Keys(), expected);
    EXPECT_EQ(expected.size(), 65u + 7u - 1u) << "65 keyed rows, the energy's seven in place of its one";
    EXPECT_EQ(captain->maxLevel, 99) << "the unnamed rows are kept";
    EXPECT_EQ(captain->scanSpeedupsToday, 1);
    EXPECT_TRUE(captain->nextStarbaseDonationReset.get_IsDefined());
    EXPECT_EQ(captain->locationChannel.ToUTF8(), "sol-1");
}

TEST_F(CharacterTest, BeforeTheKeysTheFirstLoadIsKnownAndAfterThemTheRecordIsFiled)
{
    std::vector<std::string> seen;
    std::vector<bool> hydrating;
    captain->CrewLimitChanged += Event::From([&] {
        hydrating.push_back(Game::CrewNotificationManager::get_instance()->performingInitialHydration);
        seen.push_back(std::string(captain->initialLoad ? "initial" : "later") + " level " + std::to_string(captain->previousLevel) +
                       " ships " + std::to_string(captain->previousShipCount));
    });
    captain->StimPackChanged += Event::From([&] {
        seen.push_back(std::string("last key: loaded once ") + (captain->loadedOnce ? "yes" : "no") + ", filed " +
                       (NetMsg::GetInstanceById<Character>(100) ? "yes" : "no"));
    });
    LoadFirst();
    EXPECT_TRUE(captain->loadedOnce);
    EXPECT_EQ(NetMsg::GetInstanceById<Character>(100).Get(), captain.Get());
    LoadLater();
    EXPECT_EQ(seen, (std::vector<std::string>{"initial level 1 ships 0", "last key: loaded once no, filed no", "later level 7 ships 1",
                                              "last key: loaded once yes, filed yes"}));
    EXPECT_EQ(hydrating, (std::vector<bool>{true, false})) << "told on the first load, until its response is applied";
    EXPECT_FALSE(Game::CrewNotificationManager::get_instance()->performingInitialHydration);
}

// [SECTION] Levels and places
TEST_F(CharacterTest, OnlyALaterLoadThatRaisesTheLevelRaisesLevelChangedButEveryLevelKeyRerunsTheAchievements)
{
    CountEvents();
    LoadFirst();
    EXPECT_EQ(captain->level, 7);
    EXPECT_EQ(counts["LevelChanged"], 0);
    EXPECT_FALSE(captain->levelUpPending);
    LoadLater();
    EXPECT_EQ(counts["LevelChanged"], 1);
    EXPECT_TRUE(captain->levelUpPending);
    LoadLater(); // the same level again
    EXPECT_EQ(counts["LevelChanged"], 1);
    const std::vector<std::string>& unlocks = CloudSave::Provider::Current().Unlocks();
    // Level 7 once, then level 8 twice: every level from 1 each time.
    EXPECT_EQ(std::count(unlocks.begin(), unlocks.end(), "level_7"), 3);
    EXPECT_EQ(std::count(unlocks.begin(), unlocks.end(), "level_8"), 2);
}

TEST_F(CharacterTest, ADestinationWithAnEmptyPlaceLoadsButRaisesNothing)
{
    LoadFirst();
    CountEvents();
    Exchange(R"({"action":"create","character":{"id":100,"destination":{"system":"sol","place":""}}})");
    EXPECT_EQ(captain->destination->system.ToUTF8(), "sol");
    EXPECT_EQ(counts["DestinationChanged"], 0);
    Exchange(R"({"action":"create","character":{"id":100,"destination":null}})");
    EXPECT_FALSE(captain->destination);
    EXPECT_EQ(counts["DestinationChanged"], 0);
}

// [SECTION] Crew and events
TEST_F(CharacterTest, NewCrewOfALaterLoadFireTutorialEventsInListOrderBeforeCrewChanged)
{
    const Ref<Game::TutorialStateMachineManager> tutorial = Game::TutorialStateMachineManager::get_Instance();
    size_t firedBeforeCrewChanged = 0;
    captain->CrewChanged += Event::From([&] { firedBeforeCrewChanged = tutorial->firedEvents.size(); });
    LoadFirst();
    EXPECT_TRUE(tutorial->firedEvents.empty()) << "none on the first load";
    LoadLater();
    using TutorialEvent = Game::TutorialStateMachineManager::Event;
    EXPECT_EQ(tutorial->firedEvents,
              (std::vector<TutorialEvent>{{{CharacterKey::kTutorialEventKey, CharacterKey::kTutorialCrewReceived}, {CharacterKey::kTutorialSymbolKey, "gunner"}},
                                          {{CharacterKey::kTutorialEventKey, CharacterKey::kTutorialCrewReceived}, {CharacterKey::kTutorialSymbolKey, "cook"}}}));
    EXPECT_EQ(firedBeforeCrewChanged, 2u);
    EXPECT_EQ(captain->crewSnapshot->Count(), 2) << "the crew before the later load";
}

TEST_F(CharacterTest, EventsAreSortedByStatusHighestFirst)
{
    LoadFirst();
    ASSERT_EQ(captain->events->Count(), 2);
    EXPECT_EQ((*captain->events)[0]->status, 2);
    EXPECT_EQ((*captain->events)[1]->status, 0);
}

TEST_F(CharacterTest, TheShuttleEventsWaitUntilEveryObjectOfTheResponseIsApplied)
{
    LoadFirst();
    std::vector<std::string> seen;
    const auto itemThere = [&](const char* event) {
        return Event::From([&seen, event] { seen.push_back(std::string(event) + (NetMsg::GetInstanceById<Game::Item>(77) ? " after" : " before")); });
    };
    captain->ShuttlesChanged += itemThere("shuttles");
    captain->ShuttleBaysChanged += itemThere("bays");
    Exchange(R"([{"action":"create","character":{"id":100,"shuttle_adventures":[{"id":5}]}},
                 {"action":"create","character":{"id":100,"shuttle_bays":3}},{"action":"update","item":{"id":77}}])");
    EXPECT_EQ(seen, (std::vector<std::string>{"shuttles after", "bays after"}));
}

// [SECTION] Every event over the two fixtures
TEST_F(CharacterTest, EachEventFiresOnItsKeysPresenceOverTheTwoFixtures)
{
    CountEvents();
    LoadFirst();
    const std::map<std::string, int> first = counts;
    counts.clear();
    LoadLater();
    const std::map<std::string, int> later = counts;
    const std::map<std::string, std::pair<int, int>> expected = {
        {"CrewLimitChanged", {1, 1}},       {"NextCostCrewLimitIncreaseChanged", {2, 2}}, {"ShuttleBaysChanged", {1, 1}},
        {"NextCostShuttleBayChanged", {2, 2}}, {"GauntletDataChanged", {1, 1}},        {"DisplayNameChanged", {1, 1}},
        {"LevelChanged", {0, 1}},           {"XpChanged", {1, 1}},                        {"LocationChanged", {1, 1}},
        {"DestinationChanged", {1, 1}},     {"NavMapChanged", {1, 1}},                    {"CrewChanged", {1, 1}},
        {"ItemsChanged", {1, 1}},           {"EventsChanged", {1, 1}},                    {"MissionsChanged", {2, 2}}, // the list, then its mission
        {"FreestandingQuestsChanged", {1, 1}}, {"ShuttlesChanged", {1, 1}},             {"DisputesChanged", {1, 1}},
        {"CurrentShipChanged", {1, 1}},     {"EnergyDataUpdated", {1, 1}},                {"BoostBoundryCrossed", {1, 1}},
        {"ScanDataUpdated", {1, 1}},        {"DailyActivitiesChanged", {1, 1}},           {"DailyActivitiesRefreshed", {1, 0}},
        {"FleetActivitiesChanged", {1, 1}}, {"CrewAvatarChanged", {1, 1}},                {"DailyRewardsStateChanged", {1, 1}},
        {"DisputeHistoriesChanged", {1, 1}}, {"CadetScheduleChanged", {1, 1}},           {"StimPackChanged", {1, 1}},
        // Raised after the response by each item stack the load created or gave a quantity.
        {"ItemCountChanged", {1, 1}},
        // The later load brings the same boss fight again: loaded in place, it is not added anew.
        {"BossFightAdded(initial)", {1, 0}}, {"BossFightAdded", {0, 0}},
        // Each new crew member queues it once, to run after the response.
        {"CrewCountChanged", {2, 2}},
    };
    std::vector<std::string> names;
    for (const NamedEvent& e : kEvents)
        names.push_back(e.name);
    for (const char* name : {"DailyActivityClaimed", "MissionCompleted", "DisputeCompleted", "CrewDeleted", "BossFightAdded(initial)",
                             "BossFightAdded", "GameEventResolved", "CrewFused", "StandardPackCrewReceived", "ClaimedDailyReward"})
        names.push_back(name);
    for (const std::string& name : names)
    {
        const auto want = expected.count(name) ? expected.at(name) : std::pair<int, int>{0, 0};
        EXPECT_EQ(first.count(name) ? first.at(name) : 0, want.first) << name << " on the first load";
        EXPECT_EQ(later.count(name) ? later.at(name) : 0, want.second) << name << " on the later load";
    }
}

// [SECTION] A throwing handler
TEST_F(CharacterTest, AThrowingHandlerIsLoggedAndTheLoadStillRunsToItsEnd)
{
    int after = 0;
    captain->CrewLimitChanged += Event::From([] { throw std::runtime_error("handler failed"); });
    captain->CrewLimitChanged += Event::From([&] { ++after; });
    LoadFirst();
    EXPECT_TRUE(log->Take(LogType_Exception, "handler failed"));
    EXPECT_EQ(after, 1) << "the next handler still ran";
    EXPECT_EQ(captain->locationChannel.ToUTF8(), "sol-1") << "the last key";
    EXPECT_TRUE(captain->loadedOnce);
    EXPECT_EQ(NetMsg::GetInstanceById<Character>(100).Get(), captain.Get());
    EXPECT_TRUE(Game::Account::get_Loaded()) << "the account's load went on too";
}
}
}
