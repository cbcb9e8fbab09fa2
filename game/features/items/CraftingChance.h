#pragma once
// Crafting recipes with a jackpot: the extra reward a chosen crew member (the specialist) may win,
// and the chance of it, which the client computes as the server does.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/items/RecipeTree.h"

#include <vector>

namespace Game
{
class Item;
class Crew;
class Reward;
class EquipmentArchetype;

// The jackpot of one recipe (the missions' quest jackpot is another class).
class Jackpot final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Jackpot, ScriptingObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> rewards;
    // Groups of skill names that count together (each holds at least one name).
    std::vector<std::vector<ScriptRuntime::String>> skillGroups;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, float>> traitBonuses; // trait → added chance

    void Serialize(IStreamSerializer& stream) override;
    // The best group average of the crew member's (tired) skill values, times its event multiplier.
    float CalcSkillValue(const ScriptRuntime::Ref<Crew>& crew) const;
    // The current gather event's multiplier for the crew member's symbol; 1 without one.
    static float GetBonusMultiplier(const ScriptRuntime::Ref<Crew>& crew);
    // The distinct skills of all groups in the order first met; names that are no skill are skipped.
    std::vector<Skill> GetAllSkills() const;
};

class CraftRecipe final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(CraftRecipe, ScriptingObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<RecipeDemand>>> demands;
    ScriptRuntime::Ref<Jackpot> jackpot; // none on ordinary recipes

    bool get_RequiresCrew() const { return jackpot != nullptr; }
    void Serialize(IStreamSerializer& stream) override;
};

namespace CraftingChance
{
// The current gather event's crafting bonus; 0 without one.
float GetEventCraftBonus();
// The specialist's chance on the target: the sigmoid of its skill value over the divisor, capped
// at the maximum, plus (when the recipe has trait bonuses and a crew member is chosen) the bonuses
// of the traits it has and the boost item's crafting bonus; clamped to [0, 1] at the end.
float CalculateSuccessChance(const ScriptRuntime::Ref<EquipmentArchetype>& target, const ScriptRuntime::Ref<Crew>& crew,
                             const ScriptRuntime::Ref<Item>& boost);
// The whole percentage shown: clamp01(specialist chance + event bonus) × 100, truncated.
int32_t ShownPercent(float specialistChance);
}

void RegisterCraftingClasses(ScriptRuntime::ImageBuilder& image);
}
