#include "game/features/items/RecipeTree.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/items/ItemLog.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <limits>

namespace Game
{
namespace Member = Protocol::Items;
using ScriptRuntime::Ref;

namespace
{
constexpr int64_t kMaxAmount = std::numeric_limits<int32_t>::max();
int64_t Clamped(int64_t value) { return std::clamp<int64_t>(value, 0, kMaxAmount); }
}

Ref<RecipeDemand> RecipeDemand::Make(int32_t archetypeId, int32_t count)
{
    Ref<RecipeDemand> demand = ScriptRuntime::New<RecipeDemand>();
    demand->archetypeId = archetypeId;
    demand->count = count;
    return demand;
}

void RecipeDemand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kArchetypeId, archetypeId);
    stream.Serialize(Member::kCount, count);
    if (stream.isLoading() && count < 0)
    {
        ItemLog::Warning("Recipe demand of archetype " + std::to_string(archetypeId) + " has a negative count " +
                         std::to_string(count) + "; counted as 0");
        count = 0;
    }
}

void ArchetypeRecipe::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.SerializeArray(Member::kDemands, demands);
}

void RecipeTree::Serialize(IStreamSerializer& stream)
{
    if (stream.SerializeArray(Member::kRecipes, recipes) && stream.isLoading())
        ReverseTree();
    stream.Serialize(Member::kVersion, version);
}

void RecipeTree::ReverseTree()
{
    m_OutputsByInput.clear();
    if (!recipes)
        return;
    const auto byId = [](const Ref<ArchetypeRecipe>& a, const Ref<ArchetypeRecipe>& b) {
        return (a ? a->id : std::numeric_limits<int32_t>::min()) < (b ? b->id : std::numeric_limits<int32_t>::min());
    };
    std::vector<Ref<ArchetypeRecipe>> sorted(recipes->begin(), recipes->end());
    if (!std::is_sorted(sorted.begin(), sorted.end(), byId))
    {
        ItemLog::Warning("Recipe tree " + version.ToUTF8() + " is not sorted by archetype id; sorted on load");
        std::stable_sort(sorted.begin(), sorted.end(), byId);
        for (size_t i = 0; i < sorted.size(); ++i)
            (*recipes)[int32_t(i)] = sorted[i];
    }
    for (const Ref<ArchetypeRecipe>& recipe : sorted)
        for (int32_t i = 0; recipe && recipe->demands && i < int32_t(recipe->demands->GetLength()); ++i)
            if (const Ref<RecipeDemand>& demand = (*recipe->demands)[i])
                m_OutputsByInput[demand->archetypeId].emplace_back(recipe->id, demand->count);
}

