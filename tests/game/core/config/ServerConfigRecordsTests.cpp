// The server configuration's records filled from the server's members, and their formulas.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

#include <climits>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Member = Protocol::ServerConfig;

template <class T>
Ref<T> Loaded(const std::string& json)
{
    Ref<T> record = ScriptRuntime::New<T>();
    EXPECT_TRUE(JsonSerializable::Deserialize(record.Get(), Json::Read(json), 0)) << json;
    return record;
}

Ref<Item> MakeItem(ItemType type, int32_t rarity, int32_t archetype)
{
    Ref<Item> item = ScriptRuntime::New<Item>();
    item->type = type;
    item->rarity = rarity;
    item->archetypeId = archetype;
    return item;
}

using ServerConfigRecordsTest = GameWorld;

TEST_F(ServerConfigRecordsTest, ShipLevelsAndScanAndShuttleSpeedUps)
{
    const Ref<ShipConfig> ship = Loaded<ShipConfig>(R"({"raw_level_thresholds":[0,10,20]})");
    for (const auto& [raw, level] : std::vector<std::pair<int, int>>{{25, 2}, {10, 1}, {9, 0}, {-5, 0}})
        EXPECT_EQ(ship->RawToCondensed(raw), level) << raw;
    EXPECT_EQ(ship->CondensedToRaw(2), 20);
    EXPECT_EQ(scripttest::Raised([&] { ship->CondensedToRaw(3); }).first, "System.IndexOutOfRangeException");
    EXPECT_EQ(ScriptRuntime::New<ShipConfig>()->RawToCondensed(5), 0) << "no thresholds";

    const Ref<ScanConfig> scan = Loaded<ScanConfig>(R"({"speedup_seconds_per_unit":60})");
    for (const auto& [seconds, cost] : std::vector<std::pair<float, int>>{{61, 2}, {60, 1}, {0, 0}, {-5, 0}})
        EXPECT_EQ(scan->PredictSpeedupCost(seconds), cost) << seconds;
    scan->speedupSecondsPerUnit = 0;
    EXPECT_EQ(scan->PredictSpeedupCost(100), 0);
    EXPECT_TRUE(log->Take(2, Member::kZeroSecondsPerUnit));

    const Ref<ShuttleConfig> shuttle = Loaded<ShuttleConfig>(R"({"speedup_constant":30,"speedup_linear":0.5,"speedup_quadratic":0.01})");
    EXPECT_EQ(shuttle->PredictSpeedupCost(0), 0);
    EXPECT_FLOAT_EQ(shuttle->speedup_seconds_per_currency_unit(100), 30 + 50 + 100);
    EXPECT_EQ(shuttle->PredictSpeedupCost(100), 1);
    EXPECT_EQ(shuttle->PredictSpeedupCost(1000), 1) << "ceil(1000 / 10530)";
    const Ref<ShuttleConfig> flat = Loaded<ShuttleConfig>(R"({"speedup_constant":0})");
    EXPECT_EQ(flat->PredictSpeedupCost(100), 0);
    EXPECT_TRUE(log->Take(2, Member::kZeroShuttleRate));
}

