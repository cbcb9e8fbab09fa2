// The crafting chance: the jackpot's skill value, the event multiplier and bonus, the specialist
// chance with its cap, trait and boost bonuses, and the percentage shown.
#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/features/events/EventsRecords.h"
#include "game/features/items/CraftingChance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GameTests
{
namespace
{
class CraftingChanceTest : public ItemsWorld
{
protected:
    void SetUp() override
    {
        ItemsWorld::SetUp();
        // slope 4, midpoint 1, divisor 500, maximum 0.6.
        LoadServerConfig(R"("success_curve":{"k":4,"x0":1},"success_scale":500,"max_success_chance":0.6)");
        target = ScriptRuntime::New<EquipmentArchetype>();
        JsonSerializable::Deserialize(target.Get(),
                                      Json::Read(R"({"id":3,"symbol":"t","recipe":{"demands":[],"jackpot":{"skills":["Leadership,Research"],)"
                                                 R"("trait_bonuses":{"pilot":0.1,"cook":0.25}}}})"),
                                      1);
        crew = Crew("ensign", {{Skill::Leadership, 400}, {Skill::Research, 300}}, {"pilot"});
    }
    void TearDown() override
    {
        target = nullptr;
        crew = nullptr;
        ItemsWorld::TearDown();
    }
    static Ref<OwnedCrew> Crew(const char* symbol, const std::vector<std::pair<Skill, int32_t>>& skills, const std::vector<const char*>& traits)
    {
        return MakeCrew(symbol, skills, traits);
    }
    void Event(const std::string& content)
    {
        const Ref<GameEvent> event = ScriptRuntime::New<GameEvent>();
        JsonSerializable::Deserialize(event.Get(), Json::Read(R"({"id":1,"content":)" + content + "}"), 1);
        captain->events = ScriptRuntime::New<ScriptRuntime::List<Ref<GameEvent>>>();
        captain->events->Add(event);
    }
    Ref<EquipmentArchetype> target;
    Ref<OwnedCrew> crew;
};

TEST_F(CraftingChanceTest, TheWorkedExample)
{
    const Ref<Jackpot> jackpot = target->recipe->jackpot;
    EXPECT_FLOAT_EQ(jackpot->CalcSkillValue(crew), 350.0f);
    // Without the trait: the sigmoid alone, 1 / (1 + e^1.2).
    crew->traits->Clear();
    EXPECT_NEAR(CraftingChance::CalculateSuccessChance(target, crew, nullptr), 0.2315f, 1e-4);
    crew->traits->Add(String("pilot"));
    const float chance = CraftingChance::CalculateSuccessChance(target, crew, nullptr);
    EXPECT_NEAR(chance, 0.3315f, 1e-4);
    EXPECT_EQ(CraftingChance::ShownPercent(chance), 33);
    Event(R"({"content_type":"GatherKind","craft_bonus":0.05})");
    EXPECT_FLOAT_EQ(CraftingChance::GetEventCraftBonus(), 0.05f);
    EXPECT_EQ(CraftingChance::ShownPercent(chance), 38);
    // Single precision, as the server computes it.
    const Ref<SigmoidFunction> curve = ConfigFromServer::get_Instance()->craft->successCurve;
    EXPECT_EQ(curve->Evaluate(0.7f), 1.0f / (1.0f + std::exp(-4.0f * (0.7f - 1.0f))));
}

TEST_F(CraftingChanceTest, TheEdgesOfTheInputs)
{
    // A boost item with a crafting bonus for Research (stat 4).
    const Ref<Item> boost = ScriptRuntime::New<Item>();
    JsonSerializable::Deserialize(boost.Get(), Json::Read(R"({"crafting_bonuses":{"4":0.2}})"), 1);
    log->TakeAll(0);

    // No crew member: 0, and neither traits nor the boost add anything; the shown total is the
    // clamped event bonus.
    EXPECT_FLOAT_EQ(CraftingChance::CalculateSuccessChance(target, nullptr, boost), 0.0f);
    Event(R"({"content_type":"GatherKind","craft_bonus":1.7})");
    EXPECT_EQ(CraftingChance::ShownPercent(0.0f), 100);

    // Lacking every skill: the sigmoid is skipped, the traits and the boost alone.
    const Ref<OwnedCrew> cook = Crew("cook", {{Skill::Healing, 900}}, {"cook", "pilot"});
    EXPECT_FLOAT_EQ(target->recipe->jackpot->CalcSkillValue(cook), 0.0f);
    EXPECT_NEAR(CraftingChance::CalculateSuccessChance(target, cook, nullptr), 0.35f, 1e-6);
    const Ref<OwnedCrew> researcher = Crew("res", {{Skill::Research, 0}}, {});
    EXPECT_NEAR(CraftingChance::CalculateSuccessChance(target, researcher, boost), 0.2f, 1e-6) << "the boost's Research bonus";

    // An event multiplier of 1.5 on the crew member's symbol scales v before the sigmoid.
    Event(R"({"content_type":"GatherKind","crew_bonuses":{"ensign":1.5}})");
    EXPECT_FLOAT_EQ(Jackpot::GetBonusMultiplier(crew), 1.5f);
    EXPECT_FLOAT_EQ(Jackpot::GetBonusMultiplier(cook), 1.0f);
    EXPECT_FLOAT_EQ(target->recipe->jackpot->CalcSkillValue(crew), 525.0f);
    // v 525 → Evaluate(1.05) ≈ 0.55; plus the pilot trait.
    EXPECT_NEAR(CraftingChance::CalculateSuccessChance(target, crew, nullptr), 1.0f / (1.0f + std::exp(-0.2f)) + 0.1f, 1e-4);

    // The skill part is capped before the bonuses; the total at 1 only at the end.
    const Ref<OwnedCrew> master = Crew("ensign", {{Skill::Leadership, 5000}, {Skill::Research, 5000}}, {"cook", "pilot"});
    EXPECT_NEAR(CraftingChance::CalculateSuccessChance(target, master, nullptr), 0.95f, 1e-5) << "0.6 + 0.1 + 0.25";
    master->traits->Add(String("pilot"));
    EXPECT_NEAR(CraftingChance::CalculateSuccessChance(target, master, boost), 1.0f, 1e-6) << "0.6 + 0.35 + 0.2, clamped";

    // Without trait bonuses on the recipe, neither traits nor the boost count.
    target->recipe->jackpot->traitBonuses = nullptr;
    EXPECT_NEAR(CraftingChance::CalculateSuccessChance(target, master, boost), 0.6f, 1e-6);
    // An event that is no gather event is neutral.
    Event(R"({"content_type":"skirmish"})");
    EXPECT_FLOAT_EQ(CraftingChance::GetEventCraftBonus(), 0.0f);
    EXPECT_FLOAT_EQ(Jackpot::GetBonusMultiplier(crew), 1.0f);
}

TEST_F(CraftingChanceTest, AllSkillsAndTheSkillGroupsRoundTrip)
{
    const Ref<Jackpot> jackpot = ScriptRuntime::New<Jackpot>();
    JsonSerializable::Deserialize(jackpot.Get(), Json::Read(R"({"skills":["Leadership,Research","Research,Defense","Flying"]})"), 1);
    EXPECT_EQ(jackpot->GetAllSkills(), (std::vector<Skill>{Skill::Leadership, Skill::Research, Skill::Defense}));
    EXPECT_TRUE(log->Take(2, "Flying"));
    const Json::Value saved = JsonSerializable::Serialize(jackpot.Get());
    const Ref<Jackpot> copy = ScriptRuntime::New<Jackpot>();
    JsonSerializable::Deserialize(copy.Get(), saved, 1);
    EXPECT_EQ(copy->skillGroups.size(), 3u);
    EXPECT_EQ(copy->skillGroups[1][1].ToUTF8(), "Defense");
    EXPECT_EQ(JsonSerializable::Serialize(copy.Get()), saved);
    // A group whose names are all unknown counts 0 over its size; an empty text is no group.
    JsonSerializable::Deserialize(jackpot.Get(), Json::Read(R"({"skills":["", ",,", "Nothing"]})"), 1);
    EXPECT_EQ(jackpot->skillGroups.size(), 1u);
    EXPECT_FLOAT_EQ(jackpot->CalcSkillValue(crew), 0.0f);
}
}
}