Ref<ArchetypeRecipe> RecipeTree::FindArchetypeRecipe(int32_t id) const
{
    if (!recipes)
        return nullptr;
    int32_t low = 0;
    int32_t high = int32_t(recipes->GetLength()) - 1;
    while (low <= high)
    {
        const int32_t middle = low + (high - low) / 2;
        const Ref<ArchetypeRecipe>& recipe = (*recipes)[middle];
        const int32_t at = recipe ? recipe->id : std::numeric_limits<int32_t>::min();
        if (at == id && recipe)
            return recipe;
        if (at < id)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

std::vector<int32_t> RecipeTree::FindOutputs(int32_t inputId) const
{
    std::vector<int32_t> outputs;
    if (const auto found = m_OutputsByInput.find(inputId); found != m_OutputsByInput.end())
        for (const auto& [output, count] : found->second)
            outputs.push_back(output);
    return outputs;
}

int64_t RecipeTree::Reserved(int32_t archetypeId) const
{
    const auto found = m_Reserved.find(archetypeId);
    return found == m_Reserved.end() ? 0 : found->second;
}

int64_t RecipeTree::Held(int32_t archetypeId) const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->GetItemCount(archetypeId) : 0;
}

void RecipeTree::BeginQuestion()
{
    m_Reserved.clear();
    m_Path.clear();
    m_Steps = 0;
}

bool RecipeTree::Enter(int32_t id)
{
    if (++m_Steps > kMaxSearchSteps)
    {
        if (m_Steps == kMaxSearchSteps + 1)
            ItemLog::Warning("Recipe tree " + version.ToUTF8() + ": search stopped after " + std::to_string(kMaxSearchSteps) +
                             " steps at archetype " + std::to_string(id));
        return false;
    }
    if (m_Path.insert(id).second)
        return true;
    const std::string current = version.ToUTF8();
    if (!m_CycleLogged || m_CycleLoggedVersion != current)
    {
        m_CycleLogged = true;
        m_CycleLoggedVersion = current;
        ItemLog::Error("Recipe tree " + current + " has a cycle through archetype " + std::to_string(id) + "; it cannot be crafted");
    }
    return false;
}

bool RecipeTree::CanCraftDirectly(int32_t id)
{
    const Ref<ArchetypeRecipe> recipe = FindArchetypeRecipe(id);
    if (!recipe)
        return false;
    BeginQuestion();
    for (int32_t i = 0; recipe->demands && i < int32_t(recipe->demands->GetLength()); ++i)
    {
        const Ref<RecipeDemand>& demand = (*recipe->demands)[i];
        if (!demand)
            continue;
        const int64_t reserved = Reserved(demand->archetypeId);
        if (Held(demand->archetypeId) - reserved < demand->count)
            return false;
        m_Reserved[demand->archetypeId] = reserved + demand->count;
    }
    return true;
}

bool RecipeTree::CanCraftIndirectly(int32_t id, Visited* visited, int32_t multiplier, Needs* needs)
{
    if (visited)
        visited->insert(id);
    const Ref<ArchetypeRecipe> recipe = FindArchetypeRecipe(id);
    if (!recipe)
        return false;
    BeginQuestion();
    if (needs)
        (*needs)[id] = 1;
    if (!Enter(id))
        return false;
    return CanCraftIndirectlyInternal(*recipe, visited, Clamped(multiplier), needs);
}

bool RecipeTree::CanCraftIndirectlyInternal(const ArchetypeRecipe& recipe, Visited* visited, int64_t multiplier, Needs* needs)
{
    for (int32_t i = 0; recipe.demands && i < int32_t(recipe.demands->GetLength()); ++i)
    {
        const Ref<RecipeDemand>& demand = (*recipe.demands)[i];
        if (!demand)
            continue;
        const int32_t archetype = demand->archetypeId;
        if (visited)
            visited->insert(archetype);
        const int64_t need = Clamped(int64_t(demand->count) * multiplier);
        const int64_t reserved = Reserved(archetype);
        const int64_t available = Held(archetype) - reserved;
        if (available >= need)
        {
            m_Reserved[archetype] = reserved + need;
            continue;
        }
        const int64_t shortfall = need - std::max<int64_t>(available, 0);
        const Ref<ArchetypeRecipe> sub = FindArchetypeRecipe(archetype);
        if (!sub || !Enter(archetype))
            return false;
        const bool craftable = CanCraftIndirectlyInternal(*sub, visited, Clamped(shortfall), needs);
        Leave(archetype);
        if (!craftable)
            return false;
        if (needs)
            (*needs)[archetype] = int32_t(Clamped(int64_t((*needs)[archetype]) + shortfall));
    }
    return true;
}

bool RecipeTree::CanUse(int32_t inputId, int32_t targetId)
{
    const Ref<ArchetypeRecipe> recipe = FindArchetypeRecipe(targetId);
    if (!recipe)
        return false;
    BeginQuestion();
    if (!Enter(targetId))
        return false;
    return CanUseInternal(*recipe, inputId);
}

bool RecipeTree::CanUseInternal(const ArchetypeRecipe& recipe, int32_t inputId)
{
    for (int32_t i = 0; recipe.demands && i < int32_t(recipe.demands->GetLength()); ++i)
    {
        const Ref<RecipeDemand>& demand = (*recipe.demands)[i];
        if (!demand)
            continue;
        const int32_t archetype = demand->archetypeId;
        const int64_t reserved = Reserved(archetype);
        if (Held(archetype) - reserved >= demand->count)
        {
            m_Reserved[archetype] = reserved + demand->count;
            continue;
        }
        if (archetype == inputId)
            return true;
        const Ref<ArchetypeRecipe> sub = FindArchetypeRecipe(archetype);
        if (sub && Enter(archetype))
        {
            const bool used = CanUseInternal(*sub, inputId);
            Leave(archetype);
            if (used)
                return true;
        }
    }
    return false;
}
}
