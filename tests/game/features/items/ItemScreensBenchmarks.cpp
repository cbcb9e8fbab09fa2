// The item screens' redraws against their bare questions:
//   - redrawing the crafting panel on a three-level recipe path after an inventory change (the
//     craftability of every tile, the colours, the breadcrumbs), against one direct-craftability
//     question per tile;
//   - refiltering an inventory of 2,000 stacks on a drop-down change (the filter, the relist of the
//     visible tiles), against filtering the same 2,000 by one integer compare.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/ui/KitFont.h"
#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/features/items/CraftingPanel.h"
#include "game/features/items/ItemsInventoryPanel.h"
#include "game/ui/screens/ItemScreens.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using namespace GameTests;

constexpr int kStacks = 2000;

GameBenchmarkWorld& World()
{
    GameTests::AddCanvasClasses();
    static GameBenchmarkWorld s_World;
    return s_World;
}

// Labels with a font, so the tiles' labels log nothing.
Screens::ScreenStyle Style()
{
    Screens::ScreenStyle style;
    style.textFont = GameUITests::MakeKitFont(nullptr, true, "0123456789_/ .");
    return style;
}

Ref<ReravUveruv::GameObject> Canvas()
{
    const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(String("Canvas"));
    canvas->AddComponent<ReravUveruv::RectTransform>();
    canvas->AddComponent<ReravUveruv::Canvas>();
    return canvas;
}

Ref<Item> Stack(int32_t id, int32_t archetypeId, int32_t type, int32_t quantity)
{
    Ref<Item> item = ScriptRuntime::New<Item>();
    item->Init();
    item->id = id;
    item->archetypeId = archetypeId;
    item->type = ItemType(type);
    item->quantity = quantity;
    item->name = String("stack " + std::to_string(id));
    return item;
}

// A captain with the stacks given, under a filed account.
Ref<Character> Captain()
{
    const Ref<Account> account = FileAccount();
    if (!account->character->items)
        account->character->items = ScriptRuntime::New<ScriptRuntime::List<Ref<Item>>>();
    return account->character;
}

// 1 = [2 × 2, 3 × 1], 2 = [4 × 2, 5 × 1], 3 = [5 × 3], 4 = [6 × 1], 5 = [6 × 2]: three levels under
// the root, every ingredient craftable from 6, which the captain holds.
struct Crafting
{
    Ref<CraftingPanel> panel;
    Ref<RecipeTree> tree;
    std::vector<int32_t> tileIds; // the archetype of every tile the redraw draws
    int pass = 0;
};

Crafting& ThreeLevels()
{
    static Crafting* s_Crafting = [] {
        World();
        auto* crafting = new Crafting();
        const Ref<Character> captain = Captain();
        captain->items->Add(Stack(1, 6, 3, 7));
        LoadServerConfig(RecipeTreeJson({{1, {{2, 2}, {3, 1}}}, {2, {{4, 2}, {5, 1}}}, {3, {{5, 3}}}, {4, {{6, 1}}}, {5, {{6, 2}}}}) +
                         R"(,"costs_type2":[{"amount":50,"currency":0},{"amount":75,"currency":0}],"costs_type3":[{"amount":5,"currency":0},{"amount":8,"currency":0}])");
        std::string archetypes;
        for (int id = 1; id <= 6; ++id)
            archetypes += (id > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(id) + R"(,"symbol":"a)" + std::to_string(id) +
                          R"(","name":"Part )" + std::to_string(id) + R"(","type":")" + (id == 1 ? "Equipment" : "Component") + R"(","rarity":1})";
        Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)" + archetypes + "]}}");
        const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance();
        const Screens::BuiltScreen built = Screens::BuildCraftingPanel(Style(), Screens::TileRefs::Full, Canvas());
        crafting->panel = built.root->GetComponent<CraftingPanel>();
        const Ref<CraftPanelContext> context = ScriptRuntime::New<CraftPanelContext>();
        for (int id : {1, 2, 4})
            context->path.push_back(cache->FindArchetype(id));
        crafting->panel->Open(context);
        crafting->tree = ConfigFromServer::get_RecipeTree();
        crafting->tileIds = {1, 2, 4, 6}; // three breadcrumbs and the target's one ingredient
        return crafting;
    }();
    return *s_Crafting;
}

void BM_RedrawCraftingThreeLevels(benchmark::State& state)
{
    Crafting& crafting = ThreeLevels();
    const Ref<Character> captain = Captain();
    for (auto _ : state)
    {
        (*captain->items)[0]->quantity = 6 + (crafting.pass++ & 1); // the inventory changed
        crafting.panel->PopulateNoEmphasis();
        state.PauseTiming();
        World().Loop().Frame(); // the replaced tiles go at the frame's end
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RedrawCraftingThreeLevels);

void BM_DirectCraftabilityPerTile(benchmark::State& state)
{
    Crafting& crafting = ThreeLevels();
    const Ref<Character> captain = Captain();
    for (auto _ : state)
    {
        (*captain->items)[0]->quantity = 6 + (crafting.pass++ & 1);
        int craftable = 0;
        for (int32_t id : crafting.tileIds)
            craftable += crafting.tree->CanCraftDirectly(id) ? 1 : 0;
        benchmark::DoNotOptimize(craftable);
    }
}
BENCHMARK(BM_DirectCraftabilityPerTile);

struct Inventory
{
    Ref<ItemsInventoryPanel> panel;
    std::vector<Ref<Item>> stacks;
    int pass = 0;
};

// 2,000 stacks of the ten filter types and type 11, in the panel's grid.
Inventory& TwoThousand()
{
    static Inventory* s_Inventory = [] {
        World();
        auto* inventory = new Inventory();
        const Ref<Character> captain = Captain();
        captain->items->Clear();
        constexpr int32_t kTypes[] = {2, 7, 6, 3, 8, 4, 9, 10, 12, 11, 1};
        for (int i = 0; i < kStacks; ++i)
        {
            inventory->stacks.push_back(Stack(100 + i, 100 + i, kTypes[i % 11], 1 + i % 9));
            captain->items->Add(inventory->stacks.back());
        }
        const Screens::BuiltScreen built = Screens::BuildItemsInventoryPanel(Style(), Screens::TileRefs::Full, Canvas());
        inventory->panel = built.root->GetComponent<ItemsInventoryPanel>();
        inventory->panel->OnEnter();
        World().Loop().Frame();
        return inventory;
    }();
    return *s_Inventory;
}

void BM_RefilterInventory(benchmark::State& state)
{
    Inventory& inventory = TwoThousand();
    for (auto _ : state)
    {
        inventory.panel->ShowItemsOfType(inventory.pass++ & 1 ? 4 : 0); // components, then all
        benchmark::DoNotOptimize(inventory.panel->get_AllItems().size());
    }
}
BENCHMARK(BM_RefilterInventory);

void BM_FilterByIntegerCompare(benchmark::State& state)
{
    Inventory& inventory = TwoThousand();
    std::vector<Ref<Item>> shown;
    for (auto _ : state)
    {
        const int32_t wanted = inventory.pass++ & 1 ? 3 : 0;
        shown.clear();
        for (const Ref<Item>& item : inventory.stacks)
            if (wanted == 0 || int32_t(item->type) == wanted)
                shown.push_back(item);
        benchmark::DoNotOptimize(shown.size());
    }
}
BENCHMARK(BM_FilterByIntegerCompare);
} // namespace
