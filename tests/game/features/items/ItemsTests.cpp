// Items and archetypes: the item's sixteen fields and its load bookkeeping (registration, the
// inventory-count event and the schematic refresh, queued for the end of the response), the
// archetype's fields, equipment slots, the cool factor and crafting bonuses.
#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/items/CraftingChance.h"
#include "game/features/items/ItemSources.h"
#include "game/util/ImageRef.h"
#include "game/features/ships/ShipSchematics.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
class ItemsTest : public ItemsWorld
{
protected:
    void SetUp() override
    {
        ItemsWorld::SetUp();
        LoadServerConfig();
        captain->add_ItemCountChanged(ScriptRuntime::Delegate<void()>::From([this] {
            // Every object of the response is in place when the event runs.
            order.push_back("count:" + std::to_string(NetMsg::GetInstanceById<Item>(2) ? 2 : 1));
        }));
        // With a list in hand, every refresh of the ship list raises its event.
        const ScriptRuntime::Ref<ShipSchematicManager> schematics = ScriptRuntime::New<ShipSchematicManager>();
        ShipSchematicManager::set_instance(schematics);
        schematics->AcceptSchematics(ScriptRuntime::New<ShipSchematicsResponse>());
        ShipSchematicManager::add_BuildableShipsChanged(ScriptRuntime::Delegate<void()>::From([this] { order.push_back("ship list"); }));
    }
    std::vector<std::string> order;
};

constexpr char kFullItem[] =
    R"({"id":1,"symbol":"pulser_3","level":4,"rarity":3,"name":"Pulser","flavor":"Stuns.","imageUrl":{"file":"items/pulser"},)"
    R"("quantity":7,"type":"Equipment","archetype_id":55,"expires_in":null,"bonuses":{"1":10,"2":3,"3":9,"4":5,"99":1},)"
    R"("crafting_bonuses":{"4":0.1,"1":0.2,"77":0.5},"time_modifier":-30.5,"cr_modifier":12,"use_count":3})";

TEST_F(ItemsTest, AnItemLoadsItsSixteenFieldsAndRoundTrips)
{
    const Ref<Item> item = ScriptRuntime::New<Item>();
    EXPECT_EQ(item->rarity, -1);
    EXPECT_EQ(item->quantity, 1);
    Apply(std::string(R"({"action":"create","item":)") + kFullItem + "}");
    const Ref<Item> loaded = NetMsg::GetInstanceById<Item>(1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->symbol.ToUTF8(), "pulser_3");
    EXPECT_EQ(loaded->level, 4);
    EXPECT_EQ(loaded->rarity, 3);
    EXPECT_EQ(loaded->get_Name().ToUTF8(), "Pulser");
    EXPECT_EQ(loaded->flavor.ToUTF8(), "Stuns.");
    ASSERT_TRUE(loaded->image);
    EXPECT_EQ(loaded->image->path.ToUTF8(), "items/pulser");
    EXPECT_EQ(loaded->get_Quantity(), 7);
    EXPECT_EQ(loaded->get_Type(), ItemType::Equipment);
    EXPECT_EQ(loaded->get_ArchetypeId(), 55);
    EXPECT_TRUE(loaded->get_Available());
    ASSERT_TRUE(loaded->bonuses);
    ASSERT_EQ(loaded->bonuses->size(), 2u) << "stat 99 is not in the table";
    EXPECT_EQ((*loaded->bonuses)[0].skill, Skill::Leadership);
    EXPECT_EQ((*loaded->bonuses)[0].core, 10);
    EXPECT_EQ((*loaded->bonuses)[0].min, 3);
    EXPECT_EQ((*loaded->bonuses)[0].max, 9);
    EXPECT_EQ((*loaded->bonuses)[1].skill, Skill::Research);
    ASSERT_TRUE(loaded->craftingBonuses);
    ASSERT_EQ(loaded->craftingBonuses->size(), 2u) << "stat 77 is dropped";
    EXPECT_EQ((*loaded->craftingBonuses)[0].first, Skill::Research);
    EXPECT_FLOAT_EQ(loaded->timeBonus, -30.5f);
    EXPECT_EQ(loaded->challengeModifier, 12);
    EXPECT_EQ(loaded->auxInt, 3);
    EXPECT_TRUE(loaded->CraftInputType());
    EXPECT_TRUE(loaded->HasSkillBonus());
    EXPECT_TRUE(loaded->HasSkillBonus(Skill::Research));
    EXPECT_FALSE(loaded->HasSkillBonus(Skill::Healing));
    EXPECT_EQ(loaded->get_CoolFactor(), 130 + 9 - 3);

    // Save, then load into a new object: every field again, and nothing new in the registry.
    const Json::Value saved = JsonSerializable::Serialize(loaded.Get());
    const size_t registered = NetMsg::GetObjectInstancesOfType(String(Protocol::ObjectType::kItem)).Count();
    const Ref<Item> copy = ScriptRuntime::New<Item>();
    JsonSerializable::Deserialize(copy.Get(), saved, 1);
    EXPECT_EQ(NetMsg::GetObjectInstancesOfType(String(Protocol::ObjectType::kItem)).Count(), registered);
    EXPECT_EQ(JsonSerializable::Serialize(copy.Get()), saved);
    EXPECT_EQ(copy->bonuses->size(), 2u);
    EXPECT_EQ(copy->get_ArchetypeId(), 55);
    EXPECT_FLOAT_EQ(copy->timeBonus, -30.5f);
    log->TakeAll(0); // the copy's queued events outside a response
}

