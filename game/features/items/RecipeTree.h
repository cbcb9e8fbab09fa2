#pragma once
// The recipe tree of the server configuration: for every craftable archetype the ingredients its
// craft consumes, and the questions the screens ask of it against the captain's inventory.
//
// The questions share the tree's reservation table: they are not re-entrant and run on the main
// thread only (a question must not start another top-level question before it returns).

#include "game/core/serialize/StreamSerializer.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Game
{
// An ingredient: archetype and count. In the reverse map the archetype is the recipe's output and
// the count what it consumes of the input.
class RecipeDemand final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(RecipeDemand, ScriptingObject)
public:
    int32_t archetypeId;
    int32_t count;

    static ScriptRuntime::Ref<RecipeDemand> Make(int32_t archetypeId, int32_t count);
    void Serialize(IStreamSerializer& stream) override;
};

class ArchetypeRecipe final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ArchetypeRecipe, ScriptingObject)
public:
    int32_t id; // the archetype crafted
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<RecipeDemand>>> demands;

    int32_t CompareTo(const ArchetypeRecipe& other) const { return id < other.id ? -1 : id > other.id ? 1 : 0; }
    void Serialize(IStreamSerializer& stream) override;
};

class RecipeTree final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(RecipeTree, ScriptingObject)
public:
    using Needs = std::unordered_map<int32_t, int32_t>;
    using Visited = std::unordered_set<int32_t>;

    // Ascending by id (a load that breaks the order is logged and sorted).
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ArchetypeRecipe>>> recipes;
    ScriptRuntime::String version; // sent with every craft request

    void Serialize(IStreamSerializer& stream) override;
    // Rebuilds the map from an ingredient to the recipes that consume it.
    void ReverseTree();

    ScriptRuntime::Ref<ArchetypeRecipe> FindArchetypeRecipe(int32_t id) const;
    bool IsCraftable(int32_t id) const { return FindArchetypeRecipe(id) != nullptr; }
    // The outputs of the recipes that consume the ingredient, in recipe order; empty when none
    // does (the caller's "none").
    std::vector<int32_t> FindOutputs(int32_t inputId) const;
    bool HasOutputs(int32_t inputId) const { return m_OutputsByInput.count(inputId) != 0; }

    // From held items alone (an ingredient listed twice counts twice).
    bool CanCraftDirectly(int32_t id);
    // With every missing ingredient crafted first, recursively: `visited` collects every archetype
    // touched, `needs` every archetype to craft with how many (the target counts one). A recipe
    // that needs itself, through any path, answers false there and is logged once per version.
    bool CanCraftIndirectly(int32_t id, Visited* visited = nullptr, int32_t multiplier = 1, Needs* needs = nullptr);
    // Whether the input is still missing somewhere in the target's recipe graph.
    bool CanUse(int32_t inputId, int32_t targetId);

    // Searches stop after this many demand steps in one question (answering false), so a hostile
    // tree cannot make one question run without end.
    static constexpr int32_t kMaxSearchSteps = 1 << 16;

private:
    bool CanCraftIndirectlyInternal(const ArchetypeRecipe& recipe, Visited* visited, int64_t multiplier, Needs* needs);
    bool CanUseInternal(const ArchetypeRecipe& recipe, int32_t inputId);
    int64_t Reserved(int32_t archetypeId) const;
    int64_t Held(int32_t archetypeId) const;
    // Enters a recipe on the current path; false (logged once per version) when it is already on it,
    // or when the step budget is spent.
    bool Enter(int32_t id);
    void Leave(int32_t id) { m_Path.erase(id); }
    void BeginQuestion();

    std::unordered_map<int32_t, std::vector<std::pair<int32_t, int32_t>>> m_OutputsByInput; // input → (output, count)
    std::unordered_map<int32_t, int64_t> m_Reserved;
    std::unordered_set<int32_t> m_Path;
    int32_t m_Steps = 0;
    std::string m_CycleLoggedVersion;
    bool m_CycleLogged = false;
};
}
