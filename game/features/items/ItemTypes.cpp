#include "game/features/items/ItemTypes.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/CraftingChance.h"
#include "game/features/items/ItemSources.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <charconv>
#include <cmath>

namespace Game
{
namespace Member = Protocol::Items;
using ScriptRuntime::Dictionary;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
// The separator between two bonuses and the form of one ("+<value> <stat>").
constexpr char kBonusSeparator[] = ", ";

Ref<StatDescription> FindStat(int32_t statId)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    Ref<StatDescription> stat;
    if (config && config->stats && config->stats->descriptions)
        config->stats->descriptions->TryGetValue(statId, stat);
    return stat;
}

bool ParseStatId(const String& key, int32_t& id)
{
    const std::string text = key.ToUTF8();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}

// [SECTION] Skill bonuses
std::vector<SkillBonus> ItemBonuses::FromIds(const Ref<Dictionary<String, int32_t>>& ids)
{
    std::vector<SkillBonus> bonuses;
    for (const auto& [skill, value] : SkillValue::FromIds(ids))
        if (value)
            bonuses.push_back(SkillBonus{skill, value->core, value->min, value->max});
    return bonuses;
}

std::vector<std::pair<Skill, float>> ItemBonuses::CraftingFromIds(const Ref<Dictionary<String, float>>& ids)
{
    std::vector<std::pair<Skill, float>> bonuses;
    if (!ids)
        return bonuses;
    for (const auto& entry : *ids)
    {
        int32_t statId = 0;
        const Ref<StatDescription> stat = ParseStatId(entry.key, statId) ? FindStat(statId) : nullptr;
        if (!stat)
            continue;
        const auto same = std::find_if(bonuses.begin(), bonuses.end(), [&](const auto& bonus) { return bonus.first == stat->skill; });
        if (same != bonuses.end())
            same->second = entry.value;
        else
            bonuses.emplace_back(stat->skill, entry.value);
    }
    return bonuses;
}

bool ItemBonuses::Contains(const SkillBonuses& bonuses, Skill skill)
{
    return bonuses && std::any_of(bonuses->begin(), bonuses->end(), [&](const SkillBonus& bonus) { return bonus.skill == skill; });
}

bool ItemBonuses::Contains(const CraftingBonuses& bonuses, Skill skill)
{
    return bonuses && std::any_of(bonuses->begin(), bonuses->end(), [&](const auto& bonus) { return bonus.first == skill; });
}

bool ItemBonuses::Serialize(IStreamSerializer& stream, std::string_view key, Ref<Dictionary<String, int32_t>>& raw, SkillBonuses& out)
{
    if (!stream.SerializeDictionary(key, raw))
        return false;
    if (stream.isLoading())
        out = FromIds(raw);
    return true;
}

bool ItemBonuses::Serialize(IStreamSerializer& stream, std::string_view key, Ref<Dictionary<String, float>>& raw, CraftingBonuses& out)
{
    if (!stream.SerializeDictionary(key, raw))
        return false;
    if (stream.isLoading())
        out = CraftingFromIds(raw);
    return true;
}

// [SECTION] Archetypes
void EquipmentArchetype::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Member::kSymbol, symbol);
    ISerializableExtension::SerializeEnum(stream, Member::kType, type);
    stream.Serialize(Member::kName, name);
    stream.Serialize(Member::kShortName, shortName);
    stream.Serialize(Member::kImage, image);
    stream.Serialize(Member::kFlavor, flavor);
    stream.Serialize(Member::kRarity, rarity);
    ItemBonuses::Serialize(stream, Member::kBonuses, m_BonusIds, bonuses);
    stream.SerializePolymorphicList<ItemSource>(Member::kSources, sources, &ItemSource::Factory);
    stream.Serialize(Member::kRecipe, recipe);
}

bool EquipmentArchetype::IsCraftable() const
{
    const Ref<RecipeTree> tree = ConfigFromServer::get_RecipeTree();
    return tree && tree->IsCraftable(id);
}

bool EquipmentArchetype::CanCraft(bool direct) const
{
    const Ref<RecipeTree> tree = ConfigFromServer::get_RecipeTree();
    if (!tree)
        return false;
    return direct ? tree->CanCraftDirectly(id) : tree->CanCraftIndirectly(id);
}

Ref<Cost> EquipmentArchetype::get_CraftCost() const
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (!config || !config->craft)
        return nullptr;
    // A rarity the server's cost table does not reach has no cost (the table would raise).
    const Ref<ScriptRuntime::Array<Ref<Cost>>>& table = type == ItemType::Component ? config->craft->costsType3
                                                       : type == ItemType::Equipment ? config->craft->costsType2
                                                                                     : nullptr;
    if (!table || rarity < 0 || size_t(rarity) >= table->GetLength())
        return nullptr;
    return config->craft->CostToCraft(Ref<EquipmentArchetype>(const_cast<EquipmentArchetype*>(this)));
}

