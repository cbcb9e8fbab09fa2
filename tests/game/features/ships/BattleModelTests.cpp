// The battle description loaded from server JSON: field order, round trips, absent markers, the
// clean-up of undeclared values, the stat conversions and the local test battle.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/features/ships/BattleModel.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;

template <class T>
Ref<T> Loaded(const std::string& json)
{
    Ref<T> record = ScriptRuntime::New<T>();
    EXPECT_TRUE(JsonSerializable::Deserialize(record.Get(), Json::Read(json), 0)) << json;
    return record;
}

Ref<ScriptRuntime::Array<int32_t>> Ints(std::initializer_list<int32_t> values)
{
    Ref<ScriptRuntime::Array<int32_t>> array = ScriptRuntime::NewArray<int32_t>(values.size());
    size_t i = 0;
    for (int32_t v : values)
        (*array)[i++] = v;
    return array;
}

Ref<BattleConfig> Config(std::initializer_list<int32_t> levels, std::initializer_list<int32_t> crit)
{
    Ref<BattleConfig> config = ScriptRuntime::New<BattleConfig>();
    config->condensedToRaw = Ints(levels);
    config->critTable = Ints(crit);
    return config;
}

const char kAction[] = R"({"name":"Shield Boost","symbol":"s1","cooldown":4.5,"initial_cooldown":2,"duration":6,"limit":2,
  "bonus_type":"accuracy","bonus_amount":3,"crew_id":7,"status":"cloaked",
  "ability":{"status":"crit_boost","type":"repair_shields","amount":25},
  "penalty":{"type":"shield_regen","amount":10},
  "charge_phases":[{"charge_time":3,"cooldown":2.5,"bonus_amount":4},{"charge_time":5,"penalty_amount":1}]})";

using BattleModelTest = GameWorld;

TEST_F(BattleModelTest, AnActionLoadsEveryFieldAndRoundTripsWithItsAbsentMarkers)
{
    const Ref<UnitAction> action = Loaded<UnitAction>(kAction);
    EXPECT_EQ(action->name.ToUTF8(), "Shield Boost");
    EXPECT_FLOAT_EQ(action->cooldown, 4.5f);
    EXPECT_FLOAT_EQ(action->initialCooldown, 2);
    EXPECT_EQ(action->limit, 2);
    EXPECT_EQ(action->bonusType, CondensedStatType::Accuracy);
    EXPECT_EQ(action->crewId, 7);
    EXPECT_TRUE(action->isCrew());
    EXPECT_EQ(action->status, 2);
    ASSERT_TRUE(action->ability);
    EXPECT_EQ(action->ability->status, 1);
    EXPECT_EQ(action->ability->type, AbilityType::RepairShields);
    ASSERT_TRUE(action->penalty);
    EXPECT_EQ(action->penalty->type, PenaltyType::ShieldRegen);
    ASSERT_EQ(action->PhaseCount(), 2);
    const Ref<ChargePhase> first = action->GetPhase(1);
    EXPECT_EQ(first->chargeTime, 3);
    EXPECT_TRUE(first->cooldown.HasValue());
    EXPECT_FALSE(first->duration.HasValue());
    EXPECT_TRUE(std::isnan(first->duration.value));
    EXPECT_FLOAT_EQ(first->duration.GetOr(6), 6);
    EXPECT_FALSE(first->abilityAmount.HasValue());
    EXPECT_EQ(first->abilityAmount.value, INT32_MIN);
    EXPECT_EQ(action->GetPhase(2)->penaltyAmount.GetOr(9), 1);
    EXPECT_EQ(action->GetPhase(0), ChargePhase::SharedDefault());
    EXPECT_FALSE(ChargePhase::SharedDefault()->bonusAmount.HasValue());

    // Saved and loaded again: the same fields, the markers still absent.
    const Json::Value saved = JsonSerializable::Serialize(action.Get());
    const Ref<UnitAction> again = ScriptRuntime::New<UnitAction>();
    ASSERT_TRUE(JsonSerializable::Deserialize(again.Get(), saved, 0));
    EXPECT_EQ(JsonSerializable::Serialize(again.Get()), saved);
    EXPECT_FALSE(again->GetPhase(1)->duration.HasValue());
    EXPECT_EQ(again->GetPhase(2)->penaltyAmount.value, 1);
    EXPECT_EQ(again->ability->type, AbilityType::RepairShields);
}

