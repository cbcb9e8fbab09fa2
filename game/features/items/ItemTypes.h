#pragma once
// What other subsystems read of items: the item type enumeration, the item archetypes, the skill
// bonuses items carry, the recipe tree and the sigmoid function of crafting chances.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/items/RecipeTree.h"

#include <optional>
#include <utility>
#include <vector>

namespace Game
{
class Cost;
class CraftRecipe;
class ImageRef;
class ItemSource;

// The numbers are fixed: the cool factor and the crafting cost tables test them by number. Values
// without an enumerator here (0, 1, 5, 9, 12 and on) carry no behaviour of their own.
enum class ItemType : int32_t
{
    None = 0,
    Schematic = 1,
    Equipment = 2,
    Component = 3,
    Boost = 4,
    Booster = 5,
    ShuttleToken = 6,
    ExperienceTraining = 7,
    ShipSchematic = 8,
    FusionItem = 10,
    StarbaseBuff = 11,
    // The earlier names of 4 and 10.
    Consumable = Boost,
    FuseItem = FusionItem,
};

template <>
struct EnumNames<ItemType>
{
    static constexpr std::pair<const char*, ItemType> kValues[] = {
        {"None", ItemType::None},
        {"Schematic", ItemType::Schematic},
        {"Equipment", ItemType::Equipment},
        {"Component", ItemType::Component},
        {"Boost", ItemType::Boost},
        {"Consumable", ItemType::Consumable},
        {"Booster", ItemType::Booster},
        {"ShuttleToken", ItemType::ShuttleToken},
        {"ExperienceTraining", ItemType::ExperienceTraining},
        {"ShipSchematic", ItemType::ShipSchematic},
        {"FusionItem", ItemType::FusionItem},
        {"StarbaseBuff", ItemType::StarbaseBuff},
    };
};

// One skill's bonus (core, range minimum, range maximum), a value.
struct SkillBonus
{
    Skill skill = Skill::None;
    int32_t core = 0;
    int32_t min = 0;
    int32_t max = 0;
};
// Skill bonuses in the order they were first met; absent (nullopt) until the stream carries them.
using SkillBonuses = std::optional<std::vector<SkillBonus>>;
using CraftingBonuses = std::optional<std::vector<std::pair<Skill, float>>>;

namespace ItemBonuses
{
// Stat id text to amount, through the server configuration's stat table: each id names a skill
// and the part (1 core, 2 minimum, 3 maximum) its amount adds to; ids missing from the table, and
// keys that are no decimal number, are dropped.
std::vector<SkillBonus> FromIds(const ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>>& ids);
// Stat id text to fraction: the skill of each known stat id; a later entry of a skill overwrites.
std::vector<std::pair<Skill, float>> CraftingFromIds(const ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, float>>& ids);
bool Contains(const SkillBonuses& bonuses, Skill skill);
bool Contains(const CraftingBonuses& bonuses, Skill skill);
// The raw dictionary under the key; the converted bonuses replace `out` only when the key was read.
bool Serialize(IStreamSerializer& stream, std::string_view key,
               ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>>& raw, SkillBonuses& out);
bool Serialize(IStreamSerializer& stream, std::string_view key,
               ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, float>>& raw, CraftingBonuses& out);
}

// What an item kind is: one per archetype, every item kind has one.
class EquipmentArchetype final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(EquipmentArchetype, ScriptingObject)
public:
    int32_t id;
    ScriptRuntime::String symbol; // null: loaded incompletely, fetched again
    ItemType type;
    ScriptRuntime::String name;
    ScriptRuntime::String shortName;
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::String flavor;
    int32_t rarity;
    SkillBonuses bonuses;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ItemSource>>> sources;
    ScriptRuntime::Ref<Game::CraftRecipe> recipe; // none for an archetype that is not crafted

    void Serialize(IStreamSerializer& stream) override;
    bool IncompleteSerialization() const { return symbol.IsNull(); }
    // The configuration's recipe tree has a recipe for the archetype.
    bool IsCraftable() const;
    // Directly from held items, or with the missing ingredients crafted first.
    bool CanCraft(bool direct) const;
    // The configuration's crafting cost; none for kinds other than 2 and 3.
    ScriptRuntime::Ref<Cost> get_CraftCost() const;
    ScriptRuntime::Ref<ArchetypeRecipe> CraftRecipe() const;
    // The recipe has a jackpot with at least one trait bonus.
    bool HasRecipeTraitBonuses() const;
    // "<value> <stat name>" per bonus with a stat entry, joined by the separator.
    ScriptRuntime::String BuildDescription() const;

private:
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>> m_BonusIds; // as sent, for saving
};

// 1 / (1 + e^(−slope (x − midpoint))), in single precision.
class SigmoidFunction final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(SigmoidFunction, ScriptingObject)
public:
    float slope;
    float midpoint;

    float Evaluate(float x) const;
    void Serialize(IStreamSerializer& stream) override;
};

// The sort weight of items and rewards: smaller sorts first (more valuable).
class Coolness
{
public:
    // rewardType is the reward kind (items use 2), itemType the item kind; a currency is named by
    // the symbol.
    static int32_t CalculateCoolFactor(const ScriptRuntime::String& symbol, int32_t rewardType, int32_t itemType, int32_t rarity);
};

void RegisterItemTypeClasses(ScriptRuntime::ImageBuilder& image);
}