TEST_F(ServerConfigRecordsTest, VipValuesUnlocksAndTheArenaDefaults)
{
    const Ref<VipConfig> vip = Loaded<VipConfig>(
        R"({"points_per_level":[0,100,300],"values":{"bonus_premium_percent":[0,5,10],"scan_speedup_limit":[1,2]},
            "unlocks":{"warp":{"level":2,"symbol":"warp"}}})");
    int32_t value = 0;
    EXPECT_TRUE(VipValues::FetchCurrent(vip->values->bonusPremiumPercent(), 7, value));
    EXPECT_EQ(value, 10) << "past the end: the last entry";
    EXPECT_TRUE(VipValues::FetchCurrent(vip->values->bonusPremiumPercent(), 1, value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(VipValues::FetchCurrent(vip->values->minAvatarCrewLevel(), 1, value));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(vip->LevelForUnlock(String("warp")), 2);
    EXPECT_EQ(vip->LevelForUnlock(String("absent")), 0);
    EXPECT_TRUE(vip->VipIsMaxedOut(2));
    EXPECT_FALSE(vip->VipIsMaxedOut(1));

    // The player's level comes from the account.
    NetMsg::GetFirstAvailableInstance<Account>(String(Protocol::ObjectType::kAccount))->vipLevel = 1;
    EXPECT_TRUE(VipValues::FetchCurrent(vip->values->scanSpeedupLimit(), value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(vip->VipIsMaxedOut());

    const Ref<FeaturesUnlockConfig> features = Loaded<FeaturesUnlockConfig>(
        R"({"features":{"fleet":{"name":"Fleet","symbol":"fleet","unlock_level":10,"icon":{"file":"f.png"}},
                        "arena":{"symbol":"arena","unlock_level":15}}})");
    EXPECT_EQ(features->GetUnlockLevelForFeature(String("arena")), 15);
    EXPECT_EQ(features->GetUnlockLevelForFeature(String("absent")), 0);
    ASSERT_EQ(features->featureList.size(), 2u);
    EXPECT_EQ(features->featureList[0]->symbol.ToUTF8(), "fleet");
    EXPECT_EQ(features->featureList[0]->icon->path.ToUTF8(), "f.png");
    EXPECT_EQ(ScriptRuntime::New<FeaturesUnlockConfig>()->GetUnlockLevelForFeature(String("fleet")), 0);

    const Ref<PvpConfig> pvp = ScriptRuntime::New<PvpConfig>();
    EXPECT_EQ(pvp->opponentsRefreshSeconds, 300);
    EXPECT_EQ(pvp->divisionRefreshSeconds, 1800);
    JsonSerializable::Deserialize(pvp.Get(), Json::Read(R"({"opponents_refresh_seconds":60})"), 1);
    EXPECT_EQ(pvp->opponentsRefreshSeconds, 60);
    EXPECT_EQ(pvp->divisionRefreshSeconds, 1800) << "an absent member keeps its value";
}

TEST_F(ServerConfigRecordsTest, ReputationBandsWithAnOpenLastBand)
{
    const Ref<FactionConfig> faction = Loaded<FactionConfig>(
        R"({"buckets":[{"name":"low","threshold":100},{"name":"mid","threshold":200},{"name":"top","threshold":null}]})");
    ASSERT_EQ(faction->buckets->Count(), 3);
    EXPECT_EQ((*faction->buckets)[2]->threshold, INT_MAX);
    const struct
    {
        int reputation;
        const char* bucket;
        const char* next;
        float percent;
    } cases[] = {{50, "low", "mid", 97}, {150, "mid", "top", 49}, {5000, "top", nullptr, 100}, {-3000, "low", "mid", -48}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(faction->FindReputationBucket(c.reputation)->name.ToUTF8(), c.bucket) << c.reputation;
        const Ref<ReputationBucket> next = faction->FindNextReputationBucket(c.reputation);
        EXPECT_EQ(next ? next->name.ToUTF8() : std::string("none"), c.next ? c.next : "none") << c.reputation;
        EXPECT_FLOAT_EQ(faction->PercentageTowardNextReputationBucket(c.reputation), c.percent) << c.reputation;
    }
}

TEST_F(ServerConfigRecordsTest, ReplicatorFuelCostsAndCurrencyCosts)
{
    const Ref<ReplicatorConfig> replicator = Loaded<ReplicatorConfig>(
        R"({"fuel_values":[{"item_type":"Equipment","rarity":2,"value":7}],
            "fuel_costs":[{"item_type":"Component","rarity":1,"value":40}],
            "non_replicable_archetypes":[99],"non_fuel_archetypes":[98],
            "currency_costs":[{"currency":1,"amount":50},{"currency":2,"amount":5}]})");
    EXPECT_EQ(replicator->GetFuelValue(ItemType::Equipment, 2, 3), 21);
    EXPECT_EQ(replicator->GetFuelValue(ItemType::Equipment, 3, 3), -1);
    EXPECT_EQ(replicator->GetFuelValue(ItemType::Component, 2, 100), -1);
    EXPECT_TRUE(replicator->IsFuel(ItemType::Equipment));
    EXPECT_FALSE(replicator->IsFuel(ItemType::Component));
    EXPECT_EQ(replicator->GetFuelCost(MakeItem(ItemType::Component, 1, 5)), 40);
    EXPECT_TRUE(replicator->CanReplicate(MakeItem(ItemType::Component, 1, 5)));
    EXPECT_FALSE(replicator->CanReplicate(MakeItem(ItemType::Component, 1, 99)));
    EXPECT_TRUE(replicator->CanFuelReplication(MakeItem(ItemType::Equipment, 2, 5)));
    EXPECT_FALSE(replicator->CanFuelReplication(MakeItem(ItemType::Equipment, 2, 98)));
    EXPECT_LT(replicator->HasLesserFuelValue(MakeItem(ItemType::Equipment, 2, 5), MakeItem(ItemType::Equipment, 1, 5)), 0)
        << "the item worth more fuel sorts first";
    ASSERT_TRUE(replicator->GetCurrencyCost(1));
    EXPECT_EQ(replicator->GetCurrencyCost(1)->amount, 5);
    EXPECT_FALSE(replicator->GetCurrencyCost(-1));
    EXPECT_FALSE(replicator->GetCurrencyCost(2));
}

