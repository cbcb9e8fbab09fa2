// Rewards through the load stream: enumerators by name, the derived skills, flattening nested
// loot, stacking, the coolness order, the bundle's questions and the quest response's inline
// mastery progress.
#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/features/items/Rewards.h"
#include "game/features/missions/MissionsRecords.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
class RewardsTest : public ItemsWorld
{
protected:
    void SetUp() override
    {
        ItemsWorld::SetUp();
        LoadServerConfig();
    }
    static Ref<Reward> Load(const std::string& json)
    {
        Ref<Reward> reward = ScriptRuntime::New<Reward>();
        JsonSerializable::Deserialize(reward.Get(), Json::Read(json), 1);
        return reward;
    }
    static Ref<Reward> Make(Reward::Type type, int32_t id, const char* symbol, int32_t quantity, int32_t rarity = 1, const char* name = "")
    {
        Ref<Reward> reward = ScriptRuntime::New<Reward>();
        reward->type = type;
        reward->id = id;
        reward->symbol = symbol ? String(symbol) : String();
        reward->quantity = quantity;
        reward->rarity = rarity;
        reward->name = String(name);
        return reward;
    }
    static Ref<Reward> Loot(std::vector<Ref<Reward>> children)
    {
        Ref<Reward> loot = Make(Reward::Type::Loot, 0, nullptr, 1);
        loot->contents = ScriptRuntime::New<Reward::List>();
        for (const Ref<Reward>& child : children)
            loot->contents->Add(child);
        return loot;
    }
    static std::vector<std::string> Names(const std::vector<Ref<Reward>>& rewards)
    {
        std::vector<std::string> names;
        for (const Ref<Reward>& reward : rewards)
            names.push_back(reward->name.ToUTF8());
        return names;
    }
};

TEST_F(RewardsTest, ARewardLoadsByNameAndDerivesItsFields)
{
    const Ref<Reward> fresh = ScriptRuntime::New<Reward>();
    EXPECT_EQ(fresh->type, Reward::Type::Loot);
    EXPECT_EQ(fresh->rarity, -1);
    ASSERT_TRUE(fresh->instance);
    ASSERT_TRUE(fresh->otherInstance);
    EXPECT_TRUE(fresh->sortedSkills.empty());

    const Ref<Reward> crew = Load(R"({"type":"Crew","id":3,"name":"Ensign","symbol":"ensign","quantity":1,"rarity":4,)"
                                  R"("skills":{"Research":{"core":50},"Leadership":{"core":120}},"traits":["pilot"],)"
                                  R"("item_type":"Equipment","bonuses":{"1":7},"related_reward":{"type":"Ship","name":"Scout"}})");
    EXPECT_EQ(crew->type, Reward::Type::Crew);
    EXPECT_EQ(int32_t(crew->type), 1);
    EXPECT_EQ(crew->itemType, ItemType::Equipment);
    EXPECT_EQ(crew->get_fullName().ToUTF8(), "Ensign") << "no full name: the name";
    ASSERT_EQ(crew->sortedSkills.size(), 2u);
    EXPECT_EQ(crew->sortedSkills[0].skill, Skill::Leadership) << "strongest first";
    ASSERT_TRUE(crew->skillsFromIds);
    ASSERT_EQ(crew->skillsFromIds->size(), 1u);
    EXPECT_EQ((*crew->skillsFromIds)[0].core, 7);
    ASSERT_TRUE(crew->relatedReward);
    EXPECT_EQ(crew->relatedReward->type, Reward::Type::Ship);

    // Saved, the enumerators are their names; a load without the skills key keeps the derived ones.
    const Json::Value saved = JsonSerializable::Serialize(crew.Get());
    EXPECT_EQ(saved.AsDict()->get_Item("type").AsText(), "Crew");
    EXPECT_EQ(saved.AsDict()->get_Item("item_type").AsText(), "Equipment");
    JsonSerializable::Deserialize(crew.Get(), Json::Read(R"({"full_name":"Ensign First Class"})"), 0);
    EXPECT_EQ(crew->sortedSkills.size(), 2u);
    EXPECT_EQ(crew->get_fullName().ToUTF8(), "Ensign First Class");
    const Ref<Reward> copy = ScriptRuntime::New<Reward>();
    JsonSerializable::Deserialize(copy.Get(), saved, 1);
    EXPECT_EQ(JsonSerializable::Serialize(copy.Get()), saved);

    // An unknown name is logged and the field kept: a new reward stays Loot.
    const Ref<Reward> odd = Load(R"({"type":"Hologram","item_type":"Sparkle","quantity":2})");
    EXPECT_EQ(odd->type, Reward::Type::Loot);
    EXPECT_EQ(odd->itemType, ItemType::None);
    EXPECT_EQ(odd->quantity, 2);
    EXPECT_EQ(log->TakeAll(0), 2);
}

