// The specialist crafting panel on the UI harness, built by its screen builder with every optional
// reference and with none: the picker's order, the bonus badge, the chance bars set on entering
// and animated on a new specialist (the worked chance, 38 %), closing once the demand is met, and
// the back key closing only the open picker.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/features/crew/CrewCard.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/ItemSlotControl.h"
#include "game/features/items/SelectItemPanel.h"
#include "game/features/items/ExpertCraftingPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
class SpecialistCraftingPanelTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        SetLanguageText("specialist_adventure", "For {0}");
        // The worked chance: slope 4, midpoint 1, divisor 500, maximum 0.6; Leadership and Research
        // averaged, the pilot trait adds 0.1, the event 0.05.
        LoadServerConfig(std::string(R"("success_curve":{"k":4,"x0":1},"success_scale":500,"max_success_chance":0.6,)") +
                         RecipeTreeJson({{3, {{10, 1}}}}));
        target = ScriptRuntime::New<EquipmentArchetype>();
        JsonSerializable::Deserialize(target.Get(),
                                      Json::Read(R"({"id":3,"symbol":"t","name":"Target","type":"Equipment","rarity":1,"recipe":{)"
                                                 R"("demands":[{"archetype_id":10,"count":1}],"jackpot":{"rewards":[],"skills":["Leadership,Research"],)"
                                                 R"("trait_bonuses":{"pilot":0.1}}}})"),
                                      1);
        Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[{"id":10,"symbol":"alloy","name":"Alloy","type":"Component","rarity":1}]}})");
        const Ref<GameEvent> event = ScriptRuntime::New<GameEvent>();
        JsonSerializable::Deserialize(event.Get(),
                                      Json::Read(R"({"id":1,"content":{"content_type":"GatherKind","craft_bonus":0.05,"crew_bonuses":{"ace":1.5}}})"), 1);
        captain->events = ScriptRuntime::New<ScriptRuntime::List<Ref<GameEvent>>>();
        captain->events->Add(event);
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        ensign = MakeCrew("ensign", {{Skill::Leadership, 400}, {Skill::Research, 300}}, {"pilot"});
        ace = MakeCrew("ace", {{Skill::Leadership, 100}}, {});
        for (const Ref<OwnedCrew>& member : {ensign, ace})
        {
            member->name = member->symbol;
            captain->crew->Add(member);
        }
    }
    void TearDown() override
    {
        panel = nullptr;
        target = nullptr;
        ensign = ace = nullptr;
        ItemScreensWorld::TearDown();
    }
    void Open(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildSpecialistCraftingPanel(Screens::ScreenStyle(), refs, MakeCanvas("canvas")->get_gameObject());
        panel = built.root->GetComponent<SpecialistCraftingPanel>();
        panel->add_OnClose(SpecialistCraftingPanel::Event::From([this] { ++closes; }));
        Popup();
        RunFrames(1);
        const Ref<SpecialistCraftPanelContext> context = ScriptRuntime::New<SpecialistCraftPanelContext>();
        context->path = {target};
        context->demandCounts = {5, 2};
        context->demandIndex = 1;
        context->adventureName = String("Salvage");
        panel->Open(context);
    }
    std::string Percent() const { return TextOf(built.Find("percent")); }

    Ref<EquipmentArchetype> target;
    Ref<OwnedCrew> ensign, ace;
    Ref<SpecialistCraftingPanel> panel;
    int closes = 0;
};

TEST_F(SpecialistCraftingPanelTest, ThePickerOrdersBySkillThenRaritiesLevelAndIdAndTheBadgeFollowsTheMultiplier)
{
    Open();
    const Ref<SpecialistCraftingCrewSlot> slot = panel->crewSlot;
    const auto make = [](const char* symbol, int32_t core, int32_t maxRarity, int32_t rarity, int32_t level, int32_t id) {
        const Ref<OwnedCrew> crew = MakeCrew(symbol, {{Skill::Leadership, core}, {Skill::Research, core}});
        crew->maxRarity = maxRarity;
        crew->rarity = rarity;
        crew->level = level;
        crew->archetypeId = id;
        return Ref<Crew>(crew);
    };
    struct Case
    {
        Ref<Crew> first, second;
        const char* why;
    };
    for (const Case& c : {Case{make("a", 300, 1, 1, 1, 9), make("b", 200, 5, 5, 99, 1), "the higher skill value"},
                          Case{make("a", 200, 5, 1, 1, 9), make("b", 200, 4, 5, 99, 1), "then the higher max rarity"},
                          Case{make("a", 200, 4, 5, 1, 9), make("b", 200, 4, 4, 99, 1), "then the higher rarity"},
                          Case{make("a", 200, 4, 4, 50, 9), make("b", 200, 4, 4, 49, 1), "then the higher level"},
                          Case{make("a", 200, 4, 4, 50, 1), make("b", 200, 4, 4, 50, 9), "then the lower archetype id"}})
    {
        EXPECT_LT(slot->CrewSortingFunction(c.first, c.second), 0) << c.why;
        EXPECT_GT(slot->CrewSortingFunction(c.second, c.first), 0) << c.why;
    }
    slot->SetCrew(ensign);
    EXPECT_EQ(slot->bonusGroup->get_alpha(), 0.0f) << "multiplier 1: no badge";
    slot->SetCrew(ace);
    EXPECT_EQ(slot->bonusGroup->get_alpha(), 1.0f) << "multiplier 1.5: the badge";
    EXPECT_FLOAT_EQ(slot->SkillValue(), 75.0f) << "(100 + 0) / 2 × 1.5";
}

