// The starbase records as a response applies them, and the room state and priority rules.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/TestPaths.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/features/store/StoreTypes.h"
#include "game/util/ImageRef.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class StarbaseModelTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        account = FileAccount();
    }
    void TearDown() override
    {
        account = nullptr;
        NetMsg::Reset();
        GameWorld::TearDown();
    }

    void ApplyFixture()
    {
        const std::string body = korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/game/features/starbase/Fixtures/starbase.json");
        NetMsg::ApplyResponse(Json::Read(body), NetMsgResponse::New(nullptr));
    }
    // The player's rank in his fleet: none (no fleet record), a member, an officer or the leader.
    void SetRank(const char* rank)
    {
        if (!rank)
        {
            account->fleet = nullptr;
            return;
        }
        account->fleet = ScriptRuntime::New<FleetInfo>();
        account->fleet->id = 5;
        account->fleet->rank = String(rank);
    }

    Ref<Account> account;
};

struct CostPoints
{
    int32_t current, total;
};

// A room at the level with upgrades entries, the next one asking for the costs.
Ref<StarbaseRoomData> Room(int32_t level, int32_t maxLevel, bool locked, std::vector<CostPoints> costs = {}, int32_t upgrades = -1)
{
    const Ref<StarbaseRoomData> room = ScriptRuntime::New<StarbaseRoomData>();
    room->level = level;
    room->maxLevel = maxLevel;
    room->locked = locked;
    const int32_t entries = upgrades >= 0 ? upgrades : maxLevel + 1;
    for (int32_t i = 0; i < entries; ++i)
    {
        const Ref<StarbaseRoomUpgrade> upgrade = ScriptRuntime::New<StarbaseRoomUpgrade>();
        if (i == level + 1)
            for (const CostPoints& points : costs)
            {
                const Ref<DonationCost> cost = ScriptRuntime::New<DonationCost>();
                cost->currentPoints = points.current;
                cost->totalRequired = points.total;
                upgrade->donationCosts->Add(cost);
            }
        room->upgrades->Add(upgrade);
    }
    return room;
}

StarbaseList<StarbaseRoomData> Rooms(std::initializer_list<Ref<StarbaseRoomData>> rooms)
{
    StarbaseList<StarbaseRoomData> list = ScriptRuntime::New<ScriptRuntime::List<Ref<StarbaseRoomData>>>();
    for (const Ref<StarbaseRoomData>& room : rooms)
        list->Add(room);
    return list;
}

TEST_F(StarbaseModelTest, AFourRoomStarbaseLoadsThroughTheCaptainWithItsUpgradesAndCosts)
{
    ApplyFixture();
    const Ref<Character> captain = Account::get_Captain();
    ASSERT_TRUE(captain);
    const Ref<Starbase> starbase = captain->get_Starbase();
    ASSERT_TRUE(starbase);
    EXPECT_EQ(starbase->id, 7);
    EXPECT_EQ(starbase->symbol.ToUTF8(), "starbase_alpha");
    ASSERT_EQ(starbase->fleetItems->Count(), 2);
    EXPECT_EQ((*starbase->fleetItems)[1]->id, 901);
    EXPECT_EQ((*starbase->fleetItems)[1]->name.ToUTF8(), "Tritanium");
    ASSERT_TRUE(starbase->donationResetCost);
    EXPECT_EQ(starbase->donationResetCost->get_Currency(), Currency::Veltrium);
    EXPECT_EQ(starbase->donationResetCost->amount, 150);
    EXPECT_EQ(starbase->accelerationCost, 300);
    EXPECT_EQ(starbase->accelerationRate, 4);
    EXPECT_EQ(starbase->get_DonationsRemaining(), -3) << "more donations than the limit: not clamped";

    // Both types are the registry's, by their own type names.
    EXPECT_EQ(NetMsg::NewObject(String(Protocol::ObjectType::kStarbase))->GetObjectTypeName().ToUTF8(), Protocol::ObjectType::kStarbase);
    EXPECT_EQ(NetMsg::GetInstanceById<StarbaseRoomData>(12)->name.ToUTF8(), "Sickbay");
    EXPECT_EQ(NetMsg::GetInstanceById<Starbase>(7), starbase);

    const StarbaseList<StarbaseRoomData> rooms = starbase->get_Rooms();
    ASSERT_EQ(rooms->Count(), 4);
    const Ref<StarbaseRoomData> bridge = (*rooms)[0];
    EXPECT_EQ(bridge->get_Id(), 1);
    EXPECT_EQ(bridge->shortDescription.ToUTF8(), "Command");
    EXPECT_EQ(bridge->get_Background()->path.ToUTF8(), "room_bridge");
    EXPECT_NE(bridge->get_Background(), bridge->get_Background()) << "a new reference on every call";
    ASSERT_EQ(bridge->upgrades->Count(), 3);
    EXPECT_EQ(bridge->get_CurrentUpgrade()->name.ToUTF8(), "Bridge 1");
    const Ref<StarbaseRoomUpgrade> next = bridge->get_NextUpgrade();
    EXPECT_EQ(next->name.ToUTF8(), "Bridge 2");
    EXPECT_EQ(next->longDescription.ToUTF8(), "The second level");
    EXPECT_EQ(next->timeToUpgrade, 7200);
    ASSERT_EQ(next->buffs->Count(), 1);
    EXPECT_EQ((*next->buffs)[0]->symbol.ToUTF8(), "buff_command");
    ASSERT_EQ(next->donationCosts->Count(), 2);
    EXPECT_EQ((*next->donationCosts)[1]->itemSymbol.ToUTF8(), "tritanium");
    EXPECT_EQ((*next->donationCosts)[1]->totalRequired, 8);
    EXPECT_EQ((*next->donationCosts)[1]->currentPoints, 3);
    const Ref<StarbaseRoomData> engineering = (*rooms)[3];
    EXPECT_TRUE(engineering->upgradedFinishTime.IsDefined());
    EXPECT_NEAR(engineering->upgradedFinishTime.SecondsFromNow(), 600.0f, 2.0f);

    // The fixture's rooms for an ordinary member: donating (1 of 8 counts 12, 3 of 8 counts 38),
    // finished at the last entry and recommended, at the maximum level while locked, upgrading.
    SetRank("member");
    const std::vector<std::pair<RoomState, int32_t>> expected = {
        {RoomState::Donating, 12 + 38 + 1000},
        {RoomState::AwaitingOfficer, -5000 + 11000 + 2000},
        {RoomState::AtMaxLevel, 100000 + 3000 - 6000},
        {RoomState::Upgrading, 100000},
    };
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ((*rooms)[i]->get_State(), expected[size_t(i)].first) << i;
        EXPECT_EQ((*rooms)[i]->get_Priority(), expected[size_t(i)].second) << i;
    }
}