TEST_F(ItemsTest, LoadingQueuesItsEventsForTheEndOfTheResponse)
{
    // Two new items in one response, the second a schematic: the count event runs once per
    // item after both exist, then the schematic refresh.
    Apply(R"({"action":"create","item":{"id":1,"archetype_id":5,"type":"ShipSchematic"}})");
    EXPECT_EQ(order, (std::vector<std::string>{"count:1", "ship list"}));
    order.clear();
    Apply(R"([{"action":"create","item":{"id":2,"archetype_id":6,"type":"Component"}},)"
          R"({"action":"update","item":{"id":1,"quantity":3}}])");
    EXPECT_EQ(order, (std::vector<std::string>{"count:2", "count:2", "ship list"}));

    // An existing item without the quantity key queues nothing; with it, the count event.
    order.clear();
    Apply(R"({"action":"update","item":{"id":1,"name":"renamed"}})");
    EXPECT_TRUE(order.empty());
    Apply(R"({"action":"update","item":{"id":2,"quantity":9}})");
    EXPECT_EQ(order, std::vector<std::string>{"count:2"});

    // A delete zeroes the stack and queues the count event.
    order.clear();
    const Ref<Item> two = NetMsg::GetInstanceById<Item>(2);
    Apply(R"({"action":"delete","item":{"id":2}})");
    EXPECT_EQ(two->get_Quantity(), 0);
    EXPECT_EQ(order, std::vector<std::string>{"count:1"});
    EXPECT_FALSE(NetMsg::GetInstanceById<Item>(2));
}

TEST_F(ItemsTest, TheArchetypeLoadsItsElevenFields)
{
    const Ref<EquipmentArchetype> archetype = ScriptRuntime::New<EquipmentArchetype>();
    JsonSerializable::Deserialize(archetype.Get(),
                                  Json::Read(R"({"id":9,"symbol":"tric","type":"Component","name":"Sensorkit","short_name":"Tri",)"
                                             R"("imageUrl":{"file":"t"},"flavor":"Scans.","rarity":2,"bonuses":{"5":4},)"
                                             R"("item_sources":[{"type":1,"id":3,"chance_grade":2.5},{"type":4,"id":1}],)"
                                             R"("recipe":{"demands":[{"archetype_id":4,"count":2}],"jackpot":{"trait_bonuses":{"pilot":0.1}}}})"),
                                  1);
    EXPECT_EQ(archetype->id, 9);
    EXPECT_EQ(archetype->symbol.ToUTF8(), "tric");
    EXPECT_FALSE(archetype->IncompleteSerialization());
    EXPECT_EQ(archetype->type, ItemType::Component);
    EXPECT_EQ(archetype->name.ToUTF8(), "Sensorkit");
    EXPECT_EQ(archetype->shortName.ToUTF8(), "Tri");
    EXPECT_EQ(archetype->flavor.ToUTF8(), "Scans.");
    EXPECT_EQ(archetype->rarity, 2);
    ASSERT_TRUE(archetype->bonuses);
    EXPECT_EQ((*archetype->bonuses)[0].skill, Skill::Defense);
    ASSERT_TRUE(archetype->sources);
    ASSERT_EQ(archetype->sources->Count(), 1) << "kind 4 makes no source";
    EXPECT_TRUE(dynamic_cast<TokenSource*>((*archetype->sources)[0].Get()));
    ASSERT_TRUE(archetype->recipe);
    EXPECT_EQ((*archetype->recipe->demands)[0]->count, 2);
    EXPECT_TRUE(archetype->HasRecipeTraitBonuses());
    EXPECT_TRUE(archetype->get_CraftCost() == nullptr) << "no cost table";
    LoadServerConfig(R"("costs_type3":[{"amount":5},{"amount":6},{"amount":7}])");
    ASSERT_TRUE(archetype->get_CraftCost());
    EXPECT_EQ(archetype->get_CraftCost()->amount, 7);
    archetype->rarity = 3;
    EXPECT_TRUE(archetype->get_CraftCost() == nullptr) << "beyond the table: no cost, no raise";
    archetype->rarity = 2;
    SetLanguageText("stat_defense", "Defense");
    EXPECT_EQ(archetype->BuildDescription().ToUTF8(), "+4 Defense");
    ClearLanguageTexts();

    const Ref<EquipmentArchetype> copy = ScriptRuntime::New<EquipmentArchetype>();
    JsonSerializable::Deserialize(copy.Get(), JsonSerializable::Serialize(archetype.Get()), 1);
    EXPECT_EQ(JsonSerializable::Serialize(copy.Get()), JsonSerializable::Serialize(archetype.Get()));
    archetype->symbol = String();
    EXPECT_TRUE(archetype->IncompleteSerialization());
}