TEST_F(RewardsTest, FlatteningAndStacking)
{
    // Loot in loot holding two currencies.
    const Ref<Reward> credits = Make(Reward::Type::Currency, 1, "credits", 50, 1, "credits");
    const Ref<Reward> merits = Make(Reward::Type::Currency, 2, "merits", 5, 1, "merits");
    EXPECT_EQ(Reward::FlattenAndSort({Loot({Loot({credits, merits}), Loot({})})}, nullptr).size(), 2u);

    // Equal type, id and symbol: one stack of 75 with stacks, two tiles without.
    const Ref<Reward> more = Make(Reward::Type::Currency, 1, "credits", 25, 1, "credits");
    RewardStacks stacks;
    const std::vector<Ref<Reward>> stacked = Reward::FlattenAndSort({credits, Loot({more})}, &stacks);
    ASSERT_EQ(stacked.size(), 1u);
    EXPECT_EQ(stacked[0].Get(), credits.Get()) << "the first equal reward is the key";
    EXPECT_EQ(stacks.CountOf(stacked[0]), 75);
    EXPECT_EQ(Reward::FlattenAndSort({credits, more}, nullptr).size(), 2u);
    EXPECT_EQ(stacks.CountOf(merits), 5) << "not a key: its own quantity";

    // Unstackable rewards stay apart, even equal ones, have cool factor 0 and sort first.
    const Ref<Reward> a = Make(Reward::Type::Equipment, 9, "x", 1, 5, "claimed a");
    const Ref<Reward> b = Make(Reward::Type::Equipment, 9, "x", 1, 5, "claimed b");
    a->unstackable = b->unstackable = true;
    EXPECT_FALSE(Reward::Stackable(a, a));
    EXPECT_TRUE(Reward::Stackable(nullptr, nullptr));
    EXPECT_FALSE(Reward::Stackable(credits, nullptr));
    EXPECT_EQ(a->get_CoolFactor(), 0);
    const std::vector<Ref<Reward>> tiles = Reward::FlattenAndSort({credits, a, b}, &stacks);
    EXPECT_EQ(Names(tiles), (std::vector<std::string>{"claimed a", "claimed b", "credits"}));
    EXPECT_EQ(stacks.Entries().size(), 3u);
}

TEST_F(RewardsTest, TheCoolnessOrderAndTheCoolest)
{
    // Equal cool factors (Reputation: 270 + 9 - r) only for equal rarity; then by name, case aside.
    const Ref<Reward> zeta = Make(Reward::Type::Reputation, 1, nullptr, 1, 2, "zeta");
    const Ref<Reward> alpha = Make(Reward::Type::Reputation, 2, nullptr, 1, 2, "Alpha");
    const Ref<Reward> beta = Make(Reward::Type::Reputation, 3, nullptr, 1, 2, "beta");
    const Ref<Reward> rare = Make(Reward::Type::Reputation, 4, nullptr, 1, 3, "rare");
    const Ref<Reward> crew = Make(Reward::Type::Crew, 5, nullptr, 1, 5, "crew");
    EXPECT_EQ(Names(Reward::FlattenAndSort({zeta, alpha, rare, crew, beta}, nullptr)),
              (std::vector<std::string>{"crew", "rare", "Alpha", "beta", "zeta"}));
    EXPECT_FALSE(Reward::FindCoolest({}));
    const Ref<Reward> twin = Make(Reward::Type::Reputation, 6, nullptr, 1, 2, "twin");
    EXPECT_EQ(Reward::FindCoolest({zeta, twin}).Get(), zeta.Get()) << "ties keep the first";
    EXPECT_EQ(Reward::FindCoolest({zeta, crew, rare}).Get(), crew.Get());
    EXPECT_EQ(zeta->ToString().ToUTF8(), "Reward: zeta x1");
}