TEST_F(StarbaseModelTest, EveryLoadOfTheStarbaseRaisesOnChangedAndTheBuffsAreTheCaptainsItemsOfTypeEleven)
{
    ApplyFixture();
    const Ref<Starbase> starbase = Account::get_Captain()->get_Starbase();
    int changed = 0;
    starbase->OnChanged += ScriptRuntime::Delegate<void()>::From([&] { ++changed; });
    NetMsg::ApplyResponse(Json::Read(R"({"action":"update","starbase":{"id":7,"donations_today":2}})"), NetMsgResponse::New(nullptr));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(starbase->get_DonationsRemaining(), 18);
    EXPECT_EQ(starbase->accelerationCost, 300) << "a missing key keeps its value";

    const StarbaseList<Item> buffs = Starbase::get_Buffs();
    ASSERT_EQ(buffs->Count(), 2);
    EXPECT_EQ((*buffs)[0]->symbol.ToUTF8(), "buff_engineering");
    EXPECT_EQ((*buffs)[1]->symbol.ToUTF8(), "buff_science");
}

TEST_F(StarbaseModelTest, TheStateFollowsLevelLockDonationsAndTheFleetRank)
{
    struct Case
    {
        const char* name;
        Ref<StarbaseRoomData> room;
        const char* rank; // null: no fleet record
        RoomState state;
    };
    const Case cases[] = {
        {"a cost short", Room(1, 3, false, {{7, 8}, {8, 8}}), "leader", RoomState::Donating},
        {"all costs met, leader", Room(1, 3, false, {{8, 8}, {9, 8}}), "leader", RoomState::ReadyToUpgrade},
        {"all costs met, officer", Room(1, 3, false, {{8, 8}}), "officer", RoomState::ReadyToUpgrade},
        {"all costs met, member", Room(1, 3, false, {{8, 8}}), "member", RoomState::AwaitingOfficer},
        {"all costs met, no fleet record", Room(1, 3, false, {{8, 8}}), nullptr, RoomState::AwaitingOfficer},
        {"rank texts compare exactly", Room(1, 3, false, {{8, 8}}), "Leader", RoomState::AwaitingOfficer},
        {"no costs", Room(0, 3, false), "leader", RoomState::ReadyToUpgrade},
        {"locked", Room(1, 3, true, {{1, 8}}), "leader", RoomState::Upgrading},
        {"at the maximum level", Room(3, 3, false), "leader", RoomState::AtMaxLevel},
        {"at the maximum level and locked", Room(3, 3, true), "leader", RoomState::AtMaxLevel},
        {"at the last entry below the maximum", Room(2, 5, false, {}, 3), "officer", RoomState::ReadyToUpgrade},
        {"at the last entry, member", Room(2, 5, false, {}, 3), "member", RoomState::AwaitingOfficer},
        {"a cost asking for nothing is met", Room(1, 3, false, {{0, 0}, {-4, -2}}), "leader", RoomState::ReadyToUpgrade},
        {"no upgrades at all", Room(0, 2, false, {}, 0), "member", RoomState::AwaitingOfficer},
    };
    for (const Case& c : cases)
    {
        SetRank(c.rank);
        EXPECT_EQ(c.room->get_State(), c.state) << c.name;
        EXPECT_EQ(c.room->state, c.state) << c.name << ": the state is stored";
    }
}