TEST_F(ItemsTest, EquipmentSlotsAnswerLevelsAndStates)
{
    const Ref<EquipmentSlot> slot = ScriptRuntime::New<EquipmentSlot>();
    slot->archetypeId = 7;
    slot->level = 12;
    EXPECT_EQ(slot->CanEquipLevel(7, 10), 12);
    slot->level = 10;
    EXPECT_EQ(slot->CanEquipLevel(7, 10), 0);
    EXPECT_EQ(slot->CanEquipLevel(8, 10), -1);
    std::unordered_set<int32_t> useful = {7, 8};
    slot->RemoveUsefulEquipment(useful);
    EXPECT_EQ(useful, std::unordered_set<int32_t>{8});

    // 7 = 2 × 3: held → 1 even with a recipe; craftable → 2; neither → 3.
    LoadServerConfig(RecipeTreeJson({{7, {{3, 2}}}}));
    HoldOnly({{7, 1}});
    EXPECT_EQ(slot->EquipState(), 1);
    HoldOnly({{3, 2}});
    EXPECT_EQ(slot->EquipState(), 2);
    std::unordered_set<int32_t> visited;
    EXPECT_TRUE(slot->CanFillViaCraft(ConfigFromServer::get_RecipeTree(), visited));
    EXPECT_EQ(visited, (std::unordered_set<int32_t>{7, 3}));
    HoldOnly({{3, 1}});
    EXPECT_EQ(slot->EquipState(), 3);
    EXPECT_EQ(Item::InventoryCount(3), 1);
    EXPECT_EQ(Item::InventoryCount(4), 0);
}

TEST_F(ItemsTest, TheCoolFactorTable)
{
    const String none;
    struct Case
    {
        const char* symbol;
        int32_t t, k, r, expected;
    };
    const Case cases[] = {
        {"", 2, 2, 5, 134},     {"", 11, 0, 0, 19},    {"", 2, 2, 4, 135},    {"", 2, 2, 1, 208},    {"", 2, 2, -1, 210},
        {"", 1, 0, 3, 96},      {"", 1, 0, 5, 64},     {"", 1, 0, 1, 178},    {"", 2, 4, 5, 154},    {"", 2, 10, 1, 228},
        {"", 2, 6, 1, 258},     {"", 2, 7, 4, 165},    {"", 2, 3, 5, 1004},   {"credits", 3, 0, 0, 269}, {"VELTRIUM", 3, 0, 0, 49},
        {"merits", 3, 0, 0, 129}, {"honor", 3, 0, 0, 89}, {"energy", 3, 0, 0, 1009}, {"", 4, 0, 0, 279}, {"", 6, 0, 0, 29},
        {"", 8, 0, 4, 75},      {"", 9, 0, 1, 248},    {"", 10, 0, 0, 219},   {"", 10, 0, 4, 35},    {"", 12, 0, 1, 1008},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Coolness::CalculateCoolFactor(String(c.symbol), c.t, c.k, c.r), c.expected) << c.symbol << " " << c.t << "," << c.k << "," << c.r;
    EXPECT_EQ(Coolness::CalculateCoolFactor(none, 3, 0, 0), 1009) << "a null symbol names no currency";
}

TEST_F(ItemsTest, TheCraftingBonusIsTheFirstQualifyingEntry)
{
    const Ref<Item> item = ScriptRuntime::New<Item>();
    JsonSerializable::Deserialize(item.Get(), Json::Read(R"({"crafting_bonuses":{"5":0.3,"4":0.1,"1":0.2}})"), 1);
    log->TakeAll(0);
    const Ref<OwnedCrew> crew = MakeCrew("c", {{Skill::Research, 100}, {Skill::Leadership, 100}});
    EXPECT_FLOAT_EQ(item->GetCraftingBonus(nullptr, {Skill::Research}), 0.0f);
    EXPECT_FLOAT_EQ(item->GetCraftingBonus(crew, {Skill::Leadership, Skill::Research}), 0.1f) << "Research comes first";
    EXPECT_FLOAT_EQ(item->GetCraftingBonus(crew, {Skill::Defense, Skill::Leadership}), 0.2f) << "the crew lacks Defense";
    EXPECT_FLOAT_EQ(item->GetCraftingBonus(crew, {Skill::Healing}), 0.0f);
    EXPECT_FLOAT_EQ(ScriptRuntime::New<Item>()->GetCraftingBonus(crew, {Skill::Research}), 0.0f) << "no bonuses";
}
}
}
