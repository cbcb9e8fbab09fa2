// The arena model from hand-written JSON: a division's rank visit and its lifetime, the rank line,
// the reward size and tier cut-offs, the ship and crew limits, defending setups and their working
// form, and the arena's other records.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ServerConfig.h"

#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/RankBracketDescription.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/util/ImageRef.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Text = Protocol::ArenaText;

void Load(ISerializable& record, const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    ASSERT_TRUE(error.empty()) << error << " in " << json;
    JsonSerializable::Deserialize(&record, value, 0);
}

Ref<Ship> ShipOfRarity(int32_t rarity, int32_t id = 0)
{
    const Ref<Ship> ship = New<Ship>();
    ship->rarity = rarity;
    ship->id = id;
    return ship;
}

Ref<ScriptRuntime::List<Ref<Ship>>> Ships(std::initializer_list<int32_t> rarities)
{
    const auto ships = New<ScriptRuntime::List<Ref<Ship>>>();
    for (int32_t rarity : rarities)
        ships->Add(ShipOfRarity(rarity));
    return ships;
}

class GameArenaTest : public GameWorld
{
protected:
    void TearDown() override
    {
        captain = nullptr;
        GameWorld::TearDown();
    }
    Ref<Character> Captain()
    {
        if (!captain)
        {
            captain = FileAccount()->character ? FileAccount()->character : New<Character>();
            FileAccount()->character = captain;
            captain->ships = New<ScriptRuntime::List<Ref<Ship>>>();
            captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        }
        return captain;
    }
    Ref<Ship> OwnShip(int32_t id, int32_t stations)
    {
        const Ref<Ship> ship = ShipOfRarity(1, id);
        ship->battleStations = ScriptRuntime::NewArray<Ref<Slot>>(size_t(stations));
        Captain()->ships->Add(ship);
        return ship;
    }
    Ref<OwnedCrew> OwnCrew(int32_t id)
    {
        const Ref<OwnedCrew> crew = New<OwnedCrew>();
        crew->id = id;
        Captain()->crew->Add(crew);
        return crew;
    }
    Ref<Character> captain;
};

// [SECTION] Division loads

