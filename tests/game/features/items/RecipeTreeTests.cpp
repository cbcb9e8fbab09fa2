// The recipe tree's questions against the captain's inventory: direct and indirect craftability
// with their needs and visited sets, usefulness, the reverse map, and hostile trees (cycles,
// unsorted recipes, negative counts, long chains) that must answer and end.
#include "tests/game/features/items/ItemsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace GameTests
{
namespace
{
constexpr int32_t A = 10, B = 20, C = 30, D = 40, E = 50;

class RecipeTreeTest : public ItemsWorld
{
protected:
    Ref<RecipeTree> Tree(const std::vector<std::pair<int, std::vector<std::pair<int, int>>>>& recipes, const std::string& version = "v1")
    {
        LoadServerConfig(RecipeTreeJson(recipes, version));
        return ConfigFromServer::get_RecipeTree();
    }
};

TEST_F(RecipeTreeTest, TheEdgeListAnswersAsTheRulesSay)
{
    // A = 2 B + 1 C; B = 3 D (the second tree only).
    const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> onlyA = {{A, {{B, 2}, {C, 1}}}};
    const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> withB = {{A, {{B, 2}, {C, 1}}}, {B, {{D, 3}}}};
    struct Case
    {
        const char* name;
        bool bCraftable;
        std::vector<std::pair<int32_t, int32_t>> held;
        bool direct, indirect;
        std::map<int32_t, int32_t> needs; // checked when indirect holds
        std::set<int32_t> visited;
    };
    const Case cases[] = {
        {"2 B and 1 C held", false, {{B, 2}, {C, 1}}, true, true, {{A, 1}}, {A, B, C}},
        {"1 B held, no recipe for B", false, {{B, 1}, {C, 1}}, false, false, {}, {A, B}},
        {"1 B, 3 D held, B = 3 D", true, {{B, 1}, {C, 1}, {D, 3}}, false, true, {{A, 1}, {B, 1}}, {A, B, C, D}},
        {"1 B, 2 D held, no recipe for D", true, {{B, 1}, {C, 1}, {D, 2}}, false, false, {}, {A, B, D}},
    };
    for (const Case& c : cases)
    {
        const Ref<RecipeTree> tree = Tree(c.bCraftable ? withB : onlyA);
        HoldOnly(c.held);
        EXPECT_EQ(tree->CanCraftDirectly(A), c.direct) << c.name;
        RecipeTree::Visited visited;
        RecipeTree::Needs needs;
        EXPECT_EQ(tree->CanCraftIndirectly(A, &visited, 1, &needs), c.indirect) << c.name;
        EXPECT_EQ(std::set<int32_t>(visited.begin(), visited.end()), c.visited) << c.name;
        if (c.indirect)
        {
            const std::map<int32_t, int32_t> sortedNeeds(needs.begin(), needs.end());
            EXPECT_EQ(sortedNeeds, c.needs) << c.name;
        }
    }
}

TEST_F(RecipeTreeTest, AnIngredientListedTwiceCountsTwiceAndShortfallsMultiply)
{
    Ref<RecipeTree> tree = Tree({{A, {{B, 1}, {B, 1}}}});
    HoldOnly({{B, 1}});
    EXPECT_FALSE(tree->CanCraftDirectly(A));
    HoldOnly({{B, 2}});
    EXPECT_TRUE(tree->CanCraftDirectly(A));

    // A needs 2 B, B needs 2 D per unit; no B held: both B are crafted, from 4 D.
    tree = Tree({{A, {{B, 2}}}, {B, {{D, 2}}}});
    HoldOnly({{D, 4}});
    RecipeTree::Needs needs;
    EXPECT_TRUE(tree->CanCraftIndirectly(A, nullptr, 1, &needs));
    EXPECT_EQ(needs[B], 2);
    HoldOnly({{D, 3}});
    EXPECT_FALSE(tree->CanCraftIndirectly(A)) << "D needs 4";
}

TEST_F(RecipeTreeTest, CanUseFollowsOnlyWhatIsMissing)
{
    const Ref<RecipeTree> tree = Tree({{A, {{B, 2}, {C, 1}}}, {B, {{D, 3}}}});
    const struct
    {
        std::vector<std::pair<int32_t, int32_t>> held;
        bool useful;
    } cases[] = {
        {{{B, 1}, {D, 2}}, true},  // B is missing, and D inside B's recipe
        {{{B, 1}, {D, 3}}, false}, // D covers B's recipe
        {{{B, 2}}, false},         // B is covered: nothing below it is needed
    };
    for (const auto& c : cases)
    {
        HoldOnly(c.held);
        EXPECT_EQ(tree->CanUse(D, A), c.useful);
    }
    EXPECT_FALSE(tree->CanUse(D, E)) << "no recipe for the target";
}

TEST_F(RecipeTreeTest, LookupsAndTheReverseMap)
{
    const Ref<RecipeTree> tree = Tree({{A, {{C, 1}}}, {B, {{C, 2}, {D, 1}}}}, "tree-7");
    EXPECT_TRUE(tree->FindOutputs(E).empty()) << "used by no recipe";
    EXPECT_FALSE(tree->HasOutputs(E));
    EXPECT_EQ(tree->FindOutputs(C), (std::vector<int32_t>{A, B})) << "in recipe order";
    EXPECT_FALSE(tree->FindArchetypeRecipe(E));
    EXPECT_FALSE(tree->FindArchetypeRecipe(15));
    ASSERT_TRUE(tree->FindArchetypeRecipe(B));
    EXPECT_EQ(tree->FindArchetypeRecipe(B)->id, B);
    EXPECT_TRUE(tree->IsCraftable(A));
    EXPECT_EQ(tree->version.ToUTF8(), "tree-7");
}

TEST_F(RecipeTreeTest, ACycleAnswersFalseAndLogsOncePerVersion)
{
    // A needs B, B needs C, C needs A: nothing held, every search walks into the cycle.
    Ref<RecipeTree> tree = Tree({{A, {{B, 1}}}, {B, {{C, 1}}}, {C, {{A, 1}}}}, "cyclic-1");
    HoldOnly({});
    EXPECT_FALSE(tree->CanCraftIndirectly(A));
    EXPECT_FALSE(tree->CanCraftIndirectly(B));
    EXPECT_FALSE(tree->CanUse(D, A));
    EXPECT_EQ(log->TakeAll(0), 1) << "one line for the version";
    tree = Tree({{A, {{B, 1}}}, {B, {{A, 1}}}}, "cyclic-2");
    EXPECT_FALSE(tree->CanCraftIndirectly(A));
    EXPECT_TRUE(log->Take(0, "cyclic-2"));

    // A recipe needing itself, and a diamond (no cycle: D is reached twice on different paths).
    tree = Tree({{A, {{A, 1}}}}, "self");
    EXPECT_FALSE(tree->CanCraftIndirectly(A));
    EXPECT_TRUE(log->Take(0, "self"));
    tree = Tree({{A, {{B, 1}, {C, 1}}}, {B, {{D, 1}}}, {C, {{D, 1}}}}, "diamond");
    HoldOnly({{D, 2}});
    EXPECT_TRUE(tree->CanCraftIndirectly(A));
    log->ExpectNoUnexpectedErrors();
}

TEST_F(RecipeTreeTest, BadTreesAreMendedAtLoad)
{
    // Not sorted by id: logged and sorted, so the binary search finds every recipe.
    Ref<RecipeTree> tree = Tree({{C, {{E, 1}}}, {A, {{E, 1}}}, {B, {{E, 1}}}});
    EXPECT_TRUE(log->Take(2, "not sorted"));
    for (int32_t id : {A, B, C})
        EXPECT_TRUE(tree->IsCraftable(id)) << id;
    // A negative count is logged and counts as none.
    tree = Tree({{A, {{B, -5}}}});
    EXPECT_TRUE(log->Take(2, "negative count"));
    HoldOnly({});
    EXPECT_TRUE(tree->CanCraftDirectly(A));
    // A huge multiplier saturates instead of overflowing.
    tree = Tree({{A, {{B, 2000000000}}}, {B, {{C, 2000000000}}}});
    EXPECT_FALSE(tree->CanCraftIndirectly(A, nullptr, 2000000000));
    log->ExpectNoUnexpectedErrors();
}

TEST_F(RecipeTreeTest, ALongChainAndAWideGraphEndWithinTheBudget)
{
    // 3,000 recipes in a chain: each needs the next, the last is held.
    std::vector<std::pair<int, std::vector<std::pair<int, int>>>> chain;
    for (int id = 1; id <= 3000; ++id)
        chain.push_back({id, {{id + 1, 1}}});
    Ref<RecipeTree> tree = Tree(chain);
    HoldOnly({{3001, 1}});
    EXPECT_TRUE(tree->CanCraftIndirectly(1));
    // Forty layers of diamonds (2^40 paths): the budget stops the search with an answer.
    std::vector<std::pair<int, std::vector<std::pair<int, int>>>> layers;
    for (int layer = 0; layer < 40; ++layer)
        layers.push_back({layer * 2 + 1, {{layer * 2 + 3, 1}, {layer * 2 + 4, 1}}}),
            layers.push_back({layer * 2 + 2, {{layer * 2 + 3, 1}, {layer * 2 + 4, 1}}});
    tree = Tree(layers);
    HoldOnly({{81, 2000000000}, {82, 2000000000}});
    EXPECT_FALSE(tree->CanCraftIndirectly(1));
    EXPECT_TRUE(log->Take(2, "search stopped"));
    HoldOnly({});
    EXPECT_FALSE(tree->CanUse(9999, 1));
    EXPECT_TRUE(log->Take(2, "search stopped"));
    log->ExpectNoUnexpectedErrors();
}
}
}