TEST_F(SpecialistCraftingPanelTest, EnteringSetsTheBarsAtOnceAndANewSpecialistAnimatesThemAndCountsThePercent)
{
    Open();
    EXPECT_FLOAT_EQ(panel->totalChanceSlider->get_value(), 0.05f) << "no specialist: the event's bonus alone";
    EXPECT_FLOAT_EQ(panel->specialistChanceSlider->get_value(), 0.0f);
    EXPECT_EQ(Percent(), "5%");
    EXPECT_FALSE(panel->totalChanceSlider->IsAnimating());

    panel->crewSlot->SetCrew(ensign); // the worked example: 0.2315 + 0.1 (pilot) + 0.05
    EXPECT_TRUE(panel->totalChanceSlider->IsAnimating());
    EXPECT_TRUE(panel->specialistChanceSlider->IsAnimating());
    RunFrames(22); // 0.37 s of 0.75
    const int shown = panel->get_PercentChance();
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, 38);
    RunFrames(24); // 0.77 s
    EXPECT_EQ(Percent(), "38%");
    RunFrames(120);
    EXPECT_NEAR(panel->totalChanceSlider->get_value(), 0.3815f, 1e-3);
    EXPECT_NEAR(panel->specialistChanceSlider->get_value(), 0.3315f, 1e-3);
    EXPECT_EQ(TextOf(built.Find("adventure")), "For Salvage");
}

TEST_F(SpecialistCraftingPanelTest, AtTheRootItClosesWhenTheDemandIsMetAndRedrawsWhenOneShort)
{
    Open();
    Hold(3, 1); // one of two
    panel->craftingPanel->OnCraftRoot.Invoke();
    EXPECT_EQ(closes, 0) << "one short: stays";
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->craftingPanel->breadcrumbContainer->get_childCount(), 1) << "redrawn";
    Hold(3, 1);
    panel->craftingPanel->OnCraftRoot.Invoke();
    EXPECT_EQ(closes, 1) << "the demand of 2 is met";
}

TEST_F(SpecialistCraftingPanelTest, WithThePickerOpenTheBackKeyClosesOnlyThePicker)
{
    Open();
    // One picker at a time: opening the item picker closes the crew picker, and back.
    panel->crewSlot->OnSlotClick();
    panel->boostItemSlot->OnClicked();
    EXPECT_TRUE(panel->boostItemSlot->picker->get_Entered());
    EXPECT_FALSE(panel->crewSlot->picker->get_Entered());
    panel->OnEscapePressed();
    EXPECT_FALSE(panel->boostItemSlot->picker->get_Entered()) << "the back key closes the item picker first";
    EXPECT_EQ(closes, 0);
    panel->crewSlot->OnSlotClick();
    ASSERT_TRUE(panel->crewSlot->picker->get_Entered());
    panel->OnEscapePressed();
    EXPECT_FALSE(panel->crewSlot->picker->get_Entered());
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(closes, 0);
    panel->OnEscapePressed(); // the crafting panel at its root closes
    EXPECT_EQ(closes, 1);
}

TEST_F(SpecialistCraftingPanelTest, WithoutOptionalReferencesTheChancesStillShow)
{
    Open(Screens::TileRefs::Bare);
    EXPECT_EQ(panel->get_PercentChance(), 5);
    panel->CraftItem(); // a jackpot recipe without a specialist: the popup, nothing sent
    EXPECT_TRUE(Popup()->get_Entered());
    EXPECT_TRUE(server.Calls().empty());
    EXPECT_EQ(ErrorLines(), 0);
}
} // namespace
} // namespace GameTests