TEST_F(StarbaseModelTest, BlockedStaysUntilACheckRunsWithNoRoomUpgrading)
{
    SetRank("officer");
    const Ref<StarbaseRoomData> upgrading = Room(1, 3, true);
    const Ref<StarbaseRoomData> ready = Room(1, 3, false, {{8, 8}});
    const Ref<StarbaseRoomData> donating = Room(1, 3, false, {{1, 8}});
    const StarbaseList<StarbaseRoomData> rooms = Rooms({ready, upgrading, donating});
    for (int32_t i = 0; i < rooms->Count(); ++i)
        (*rooms)[i]->get_State();
    StarbaseRules::CheckForBlockedRooms(rooms);
    EXPECT_EQ(ready->state, RoomState::Blocked) << "a room upgrades later in the list";
    EXPECT_EQ(donating->state, RoomState::Donating);
    EXPECT_EQ(ready->get_Priority(), -5000 + 1000);

    // The upgrade ends: reading the room directly keeps it blocked; the check lifts it.
    upgrading->locked = false;
    upgrading->level = 2;
    EXPECT_EQ(upgrading->get_State(), RoomState::ReadyToUpgrade);
    EXPECT_EQ(ready->get_State(), RoomState::Blocked);
    StarbaseRules::CheckForBlockedRooms(Rooms({ready}));
    EXPECT_EQ(ready->state, RoomState::ReadyToUpgrade);

    // For an ordinary member the lifted room awaits an officer; an empty list changes nothing.
    ready->state = RoomState::Blocked;
    SetRank("member");
    StarbaseRules::CheckForBlockedRooms(rooms);
    EXPECT_EQ(ready->state, RoomState::AwaitingOfficer);
    EXPECT_EQ(upgrading->state, RoomState::ReadyToUpgrade) << "other rooms keep their state";
    StarbaseRules::CheckForBlockedRooms(Rooms({}));
}

TEST_F(StarbaseModelTest, PriorityAddsTheBaseTheRecommendationAndTheLevel)
{
    SetRank("member");
    struct Case
    {
        const char* name;
        Ref<StarbaseRoomData> room;
        bool recommended;
        int32_t priority;
    };
    const Case cases[] = {
        {"locked", Room(2, 4, true), false, 100000 + 2000},
        {"locked and recommended", Room(2, 4, true), true, 100000 + 11000 + 2000},
        {"1 of 8 and 3 of 8", Room(1, 4, false, {{1, 8}, {3, 8}}), false, 12 + 38 + 1000},
        {"zero points count nothing", Room(1, 4, false, {{0, 8}, {5, 10}}), false, 50 + 1000},
        {"a half rounds to even", Room(0, 4, false, {{1, 8}, {5, 8}}), false, 12 + 62},
        {"a zero total has no share", Room(0, 4, false, {{3, 0}, {1, 2}}), false, 50},
        {"a negative total has no share", Room(0, 4, false, {{3, -1}, {1, 2}}), false, 50},
        {"points past the int range hold", Room(0, 4, false, {{2147483647, 1}, {0, 8}}), false, 2000000000},
        {"awaiting an officer, recommended", Room(1, 4, false, {{8, 8}}), true, -5000 + 11000 + 1000},
        {"at the maximum level", Room(4, 4, false), false, 4000 - 6000},
        {"at the maximum level and recommended", Room(4, 4, false), true, 11000 + 4000 - 6000},
        {"at the last entry: no donation part", Room(2, 5, false, {}, 3), false, -5000 + 2000},
        {"a huge level holds to the int range", Room(2147483000, 2147483600, true, {}, 1), true, 2147483647},
    };
    for (const Case& c : cases)
    {
        c.room->recommended = c.recommended;
        EXPECT_EQ(c.room->get_Priority(), c.priority) << c.name;
    }
    SetRank("leader");
    EXPECT_EQ(Room(1, 4, false, {{8, 8}})->get_Priority(), 5300 + 1000) << "ready to upgrade";
}

TEST_F(StarbaseModelTest, ALevelOutsideTheUpgradesGivesNoCurrentAndAnEmptyNextUpgrade)
{
    for (int32_t level : {-3, 3, 40})
    {
        const Ref<StarbaseRoomData> room = Room(level, 50, false, {}, 3);
        EXPECT_FALSE(room->get_CurrentUpgrade()) << level;
        ASSERT_TRUE(room->get_NextUpgrade()) << level;
        EXPECT_EQ(room->get_NextUpgrade()->donationCosts->Count(), 0) << level;
    }
    const Ref<StarbaseRoomData> empty = ScriptRuntime::New<StarbaseRoomData>();
    empty->upgrades = nullptr;
    EXPECT_FALSE(empty->get_CurrentUpgrade());
    EXPECT_EQ(empty->get_NextUpgrade()->buffs->Count(), 0);
}
}
}