TEST_F(GameArenaTest, VisitingTheRankMovesItToThePreviousRankRestartsItsLifetimeAndTellsEveryListener)
{
    const Ref<Division> division = New<Division>();
    EXPECT_EQ(division->rank, -1);
    EXPECT_EQ(division->previousRank, -1);
    EXPECT_EQ(division->rankStaleTime, 0.0f);
    EXPECT_FALSE(division->get_HasFetchedRank());
    EXPECT_TRUE(division->get_IsRankStale()) << "never visited";
    EXPECT_EQ(division->RankDescription().ToUTF8(), "");
    EXPECT_FALSE(division->rewardTiers);

    std::vector<std::string> heard;
    const auto first = ScriptRuntime::Delegate<void()>::From([&] { heard.push_back("first " + std::to_string(division->rank)); });
    const auto second = ScriptRuntime::Delegate<void()>::From([&] { heard.push_back("second"); });
    division->add_RankChanged(first);
    division->add_RankChanged(second);
    division->add_RewardsChanged(ScriptRuntime::Delegate<void()>::From([&] { heard.push_back("rewards"); }));

    Load(*division, R"({"id":3,"tier":1,"name":"Silver","description":"Rare ships","min_ship_rarity":2,"max_ship_rarity":3,)"
                    R"("max_crew_rarity":4,"ship_setup":{"ship_id":9,"crew_ids":[5,6]},"size":1000,"rank":12,"reward_size_cap":200})");
    EXPECT_EQ(heard, (std::vector<std::string>{"first 12", "second"}));
    EXPECT_EQ(division->id, 3);
    EXPECT_EQ(division->tier, 1);
    EXPECT_EQ(division->name.ToUTF8(), "Silver");
    EXPECT_EQ(division->description.ToUTF8(), "Rare ships");
    EXPECT_EQ(division->minShipRarity, 2);
    EXPECT_EQ(division->maxShipRarity, 3);
    EXPECT_EQ(division->maxCrewRarity, 4);
    ASSERT_TRUE(division->shipSetup);
    EXPECT_EQ(division->shipSetup->shipId, 9);
    ASSERT_TRUE(division->shipSetup->crewIds);
    EXPECT_EQ(division->shipSetup->crewIds->GetLength(), 2u);
    EXPECT_EQ(division->size, 1000);
    EXPECT_EQ(division->rewardSizeCap, 200);
    EXPECT_EQ(division->previousRank, -1);
    EXPECT_FLOAT_EQ(division->rankStaleTime, Timestamp::Now() + 1800.0f) << "the default rank lifetime";
    EXPECT_FALSE(division->get_IsRankStale());

    heard.clear();
    const float stale = division->rankStaleTime;
    Load(*division, R"({"name":"Silver II"})");
    EXPECT_TRUE(heard.empty()) << "no rank key: nothing raised";
    EXPECT_EQ(division->previousRank, -1);
    EXPECT_EQ(division->rankStaleTime, stale);

    // Another lifetime from the server's arena settings; the old rank moves on.
    const Ref<ConfigFromServer> config = TestServerConfig();
    config->pvp = New<PvpConfig>();
    EXPECT_EQ(config->pvp->opponentsRefreshSeconds, 300) << "the opponent-list lifetime's default";
    EXPECT_EQ(config->pvp->divisionRefreshSeconds, 1800);
    config->pvp->divisionRefreshSeconds = 600;
    division->remove_RankChanged(second);
    division->remove_RankChanged(second); // not subscribed: nothing
    Load(*division, R"({"rank":7,"reward_tiers":[{"percent":1,"rewards":[{"symbol":"gold"}]},{"percent":10}]})");
    EXPECT_EQ(heard, (std::vector<std::string>{"first 7", "rewards"}));
    EXPECT_EQ(division->previousRank, 12);
    EXPECT_FLOAT_EQ(division->rankStaleTime, Timestamp::Now() + 600.0f);
    ASSERT_TRUE(division->rewardTiers);
    ASSERT_EQ(division->rewardTiers->GetLength(), 2u);
    EXPECT_EQ((*division->rewardTiers)[0]->percent, 1);
    ASSERT_TRUE((*division->rewardTiers)[0]->rewards);
    EXPECT_EQ((*(*division->rewardTiers)[0]->rewards)[0]->symbol.ToUTF8(), "gold");

    // Saving the division visits the rank without moving it.
    heard.clear();
    const Json::Value saved = JsonSerializable::Serialize(division.Get());
    EXPECT_EQ(division->previousRank, 12);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(saved.IsDict());
}

TEST_F(GameArenaTest, TheRankGoesStaleStrictlyAfterItsLifetime)
{
    const Ref<Division> division = New<Division>();
    Load(*division, R"({"rank":3})");
    loop->clock.Advance(1799.0);
    EXPECT_FALSE(division->get_IsRankStale());
    division->rankStaleTime = Timestamp::Now();
    EXPECT_FALSE(division->get_IsRankStale()) << "exactly at the stale time";
    loop->clock.Advance(0.25);
    EXPECT_TRUE(division->get_IsRankStale());
}

TEST_F(GameArenaTest, TheRankLineIsEmptyBeforeAFetchTheUnrankedTextAtZeroAndLabelSeparatorAndRankAbove)
{
    SetLanguageText(Text::kUnrankedKey, "Unranked");
    SetLanguageText(Text::kRankLabelKey, "Rank");
    const Ref<Division> division = New<Division>();
    const struct
    {
        int32_t rank;
        std::string text;
    } cases[] = {{-1, ""}, {-7, ""}, {0, "Unranked"}, {7, std::string("Rank") + Text::kRankSeparator + "7"}, {1234, std::string("Rank") + Text::kRankSeparator + "1234"}};
    for (const auto& c : cases)
    {
        division->rank = c.rank;
        EXPECT_EQ(division->RankDescription().ToUTF8(), c.text) << c.rank;
        EXPECT_EQ(division->get_HasFetchedRank(), c.rank >= 0) << c.rank;
    }
}

// [SECTION] Reward size and tiers