TEST_F(RewardsTest, CurrencyValuesAndTheBundlesQuestions)
{
    struct Case
    {
        const char* symbol;
        Currency asked;
        int32_t expected;
    };
    const Case cases[] = {
        {"credits", Currency::Credits, 40}, {"veltrium", Currency::Veltrium, 40}, {"merits", Currency::Merits, 40},
        {"honor", Currency::Honor, 40},     {"credits", Currency::Merits, 0},    {"energy", Currency::Kairons, 0},
        {"credits", Currency::Kairons, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make(Reward::Type::Equipment, 1, c.symbol, 40)->GetCurrencyValue(c.asked), c.expected) << c.symbol;

    Ref<Rewards> bundle = ScriptRuntime::New<Rewards>();
    JsonSerializable::Deserialize(bundle.Get(), Json::Read(R"({"xp":5})"), 1);
    EXPECT_FALSE(bundle->Empty());
    EXPECT_FALSE(bundle->HasLoot());
    bundle = ScriptRuntime::New<Rewards>();
    JsonSerializable::Deserialize(bundle.Get(), Json::Read(R"({"note":"hello","loot":[],"crew_xp":[]})"), 1);
    EXPECT_TRUE(bundle->Empty());
    JsonSerializable::Deserialize(bundle.Get(), Json::Read(R"({"crew_xp":[{"crew_id":4,"xp":30,"bonus_xp":2}],"tertiary_loot":[{"type":"Pack"}]})"), 0);
    EXPECT_FALSE(bundle->Empty());
    EXPECT_TRUE(bundle->HasLoot());
    ASSERT_TRUE(bundle->XpForCrew(4));
    EXPECT_EQ(bundle->XpForCrew(4)->bonusXp, 2);
    EXPECT_FALSE(bundle->XpForCrew(5));
}

TEST_F(RewardsTest, AQuestJackpotMarksTheRewardItEmbeds)
{
    const Ref<Quests::Jackpot> jackpot = ScriptRuntime::New<Quests::Jackpot>();
    JsonSerializable::Deserialize(jackpot.Get(), Json::Read(R"({"id":4,"claimed":true,"reward":{"type":"Crew","rarity":5}})"), 1);
    ASSERT_TRUE(jackpot->reward);
    EXPECT_TRUE(jackpot->reward->claimed);
    EXPECT_TRUE(jackpot->reward->get_Unstackable());
    EXPECT_EQ(jackpot->reward->get_CoolFactor(), 0);
}

TEST_F(RewardsTest, TheQuestResponseReadsItsMasteryProgressInline)
{
    const Ref<EphemeralQuestResponse> response = ScriptRuntime::New<EphemeralQuestResponse>();
    EXPECT_FALSE(response->HasRewards());
    JsonSerializable::Deserialize(response.Get(),
                                  Json::Read(R"({"rewards":{"xp":0},"quest_rewards":{"loot":[{"type":"Currency","quantity":3}]},)"
                                             R"("unlocked_mastery":1,"completion_progress":{"mastery_level":"elite",)"
                                             R"("before":{"progress":1,"goal":4},"after":{"progress":2,"goal":4}}})"),
                                  1);
    EXPECT_TRUE(response->HasRewards()) << "from the quest rewards";
    EXPECT_FALSE(response->EphemeralResponse::HasRewards());
    ASSERT_TRUE(response->masteryProgress);
    EXPECT_EQ(response->masteryProgress->unlockedMastery, 1);
    ASSERT_TRUE(response->masteryProgress->progress);
    EXPECT_EQ(response->masteryProgress->progress->masteryLevel, MasteryLevel::Elite);
    EXPECT_FLOAT_EQ(response->masteryProgress->progress->after->get_PercentComplete(), 50.0f);
    EXPECT_EQ(ScriptRuntime::New<EphemeralQuestResponse>()->masteryProgress->unlockedMastery, -1);
}

TEST_F(RewardsTest, DeepLootAndLongListsFlattenWithoutRecursion)
{
    // 100,000 levels of loot, each holding a currency: the first levels' currencies come out, the
    // deeper ones are left out with one log line.
    Ref<Reward> top = Loot({});
    Ref<Reward> at = top;
    for (int i = 0; i < 100000; ++i)
    {
        Ref<Reward> inner = Loot({});
        at->contents->Add(Make(Reward::Type::Currency, i, "credits", 1));
        at->contents->Add(inner);
        at = inner;
    }
    const std::vector<Ref<Reward>> flat = Reward::FlattenAndSort({top}, nullptr);
    EXPECT_EQ(flat.size(), size_t(Reward::kMaxLootDepth));
    EXPECT_TRUE(log->Take(2, "nested deeper"));
    // A list of 5,000 rewards, a third of them duplicates of reward 1, stacks to the distinct ones.
    std::vector<Ref<Reward>> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back(Make(Reward::Type::Equipment, i % 3 == 0 ? 1 : i, "item", 2));
    RewardStacks stacks;
    const std::vector<Ref<Reward>> tiles = Reward::FlattenAndSort(many, &stacks);
    EXPECT_EQ(tiles.size(), 5000u - 1667u);
    EXPECT_EQ(stacks.CountOf(tiles.back()) + stacks.CountOf(tiles.front()) > 0, true);
    int64_t total = 0;
    for (const Ref<Reward>& tile : tiles)
        total += stacks.CountOf(tile);
    EXPECT_EQ(total, 10000) << "every quantity is in one stack";
    // Freeing the deep chain is iterative too (the runtime frees link by link).
    top = nullptr;
    at = nullptr;
    log->ExpectNoUnexpectedErrors();
}
}
}
