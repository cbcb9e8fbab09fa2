// The crew quarters crafting context against the crew details screen built by its builder: a return
// reopens the details on the crew member, the equip sub-panel on the slot and the crafting panel on
// the path read again from the cache; without the details panel, with the crew member gone and with
// an unknown archetype on the path.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipItemPanel.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/CrewScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
class CrewQuartersCraftContextTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        // 100 Pulser = [10 Alloy × 2]; Alloy = [5 Ore × 1]; Ore has no recipe.
        LoadServerConfig(RecipeTreeJson({{100, {{10, 2}}}, {10, {{5, 1}}}}));
        Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)"
              R"({"id":100,"symbol":"pulser","name":"Pulser","type":"Equipment","rarity":1},)"
              R"({"id":10,"symbol":"alloy","name":"Alloy","type":"Component","rarity":0},)"
              R"({"id":5,"symbol":"ore","name":"Ore","type":"Component","rarity":0,"item_sources":[{"type":1,"id":5,"name":"Ore tokens"}]}]}})");
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        captain->crewLimit = 10;
        crew = ScriptRuntime::New<OwnedCrew>();
        crew->Init();
        crew->id = 77;
        crew->symbol = crew->name = String("Alda");
        crew->level = 30;
        crew->rarity = 1;
        crew->maxRarity = 4;
        crew->equipment = ScriptRuntime::NewArray<int32_t>(4);
        crew->equipmentSlots = ScriptRuntime::New<ScriptRuntime::List<Ref<EquipmentSlot>>>();
        for (int i = 0; i < 2; ++i)
        {
            Ref<EquipmentSlot> slot = ScriptRuntime::New<EquipmentSlot>();
            slot->level = 1;
            slot->archetypeId = 100;
            crew->equipmentSlots->Add(slot);
        }
        crew->skills = Crew::SkillDictionary::New();
        captain->crew->Add(crew);
    }
    void TearDown() override
    {
        crew = nullptr;
        details = nullptr;
        context = nullptr;
        ItemScreensWorld::TearDown();
    }
    void Build()
    {
        built = Screens::BuildCrewDetailsPanel(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeCanvas("canvas")->get_gameObject());
        details = built.root->GetComponent<CrewDetailsPanel>();
        Popup();
        RunFrames(1);
    }
    // The context the slot's craft action makes (the path: the slot's item).
    void MakeContext(int32_t slot)
    {
        const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance();
        context = EquipPanelContext::CreateCraftPanelContext(EquipPanelContext::Make(crew, slot), cache->FindArchetype(100));
    }
    // Somewhere else, as after following a source.
    void Leave()
    {
        details->Close();
        RunFrames(2);
    }
    std::vector<int32_t> Breadcrumbs() const
    {
        std::vector<int32_t> ids;
        const Ref<CraftingPanel> crafting = details->craftingPanel;
        for (const Ref<EquipmentArchetype>& archetype : crafting->get_Path())
            ids.push_back(archetype ? archetype->id : 0);
        return ids;
    }
    void ExpectOn(int32_t slot, int32_t target)
    {
        RunFrames(2);
        ASSERT_TRUE(details->get_Entered());
        EXPECT_EQ(details->get_currentCrew(), Ref<Crew>(crew.Get()));
        ASSERT_TRUE(details->equipPanel->get_Entered());
        EXPECT_EQ(details->equipPanel->get_Context()->slotIndex, slot);
        ASSERT_TRUE(details->craftingPanel->get_Entered());
        ASSERT_TRUE(details->craftingPanel->get_TargetArchetype());
        EXPECT_EQ(details->craftingPanel->get_TargetArchetype()->id, target);
    }

    Ref<OwnedCrew> crew;
    Ref<CrewDetailsPanel> details;
    Ref<CraftPanelContext> context;
};

TEST_F(CrewQuartersCraftContextTest, AReturnReopensTheCrewTheSlotAndTheSlotsItemAndCancelDoesTheSame)
{
    Build();
    MakeContext(1);
    context->Resume();
    ExpectOn(1, 100);
    EXPECT_EQ(Breadcrumbs(), std::vector<int32_t>{100});
    Leave();
    context->OnCancel();
    ExpectOn(1, 100);
}

TEST_F(CrewQuartersCraftContextTest, AfterASourceTwoLevelsDownTheReturnLandsOnTheRecipeAboveWithItsTrail)
{
    Build();
    MakeContext(0);
    // The crafting panel, following Ore's source from Pulser → Alloy → Ore, keeps the path above it.
    const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance();
    context->path = {cache->FindArchetype(100), cache->FindArchetype(10)};
    for (int pass = 0; pass < 2; ++pass) // one context serves repeated returns
    {
        Leave();
        context->Resume();
        ExpectOn(0, 10);
        EXPECT_EQ(Breadcrumbs(), (std::vector<int32_t>{100, 10}));
    }
}

TEST_F(CrewQuartersCraftContextTest, WithoutTheDetailsPanelTheScreenStaysAndAnUnknownArchetypeCraftsTheSlotsItem)
{
    MakeContext(0);
    context->Resume();
    EXPECT_EQ(ErrorLines(Protocol::CraftingScreen::kNoCrewDetailsToResume), 1);

    Build();
    Ref<EquipmentArchetype> stranger = ScriptRuntime::New<EquipmentArchetype>();
    stranger->id = 4040;
    context->path = {ItemArchetypeCache::get_Instance()->FindArchetype(100), stranger};
    context->Resume();
    ExpectOn(0, 100);

    // The crew member is gone: the details panel chooses as on entry and nothing is crafted.
    Leave();
    captain->crew->Clear();
    context->Resume();
    RunFrames(2);
    EXPECT_FALSE(details->craftingPanel->get_Entered());
    EXPECT_EQ(ErrorLines("CrewQuartersCraftPanelContext"), 1) << "only the first return had no panel";
}
} // namespace
} // namespace GameTests
