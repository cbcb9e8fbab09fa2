#include "game/features/items/CraftingChance.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/ItemLog.h"
#include "game/features/items/ItemsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace Member = Protocol::Items;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
// The current event's gather content, or none.
Ref<GatherEventContent> CurrentGatherContent()
{
    const Ref<Character> captain = Character::Captain();
    const Ref<GameEvent> event = captain ? captain->GetCurrentEvent() : nullptr;
    if (!event || !event->content)
        return nullptr;
    return Ref<GatherEventContent>(dynamic_cast<GatherEventContent*>(event->content.Get()));
}
}

void Jackpot::Serialize(IStreamSerializer& stream)
{
    stream.SerializeList(Member::kJackpotRewards, rewards);
    SkillValue::SerializeSkillsArrays(stream, skillGroups);
    stream.SerializeDictionary(Member::kTraitBonuses, traitBonuses);
}

float Jackpot::CalcSkillValue(const Ref<Crew>& crew) const
{
    if (!crew)
        return 0.0f;
    float value = 0.0f;
    for (const std::vector<String>& group : skillGroups)
    {
        if (group.empty())
            continue;
        float sum = 0.0f;
        for (const String& name : group)
            if (Skill skill = Skill::None; SkillUtil::TryParse(name, skill))
                sum += float(crew->GetSkillValue(skill, true));
        value = std::max(value, sum / float(group.size()));
    }
    const float multiplier = GetBonusMultiplier(crew);
    if (multiplier != 1.0f)
        value *= multiplier;
    return value;
}

float Jackpot::GetBonusMultiplier(const Ref<Crew>& crew)
{
    const Ref<GatherEventContent> content = CurrentGatherContent();
    if (!content || !content->crewBonuses || !crew || crew->symbol.IsNull())
        return 1.0f;
    float multiplier = 1.0f;
    return content->crewBonuses->TryGetValue(crew->symbol, multiplier) ? multiplier : 1.0f;
}

std::vector<Skill> Jackpot::GetAllSkills() const
{
    std::vector<Skill> skills;
    for (const std::vector<String>& group : skillGroups)
        for (const String& name : group)
        {
            Skill skill = Skill::None;
            if (!SkillUtil::TryParse(name, skill))
                ItemLog::Warning("Jackpot skill group names no skill: " + name.ToUTF8());
            else if (std::find(skills.begin(), skills.end(), skill) == skills.end())
                skills.push_back(skill);
        }
    return skills;
}

void CraftRecipe::Serialize(IStreamSerializer& stream)
{
    stream.SerializeArray(Member::kDemands, demands);
    stream.Serialize(Member::kJackpot, jackpot);
}

float CraftingChance::GetEventCraftBonus()
{
    const Ref<GatherEventContent> content = CurrentGatherContent();
    return content ? content->craftBonus : 0.0f;
}

float CraftingChance::CalculateSuccessChance(const Ref<EquipmentArchetype>& target, const Ref<Crew>& crew, const Ref<Item>& boost)
{
    const Ref<Jackpot> jackpot = target && target->recipe ? target->recipe->jackpot : nullptr;
    const float value = jackpot ? jackpot->CalcSkillValue(crew) : 0.0f;
    float chance = 0.0f;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const Ref<CraftConfig> craft = config ? config->craft : nullptr;
    if (value > 0.0f && craft && craft->successCurve)
        chance = std::min(craft->successCurve->Evaluate(value / float(craft->successScale)), craft->maxSuccessChance);
    if (crew && target && target->HasRecipeTraitBonuses())
    {
        for (const auto& [trait, bonus] : *jackpot->traitBonuses)
            if (crew->HasTrait(trait))
                chance += bonus;
        if (boost)
            chance += boost->GetCraftingBonus(crew, jackpot->GetAllSkills());
    }
    // NaN (a zero divisor with a zero value cannot reach here; a hostile curve can) counts as 0.
    return std::isnan(chance) ? 0.0f : std::clamp(chance, 0.0f, 1.0f);
}

int32_t CraftingChance::ShownPercent(float specialistChance)
{
    const float total = std::clamp(specialistChance + GetEventCraftBonus(), 0.0f, 1.0f);
    return std::isnan(total) ? 0 : int32_t(total * 100.0f);
}

void RegisterCraftingClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Jackpot>("", "Jackpot").Field("rewards", &Jackpot::rewards).Field("traitBonuses", &Jackpot::traitBonuses);
    image.Class<CraftRecipe>("", "CraftRecipe").Field("demands", &CraftRecipe::demands).Field("jackpot", &CraftRecipe::jackpot);
}
}