TEST_F(BattleModelTest, ABattleLoadsBothSpecsAndRoundTrips)
{
    const std::string json = std::string(R"({"player":{"model_name":"m1","max_shields":300,"max_hull":500,"shields":200,"hull":400,
      "seed":12345,"base_stats":{"attack":150,"attacks_per_second":1.25,"shield_regen":5,"crit_chance":20,"crit_bonus":5000,
      "accuracy":1000,"evasion":900,"boarding_damage":3},"bonus_stats":{"attack":10},"actions":[)") +
                             kAction + R"(]},
      "enemy":{"max_hull":50},"type":"test","quest_id":4,"secondary_id":5,"mastery":"epic","enemy_name":"Foe","behavior":"comboing",
      "time_limit":90,"config":{"hit_chance_midpoint":0.5,"hit_chance_slope":2.5,"condensed_to_raw":[0,100],"crit_table":[0,0,100,50],
      "status_crit_bonus":7,"boarding_percent":9},"background_battles":[{"scene":"a","setup":"b"}]})";
    const Ref<Battle> battle = Loaded<Battle>(json);
    ASSERT_TRUE(battle->player && battle->enemy && battle->config);
    EXPECT_EQ(battle->type, BattleType::Test);
    EXPECT_EQ(battle->mastery, MasteryLevel::Epic);
    EXPECT_EQ(battle->behavior, BehaviorType::Comboing);
    EXPECT_EQ(battle->timeLimit, 90);
    EXPECT_EQ(battle->player->seed, 12345);
    EXPECT_EQ(battle->player->baseStats.evasion, 900);
    EXPECT_FLOAT_EQ(battle->player->baseStats.attacksPerSecond, 1.25f);
    EXPECT_EQ(battle->player->baseStats.boardingDamage, 3);
    EXPECT_EQ(battle->player->bonusStats.attack, 10);
    EXPECT_EQ(battle->player->ActionCount(), 1);
    EXPECT_EQ(battle->config->boardingPercent, 9);
    ASSERT_EQ(battle->backgroundBattles->GetLength(), 1u);
    EXPECT_EQ((*battle->backgroundBattles)[0]->setup.ToUTF8(), "b");

    const Json::Value saved = JsonSerializable::Serialize(battle.Get());
    const Ref<Battle> again = ScriptRuntime::New<Battle>();
    ASSERT_TRUE(JsonSerializable::Deserialize(again.Get(), saved, 0));
    EXPECT_EQ(JsonSerializable::Serialize(again.Get()), saved);
}

TEST_F(BattleModelTest, UndeclaredStatusesAbilitiesAndPenaltiesAreCleanedEachOnItsOwn)
{
    struct Case
    {
        const char* json;
        int32_t status;
        bool ability, penalty;
    };
    const Case cases[] = {
        {R"({"status":8,"ability":{"type":"extra_shot","amount":1},"penalty":{"type":"attack","amount":1}})", 0, true, true},
        {R"({"status":6,"ability":{"type":9},"penalty":{"type":3}})", 6, false, true},
        {R"({"status":1,"ability":{"type":1,"status":16},"penalty":{"type":4}})", 1, false, false},
        {R"({"status":4,"ability":{"type":8,"status":5},"penalty":{"type":2}})", 4, true, true},
    };
    for (const Case& c : cases)
    {
        const Ref<UnitAction> action = Loaded<UnitAction>(c.json);
        EXPECT_EQ(action->status, c.status) << c.json;
        EXPECT_EQ(bool(action->ability), c.ability) << c.json;
        EXPECT_EQ(bool(action->penalty), c.penalty) << c.json;
        EXPECT_EQ(action->PhaseCount(), 0) << "the shared empty phase list";
    }
}