Ref<ArchetypeRecipe> EquipmentArchetype::CraftRecipe() const
{
    const Ref<RecipeTree> tree = ConfigFromServer::get_RecipeTree();
    return tree ? tree->FindArchetypeRecipe(id) : nullptr;
}

bool EquipmentArchetype::HasRecipeTraitBonuses() const
{
    return recipe && recipe->jackpot && recipe->jackpot->traitBonuses && recipe->jackpot->traitBonuses->Count() > 0;
}

String EquipmentArchetype::BuildDescription() const
{
    if (!bonuses)
        return String("");
    std::string text;
    for (const SkillBonus& bonus : *bonuses)
    {
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        if (!config || !config->stats || !config->stats->descriptions)
            break;
        Ref<StatDescription> stat;
        for (const auto& entry : *config->stats->descriptions)
            if (entry.value && entry.value->skill == bonus.skill)
            {
                stat = entry.value;
                break;
            }
        if (!stat)
            continue;
        if (!text.empty())
            text += kBonusSeparator;
        const String statName = LanguageManager::get_instance()->GetValue(stat->name);
        text += "+" + std::to_string(bonus.core) + " " + (statName.IsNull() ? std::string() : statName.ToUTF8());
    }
    return String(text);
}

// [SECTION] Sigmoid
float SigmoidFunction::Evaluate(float x) const { return 1.0f / (1.0f + std::exp(-slope * (x - midpoint))); }

void SigmoidFunction::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kSigmoidK, slope);
    stream.Serialize(Member::kSigmoidX0, midpoint);
}

// [SECTION] Coolness
int32_t Coolness::CalculateCoolFactor(const String& symbol, int32_t t, int32_t k, int32_t r)
{
    const bool r3to5 = r >= 3 && r <= 5;
    const bool r4or5 = r == 4 || r == 5;
    int32_t base = 1000;
    switch (t)
    {
    case 1: base = r == 3 ? 90 : r4or5 ? 60 : 170; break;
    case 2:
        if (k == 2)
            base = r3to5 ? 130 : 200;
        else if (k == 4 || k == 10)
            base = r4or5 ? 150 : 220;
        else if (k == 6)
            base = 250;
        else if (k == 7)
            base = r4or5 ? 160 : 230;
        break;
    case 3:
        switch (CurrencyUtils::FromString(symbol))
        {
        case Currency::Credits: base = 260; break;
        case Currency::Veltrium: base = 40; break;
        case Currency::Merits: base = 120; break;
        case Currency::Honor: base = 80; break;
        default: break;
        }
        break;
    case 4: base = 270; break;
    case 5: base = 280; break;
    case 6: base = 20; break;
    case 7: base = 50; break;
    case 8: base = r == 3 ? 100 : r4or5 ? 70 : 190; break;
    case 9: base = 240; break;
    case 10: base = r == 0 ? 210 : (r == 1 || r == 2) ? 110 : r == 3 ? 80 : r == 4 ? 30 : 210; break;
    case 11: base = 10; break;
    default: break;
    }
    // A rarity far outside 1..5 still gives an ordered number, never an overflow.
    return int32_t(std::clamp<int64_t>(int64_t(base) + 9 - r, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void RegisterItemTypeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RecipeDemand>("", "RecipeDemand").Field("archetypeId", &RecipeDemand::archetypeId).Field("count", &RecipeDemand::count);
    RegisterCraftingClasses(image);
    RegisterItemSourceClasses(image);
    image.Class<EquipmentArchetype>("", "EquipmentArchetype")
        .Field("id", &EquipmentArchetype::id)
        .Field("symbol", &EquipmentArchetype::symbol)
        .Field("name", &EquipmentArchetype::name)
        .Field("rarity", &EquipmentArchetype::rarity)
        .Field("recipe", &EquipmentArchetype::recipe);
    image.Class<ArchetypeRecipe>("", "ArchetypeRecipe").Field("id", &ArchetypeRecipe::id).Field("demands", &ArchetypeRecipe::demands);
    image.Class<RecipeTree>("", "RecipeTree").Field("recipes", &RecipeTree::recipes).Field("version", &RecipeTree::version);
    image.Class<SigmoidFunction>("", "SigmoidFunction")
        .Field("slope", &SigmoidFunction::slope)
        .Field("midpoint", &SigmoidFunction::midpoint);
}
}