TEST_F(GameArenaTest, TheRewardSizeTakesTheCapOnlyWhenItIsAboveZeroAndBelowTheSize)
{
    const Ref<Division> division = New<Division>();
    division->size = 100;
    const std::pair<int32_t, int32_t> cases[] = {{0, 100}, {50, 50}, {100, 100}, {150, 100}, {-5, 100}, {1, 1}, {99, 99}};
    for (const auto& [cap, size] : cases)
    {
        division->rewardSizeCap = cap;
        EXPECT_EQ(division->SizeForRewardCalculation(), size) << "cap " << cap;
    }
}

TEST_F(GameArenaTest, TierCutOffsTruncateTheSizeTimesThePercent)
{
    const Ref<RewardTier> tier = New<RewardTier>();
    const Ref<Division> division = New<Division>();
    division->size = 1000;
    const struct
    {
        int32_t cap, percent, cutOff;
    } cases[] = {{0, 1, 10}, {0, 10, 100}, {0, 50, 500}, {200, 1, 2}, {200, 10, 20}, {200, 50, 100}};
    for (const auto& c : cases)
    {
        division->rewardSizeCap = c.cap;
        tier->percent = c.percent;
        EXPECT_EQ(tier->PredictedRank(division->SizeForRewardCalculation()), c.cutOff) << c.cap << " " << c.percent;
    }
    tier->percent = 1;
    EXPECT_EQ(tier->PredictedRank(99), 0) << "a one-percent tier of 99 covers no rank";
    tier->percent = -3;
    EXPECT_EQ(tier->PredictedRank(150), -4) << "truncated toward zero";
    // A product past 32 bits is no undefined arithmetic: the quotient is clamped into range.
    tier->percent = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(tier->PredictedRank(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
    tier->percent = 100;
    EXPECT_EQ(tier->PredictedRank(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
    tier->percent = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(tier->PredictedRank(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::min());
}

// [SECTION] Limits

TEST_F(GameArenaTest, ShipAndCrewLimitsIncludeBothEnds)
{
    const Ref<Division> division = New<Division>();
    division->minShipRarity = 2;
    division->maxShipRarity = 3;
    division->maxCrewRarity = 4;
    for (const auto& [rarity, usable] : std::vector<std::pair<int32_t, bool>>{{1, false}, {2, true}, {3, true}, {4, false}})
        EXPECT_EQ(division->CanUseShip(ShipOfRarity(rarity)), usable) << rarity;
    EXPECT_FALSE(division->CanUseShip(nullptr));

    EXPECT_FALSE(division->CanUseAny(Ships({})));
    EXPECT_EQ(division->CountUsable(Ships({})), 0);
    EXPECT_FALSE(division->CanUseAny(nullptr));
    EXPECT_EQ(division->CountUsable(nullptr), 0);
    EXPECT_FALSE(division->CanUseAny(Ships({1, 4, 5})));
    EXPECT_TRUE(division->CanUseAny(Ships({1, 4, 3})));
    EXPECT_EQ(division->CountUsable(Ships({2, 1, 3, 3, 4})), 3);

    const Ref<Crew> crew = New<Crew>();
    for (const auto& [rarity, usable] : std::vector<std::pair<int32_t, bool>>{{3, true}, {4, true}, {5, false}})
    {
        crew->maxRarity = rarity;
        EXPECT_EQ(division->CanUseCrew(crew), usable) << rarity;
    }
    EXPECT_FALSE(division->CanUseCrew(nullptr));
}

TEST_F(GameArenaTest, EachOfTheThreeTiersHasItsOwnImageAndColourAndEveryOtherTierTheFallback)
{
    const Ref<Division> division = New<Division>();
    std::vector<std::string> images;
    std::vector<ReravUveruv::Color> colors;
    for (int32_t tier : {0, 1, 2, 3, -1})
    {
        division->tier = tier;
        const Ref<ImageRef> image = division->GetDivisionImage();
        ASSERT_TRUE(image);
        images.push_back(image->atlas.ToUTF8() + "/" + image->path.ToUTF8());
        colors.push_back(division->GetDivisionColor());
    }
    const std::string atlas = Text::kDivisionAtlas;
    const std::string fallback = std::string(Text::kFallbackAtlas) + "/" + Text::kFallbackImage;
    EXPECT_EQ(images, (std::vector<std::string>{atlas + "/" + Text::kDivisionImages[0], atlas + "/" + Text::kDivisionImages[1],
                                                atlas + "/" + Text::kDivisionImages[2], fallback, fallback}));
    for (size_t a = 0; a < 4; ++a)
        for (size_t b = a + 1; b < 4; ++b)
            EXPECT_FALSE(colors[a] == colors[b]) << a << " " << b;
    EXPECT_TRUE(colors[3] == colors[4]);
    EXPECT_NE(division->GetDivisionImage().Get(), division->GetDivisionImage().Get()) << "a new reference each call";
}

// [SECTION] Setups

TEST_F(GameArenaTest, TwoInflationsOfOneSetupAreEquivalentButApartAndSeatingAnotherCrewMemberBreaksThat)
{
    const Ref<Ship> ship = OwnShip(9, 3);
    const Ref<OwnedCrew> five = OwnCrew(5);
    const Ref<OwnedCrew> six = OwnCrew(6);
    const Ref<OwnedCrew> seven = OwnCrew(7);
    const Ref<ShipSetup> setup = New<ShipSetup>();
    Load(*setup, R"({"ship_id":9,"crew_ids":[5,0,6]})");

    const Ref<InflatedShipSetup> a = setup->Inflate(Captain());
    const Ref<InflatedShipSetup> b = setup->Inflate(Captain());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->ship.Get(), ship.Get());
    EXPECT_EQ(a->roster->crew[0].Get(), five.Get());
    EXPECT_FALSE(a->roster->crew[1]) << "an id that matches no crew member";
    EXPECT_EQ(a->roster->crew[2].Get(), six.Get());
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_NE(a->roster.Get(), b->roster.Get());
    EXPECT_TRUE(a->EquivalentTo(b));
    EXPECT_TRUE(b->EquivalentTo(a));
    EXPECT_FALSE(a->EquivalentTo(nullptr));

    b->roster->AddCrew(seven, 1);
    EXPECT_FALSE(a->EquivalentTo(b));
    EXPECT_FALSE(a->roster->crew[1]) << "changed apart";
    b->roster->RemoveCrew(seven, 1);
    EXPECT_TRUE(a->EquivalentTo(b));
    b->ship = OwnShip(10, 3);
    EXPECT_FALSE(a->EquivalentTo(b)) << "another ship object";
}

TEST_F(GameArenaTest, InflatingToleratesAnUnownedShipUnmatchedCrewIndicesPastTheRosterAndNoCrewArray)
{
    OwnCrew(5);
    const Ref<ShipSetup> setup = New<ShipSetup>();
    Load(*setup, R"({"ship_id":404,"crew_ids":[41,42,43,44,45,5,5]})");
    const Ref<InflatedShipSetup> inflated = setup->Inflate(Captain());
    ASSERT_TRUE(inflated && inflated->roster);
    EXPECT_FALSE(inflated->ship);
    EXPECT_EQ(inflated->roster->get_CrewCount(), 0) << "indices 5 and 6 are refused by the roster";
    EXPECT_EQ(log->TakeAll(0), 2) << "each refusal is logged";

    const Ref<ShipSetup> bare = New<ShipSetup>();
    Load(*bare, R"({"ship_id":404})");
    const Ref<InflatedShipSetup> empty = bare->Inflate(Captain());
    EXPECT_EQ(empty->roster->get_CrewCount(), 0);
    EXPECT_TRUE(empty->EquivalentTo(inflated)) << "both without ship and crew";
    EXPECT_TRUE(New<ShipSetup>()->Inflate(nullptr)->roster) << "no captain: an empty working setup";
}

// [SECTION] Timer, leaderboards and the other records

TEST_F(GameArenaTest, TheTimerIsStaleOnlyWhileActiveAndEndedAndEveryLoadClearsTheRequestFlag)
{
    const Ref<RewardTimer> timer = New<RewardTimer>();
    EXPECT_FALSE(timer->get_Stale());
    timer->refreshRequested = true;
    Load(*timer, R"({"active":true,"open":true,"end_time":30})");
    EXPECT_FALSE(timer->refreshRequested);
    EXPECT_TRUE(timer->open);
    EXPECT_FALSE(timer->get_Stale()) << "30 s ahead";
    loop->clock.Advance(31.0);
    EXPECT_TRUE(timer->get_Stale());
    timer->active = false;
    EXPECT_FALSE(timer->get_Stale());
    Load(*timer, R"({"active":true,"end_time":null})");
    EXPECT_FALSE(timer->get_Stale()) << "no end time";
}

TEST_F(GameArenaTest, ALeaderboardPageIsReasonablyStaleOnlyPastSeventySeconds)
{
    const Ref<PVPLeaderboard> page = New<PVPLeaderboard>();
    Load(*page, R"({"id":3,"entries":[{"id":100,"account_id":9,"rank":1,"level":40,"name":"Ada","avatar":{"path":"a"}},{"id":101}]})");
    EXPECT_EQ(page->id, 3);
    ASSERT_TRUE(page->entries);
    ASSERT_EQ(page->entries->GetLength(), 2u);
    const Ref<Arena::LeaderboardEntry> top = (*page->entries)[0];
    EXPECT_EQ(top->id, 100);
    EXPECT_EQ(top->accountId, 9);
    EXPECT_EQ(top->rank, 1);
    EXPECT_EQ(top->level, 40);
    EXPECT_EQ(top->name.ToUTF8(), "Ada");
    ASSERT_TRUE(top->avatar);
    EXPECT_FLOAT_EQ(page->loadedAt, Timestamp::Now());

    page->loadedAt = Timestamp::Now() - 70.0f;
    ASSERT_EQ(page->get_SecondsSinceSerialize(), 70.0f);
    EXPECT_FALSE(page->get_ReasonablyStale()) << "exactly 70 s";
    page->loadedAt -= 0.01f;
    EXPECT_TRUE(page->get_ReasonablyStale());

    const Ref<InterleagueRankings> rankings = New<InterleagueRankings>();
    Load(*rankings, R"({"entries":[{"id":7,"rank":2}]})");
    ASSERT_TRUE(rankings->entries);
    EXPECT_EQ((*rankings->entries)[0]->rank, 2);
}

TEST_F(GameArenaTest, OpponentsResultsAndRankRewardsLoadUnderTheirKeys)
{
    const Ref<OpponentsResponse> response = New<OpponentsResponse>();
    Load(*response, R"({"opponents":[{"name":"Raider","rarity":3,"hull":900,"id":55,"account_id":77,"rank":0,)"
                    R"("actions":[{"name":"Volley","crew_id":12}]},{"id":56,"rank":4}]})");
    ASSERT_TRUE(response->opponents);
    ASSERT_EQ(response->opponents->GetLength(), 2u);
    const Ref<Opponent> first = (*response->opponents)[0];
    EXPECT_EQ(first->name.ToUTF8(), "Raider");
    EXPECT_EQ(first->rarity, 3);
    EXPECT_EQ(first->hull, 900);
    EXPECT_EQ(first->id, 55);
    EXPECT_EQ(first->accountId, 77);
    EXPECT_EQ(first->rank, 0);
    ASSERT_TRUE(first->actions);
    EXPECT_EQ(first->actions->GetLength(), 1u);
    EXPECT_EQ((*response->opponents)[1]->rank, 4);

    const Ref<Arena::Results> results = New<Arena::Results>();
    Load(*results, R"({"flag":true,"division_id":3})");
    EXPECT_TRUE(results->flag);
    EXPECT_EQ(results->divisionId, 3);

    const Ref<RankReward> reward = New<RankReward>();
    Load(*reward, R"({"first_rank":1,"last_rank":10,"loot_box_kind":4,"quantity":2})");
    EXPECT_EQ(reward->firstRank, 1);
    EXPECT_EQ(reward->lastRank, 10);
    EXPECT_EQ(reward->lootBoxKind, 4);
    EXPECT_EQ(reward->quantity, 2);

    const Ref<RankBracketDescription> bracket = New<RankBracketDescription>();
    Load(*bracket, R"({"first_rank":11,"last_rank":50,"loot_box_kind":2,"rewards":[{"symbol":"chip"},{"symbol":"dust"}]})");
    EXPECT_EQ(bracket->firstRank, 11);
    EXPECT_EQ(bracket->lastRank, 50);
    EXPECT_EQ(bracket->lootBoxKind, 2);
    ASSERT_TRUE(bracket->rewards);
    ASSERT_EQ(bracket->rewards->GetLength(), 2u);
    EXPECT_EQ((*bracket->rewards)[1]->symbol.ToUTF8(), "dust");
}
}
}