TEST_F(BattleModelTest, StatConversionsAndTheCritTable)
{
    const Ref<BattleConfig> config = Config({10, 20, 40}, {100, 0, 200, 1000, 400, 3000});
    for (const auto& [raw, level] : std::vector<std::pair<int, int>>{{9, 0}, {10, 0}, {20, 1}, {39, 1}, {40, 2}, {9999, 2}})
        EXPECT_EQ(config->RawToCondensed(raw), level) << raw;
    for (const auto& [rating, chance] : std::vector<std::pair<int, int>>{{100, 0}, {150, 500}, {200, 1000}, {201, 1010}, {399, 2990},
                                                                        {400, 3000}, {5000, 3000}, {50, 0}})
        EXPECT_EQ(config->ComputeCritChance(rating), chance) << rating;
    EXPECT_EQ(Config({}, {300, 70, 400, 90})->ComputeCritChance(10), 70) << "below the first rating: the first chance";
    EXPECT_EQ(Config({}, {})->ComputeCritChance(10), 0) << "an empty table";
    EXPECT_EQ(Config({}, {0, 40, 100})->ComputeCritChance(500), 40) << "an odd entry is no pair";

    CondensedStats stats{3, 4, 5};
    stats.AddPenalty(CondensedStatType::Attack, 5);
    EXPECT_EQ(stats, (CondensedStats{0, 4, 5}));
    stats.AddPenalty(CondensedStatType(7), 5);
    EXPECT_EQ(stats, (CondensedStats{0, 4, 5}));
    EXPECT_EQ(stats.WithBonus(CondensedStatType::Evasion, 2), (CondensedStats{0, 6, 5}));
    stats.Merge(1, 2, 9);
    EXPECT_EQ(stats, (CondensedStats{1, 4, 9}));
    EXPECT_EQ(stats.Get(CondensedStatType(3)), 0);
    EXPECT_EQ(RawStats{}.Get(CondensedStatType(3)), 0);
}

TEST_F(BattleModelTest, ALevelOutsideTheTableIsClampedAndLoggedOnce)
{
    const Ref<BattleConfig> config = Config({10, 20, 40}, {});
    EXPECT_EQ(config->CondensedToRaw(1), 20);
    EXPECT_EQ(config->CondensedToRaw(7), 40);
    EXPECT_EQ(config->CondensedToRaw(-3), 10);
    EXPECT_TRUE(log->Take(2, "outside the battle's level table"));
    EXPECT_FALSE(log->Take(2, "outside the battle's level table")) << "once per battle";
    EXPECT_EQ(Config({}, {})->CondensedToRaw(2), 0);
    EXPECT_TRUE(log->Take(2, "outside the battle's level table"));
}

TEST_F(BattleModelTest, TheTestBattle)
{
    const Ref<Battle> battle = Battle::MakeTest();
    EXPECT_EQ(battle->type, BattleType::Test);
    EXPECT_EQ(battle->timeLimit, 90);
    const UnitSpec& p = *battle->player;
    EXPECT_EQ(p.maxShields, 3000);
    EXPECT_EQ(p.maxHull, 5000);
    EXPECT_EQ(p.shields, 0);
    EXPECT_EQ(p.seed, 0);
    RawStats base;
    base.attack = 150;
    base.attacksPerSecond = 1.0f;
    base.critChance = 2000;
    base.critBonus = 5000;
    base.accuracy = base.evasion = 1000;
    EXPECT_EQ(p.baseStats, base);
    EXPECT_EQ(p.bonusStats.attack, 10);
    ASSERT_EQ(p.ActionCount(), 4);
    const float rows[4][3] = {{4, 3, 5}, {4, 3, 5}, {4, 3, 5}, {7, 3, 12}};
    const std::pair<CondensedStatType, int> bonuses[4] = {
        {CondensedStatType::Attack, 1}, {CondensedStatType::Attack, 3}, {CondensedStatType::Accuracy, 3}, {CondensedStatType::Evasion, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        const UnitAction& a = *(*p.actions)[i];
        EXPECT_EQ((std::array<float, 3>{a.cooldown, a.initialCooldown, a.duration}), (std::array<float, 3>{rows[i][0], rows[i][1], rows[i][2]}));
        EXPECT_EQ(a.bonusType, bonuses[i].first);
        EXPECT_EQ(a.bonusAmount, bonuses[i].second);
    }
    EXPECT_EQ(battle->enemy->baseStats.attack, 170);
    EXPECT_EQ(battle->enemy->baseStats.shieldRegen, 100);
    EXPECT_EQ(battle->enemy->ActionCount(), 0);
    EXPECT_FLOAT_EQ(battle->config->hitChanceSlope, 2.5f);
    EXPECT_FLOAT_EQ(battle->config->hitChanceMidpoint, 0.5f);
    ASSERT_EQ(battle->config->critTable->GetLength(), 4u);
    EXPECT_EQ((*battle->config->critTable)[2], 10000);
    EXPECT_EQ(battle->config->condensedToRaw->GetLength(), 20u);
}
}
}