TEST_F(ServerConfigRecordsTest, CraftingCostsStatsAndTheirBadData)
{
    const Ref<CraftConfig> craft = Loaded<CraftConfig>(
        R"({"costs_type2":[{"amount":1},{"amount":2}],"costs_type3":[{"amount":30}],"success_curve":{"k":1,"x0":0},
            "success_scale":10,"max_success_chance":0.4})");
    EXPECT_TRUE(craft->recipeTree) << "made empty";
    Ref<EquipmentArchetype> archetype = Loaded<EquipmentArchetype>(R"({"type":"Equipment","rarity":1})");
    EXPECT_EQ(craft->CostToCraft(archetype)->amount, 2);
    archetype->type = ItemType::Component;
    EXPECT_EQ(scripttest::Raised([&] { craft->CostToCraft(archetype); }).first, "System.IndexOutOfRangeException");
    archetype->type = ItemType::Booster;
    EXPECT_FALSE(craft->CostToCraft(archetype));
    EXPECT_FLOAT_EQ(craft->SpecialistChance(0), 0.4f) << "min(0.5, 0.4)";
    EXPECT_NEAR(craft->SpecialistChance(-20), 0.1192f, 1e-4);

    const Ref<StatsConfig> stats = Loaded<StatsConfig>(R"({"descriptions":{"4":{"name":"Hull","skill":"Defense","stat":"Hull"}}})");
    ASSERT_TRUE(stats->descriptions->ContainsKey(4));
    EXPECT_EQ(stats->descriptions->get_Item(4)->skill, Skill::Defense);
    const std::pair<const char*, const char*> bad[] = {
        {R"({"descriptions":{"1":{},"01":{}}})", "System.ArgumentException"},
        {R"({"descriptions":{"x":{}}})", "System.FormatException"},
    };
    for (const auto& [json, exception] : bad)
    {
        Ref<StatsConfig> record = ScriptRuntime::New<StatsConfig>();
        EXPECT_EQ(scripttest::Raised([&, text = json] { JsonSerializable::Deserialize(record.Get(), Json::Read(text), 0); }).first,
                  exception)
            << json;
    }
    // An enum name in another letter case is logged and the field kept.
    const Ref<StatsConfig> lower = Loaded<StatsConfig>(R"({"descriptions":{"1":{"skill":"defense"}}})");
    EXPECT_TRUE(log->Take(0, "defense"));
    EXPECT_EQ(lower->descriptions->get_Item(1)->skill, Skill::None);
}
}
}
