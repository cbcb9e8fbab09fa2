// The fusion panel on the UI harness, built by its screen builder with every optional reference and
// with none, against the loopback game server: the expected result, the slot stepping with and
// without the fuse item, the fuse button, the fusion animation on the virtual clock and the crew
// member the details panel returns to, also when the answer names none the captain holds.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/protocol/CrewProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/FusionPanel.h"
#include "game/features/items/ItemDisplay.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/CrewCollectionScreens.h"
#include "game/ui/screens/CrewScreens.h"
#include "game/ui/widgets/Widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
namespace Request = Protocol::CrewRequest;

class FusionPanelTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        // Fusing a rarity-2 crew member of max rarity 4 with the item costs 5.
        Apply(std::string(R"({"action":"create","config":{"id":1,)") + kStatTable + R"(,"fusion_costs":{"4_2":5}}})");
    }
    void TearDown() override
    {
        panel = nullptr;
        details = nullptr;
        CrewDetailsPanel::ImmortalMomentPending() = false;
        ItemScreensWorld::TearDown();
    }
    Ref<OwnedCrew> Own(int32_t id, int32_t archetype, int32_t rarity, int32_t maxRarity, int32_t level)
    {
        Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
        crew->Init();
        crew->id = id;
        crew->archetypeId = archetype;
        crew->symbol = String("crew" + std::to_string(archetype));
        crew->name = String("Crew " + std::to_string(id));
        crew->rarity = rarity;
        crew->maxRarity = maxRarity;
        crew->level = level;
        crew->equipment = ScriptRuntime::NewArray<int32_t>(4);
        captain->crew->Add(crew);
        return crew;
    }
    void Honor(bool on) { account->environment->honorStoreEnabled = on; }
    void Open(const Ref<Crew>& crew, const std::vector<Ref<Crew>>& candidates, Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        if (!panel)
        {
            const Ref<ReravUveruv::GameObject> canvas = MakeCanvas("canvas")->get_gameObject();
            built = Screens::BuildFusionPanel(Screens::ScreenStyle(), refs, canvas);
            panel = built.root->GetComponent<FusionPanel>();
            details = Screens::BuildCrewDetailsPanel(Screens::ScreenStyle(), Screens::TileRefs::Bare, canvas).root->GetComponent<CrewDetailsPanel>();
            Popup();
            RunFrames(1);
        }
        if (panel->get_Entered())
            panel->Close();
        panel->Open(crew, candidates);
        UIMgr::get_Instance()->GotoPanel<FusionPanel>();
        RunFrames(1);
    }
    void Step(bool firstSlot, int32_t step)
    {
        const Ref<FusionCrew> slot = firstSlot ? panel->first : panel->second;
        (step > 0 ? slot->nextButton : slot->previousButton)->get_onClick()->Invoke();
    }
    bool FuseEnabled() const { return panel->fuseButton->button->get_interactable(); }

    Ref<FusionPanel> panel;
    Ref<CrewDetailsPanel> details;
};

TEST_F(FusionPanelTest, TheExpectedRarityAndLevelOfEachCase)
{
    const Ref<OwnedCrew> base = Own(1, 10, 2, 4, 20);
    const Ref<OwnedCrew> twin = Own(2, 10, 3, 4, 35);
    Open(base, {twin});
    EXPECT_EQ(panel->ExpectedRarity(), 4) << "min(2 + 3, 4)";
    EXPECT_EQ(panel->ExpectedRarityOf(), 4);
    EXPECT_EQ(panel->ExpectedLevel(), 35) << "the higher of the two";
    EXPECT_EQ(panel->previewRarity->filled, 4);
    EXPECT_EQ(panel->previewRarity->total, 4);

    // Cross fusion: max(r1, r2) + 1 of m1 + 1.
    const Ref<OwnedCrew> five = Own(3, 20, 5, 5, 50);
    const Ref<OwnedCrew> four = Own(4, 30, 4, 4, 60);
    Open(five, {four});
    EXPECT_EQ(panel->ExpectedRarity(), 6);
    EXPECT_EQ(panel->ExpectedRarityOf(), 6);
    EXPECT_EQ(panel->ExpectedRarityCross(), 6);
    EXPECT_EQ(panel->ExpectedLevel(), 60);
    Open(four, {five});
    EXPECT_EQ(panel->ExpectedRarity(), 6);
    EXPECT_EQ(panel->ExpectedRarityOf(), 5) << "the slots swapped";

    // The fuse item: min(r1 + 1, m1) of the base's max rarity, the base's level.
    Honor(true);
    Open(base, {});
    EXPECT_TRUE(panel->get_ShowingFuseItem());
    EXPECT_EQ(panel->ExpectedRarity(), 3);
    EXPECT_EQ(panel->ExpectedRarityOf(), 4);
    EXPECT_EQ(panel->ExpectedLevel(), 20);
}

TEST_F(FusionPanelTest, TheSlotsStepAroundTheOtherSlotAndThroughTheFuseItem)
{
    Honor(true);
    const Ref<OwnedCrew> base = Own(1, 10, 2, 4, 20);
    const Ref<OwnedCrew> twin = Own(2, 10, 1, 4, 10);
    Open(base, {twin});
    EXPECT_FALSE(panel->first->nextButton->get_interactable()) << "fewer than 3 entries";
    EXPECT_FALSE(panel->first->previousButton->get_interactable());
    EXPECT_TRUE(panel->second->nextButton->get_interactable());
    EXPECT_EQ(panel->second->index, 1);
    Step(false, +1);
    EXPECT_EQ(panel->second->index, 2) << "the fuse item position";
    EXPECT_TRUE(panel->get_ShowingFuseItem());
    EXPECT_TRUE(built.Find("fuseItem")->get_activeSelf());
    EXPECT_FALSE(panel->second->crewCard->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->fuseItemRarity->filled, 1);
    EXPECT_EQ(panel->fuseItemRarity->total, 4);
    Step(false, +1);
    EXPECT_EQ(panel->second->index, 1) << "past the first slot's crew, back to the candidate";
    EXPECT_FALSE(panel->get_ShowingFuseItem());
    Step(false, -1);
    EXPECT_EQ(panel->second->index, 2);

    // Fuse items held 3 against a cost of 5: the count in red and the fuse button off.
    Ref<Item> citations = Hold(900, 3);
    citations->type = ItemType(10);
    citations->rarity = 4;
    panel->UpdateItemUI();
    panel->UpdateFuseButton();
    EXPECT_EQ(TextOf(built.Find("fuseItemQuantity")), "3/5");
    EXPECT_EQ(panel->fuseItemQuantity->get_color(), ReravUveruv::Color(208 / 255.0f, 68 / 255.0f, 68 / 255.0f, 1));
    EXPECT_FALSE(FuseEnabled());
    citations->quantity = 5;
    panel->UpdateItemUI();
    panel->UpdateFuseButton();
    EXPECT_EQ(panel->fuseItemQuantity->get_color(), ReravUveruv::Color(1, 1, 1, 1));
    EXPECT_TRUE(FuseEnabled());

    // Without the honor flag, three entries: stepping the first slot skips the second's crew.
    Honor(false);
    const Ref<OwnedCrew> third = Own(3, 10, 1, 4, 5);
    Open(base, {twin, third});
    EXPECT_TRUE(panel->first->nextButton->get_interactable());
    Step(true, +1);
    EXPECT_EQ(panel->first->index, 2) << "index 1 is the second slot's";
    Step(true, +1);
    EXPECT_EQ(panel->first->index, 0);
    Step(false, -1);
    EXPECT_EQ(panel->second->index, 2) << "((−1 + 1) mod 3 + 3) mod 3 = 0 is taken: once more";
    EXPECT_FALSE(built.Find("honorStore")->get_activeSelf());
}

TEST_F(FusionPanelTest, AFusionAnimatesClosesAfterThreeSecondsAndReturnsOnTheResult)
{
    const Ref<OwnedCrew> base = Own(1, 10, 2, 4, 20);
    const Ref<OwnedCrew> twin = Own(2, 10, 1, 4, 30);
    server.Route("POST", Request::kFusePath, {{200, GameServerDouble::PlainReply(""), {}}});
    Open(base, {twin});
    ASSERT_TRUE(FuseEnabled());
    panel->fuseButton->button->get_onClick()->Invoke();
    Popup()->Confirm();
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_FALSE(FuseEnabled());
    // The server kept the second crew member.
    std::vector<Ref<OwnedCrew>> kept;
    for (int32_t i = 0; i < captain->crew->Count(); ++i)
        if ((*captain->crew)[i].Get() != base.Get())
            kept.push_back((*captain->crew)[i]);
    captain->crew->Clear();
    for (const Ref<OwnedCrew>& crew : kept)
        captain->crew->Add(crew);
    ASSERT_TRUE(Await([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    EXPECT_EQ(FormOf(Request::kFusePath), (std::vector<std::pair<std::string, std::string>>{{Protocol::Crew::kId, "1"}, {Request::kPartnerKey, "2"}}));
    EXPECT_EQ(panel->baseCrew, Ref<Crew>(twin.Get()));
    RunFrames(15, 0.1); // 1.5 s
    EXPECT_EQ(panel->resultElement->get_anchoredPosition(), ReravUveruv::Vector2(0, 25));
    EXPECT_EQ(panel->resultElement->get_localScale(), ReravUveruv::Vector3(2, 2, 2));
    EXPECT_EQ((*panel->fadeList)[0]->get_alpha(), 0.0f);
    RunFrames(14, 0.1); // 2.9 s
    EXPECT_TRUE(panel->get_Entered());
    RunFrames(2, 0.1);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_TRUE(details->get_Entered());
    EXPECT_EQ(details->get_currentCrew(), Ref<Crew>(twin.Get()));
    EXPECT_FALSE(panel->baseCrew);
}

TEST_F(FusionPanelTest, ACrossFusionReadsItsResultAndAnUnknownResultIsLoggedAndReturnsToTheDetails)
{
    const Ref<OwnedCrew> five = Own(1, 20, 5, 5, 50);
    const Ref<OwnedCrew> four = Own(2, 30, 4, 4, 60);
    const Ref<OwnedCrew> made = Own(9, 40, 5, 6, 60);
    server.Route("POST", Request::kFusePath,
                 {{200, GameServerDouble::PlainReply(std::string("\"") + Request::kCrewIdKey + "\":9"), {}},
                  {200, GameServerDouble::PlainReply(std::string("\"") + Request::kCrewIdKey + "\":77"), {}}});
    Open(five, {four});
    panel->OnFuseConfirm();
    ASSERT_TRUE(Await([&] { return panel->baseCrew.Get() == made.Get(); }));
    RunFrames(31, 0.1);
    EXPECT_EQ(details->get_currentCrew(), Ref<Crew>(made.Get()));

    // The second answer names a crew member nobody holds.
    Open(five, {four});
    panel->OnFuseConfirm();
    ASSERT_TRUE(Await([&] { return !panel->get_Entered(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(ErrorLines("names no crew member the captain holds"), 1);
    EXPECT_TRUE(details->get_Entered());
    EXPECT_EQ(details->get_currentCrew(), Ref<Crew>(made.Get())) << "the crew member shown last";
    EXPECT_FALSE(CrewDetailsPanel::ImmortalMomentPending());
}

TEST_F(FusionPanelTest, TheBarePanelFusesWithTheItemAndFlagsAnImmortalResult)
{
    Honor(true);
    const Ref<OwnedCrew> base = Own(1, 10, 4, 5, 100);
    for (int i = 0; i < 4; ++i)
        (*base->equipment)[size_t(i)] = 1;
    Ref<Item> citations = Hold(900, 50);
    citations->type = ItemType(10);
    citations->rarity = 5;
    Apply(std::string(R"({"action":"update","config":{"id":1,"fusion_costs":{"5_4":2}}})"));
    server.Route("POST", Request::kFuseWithItemPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Open(base, {}, Screens::TileRefs::Bare);
    EXPECT_TRUE(panel->get_ShowingFuseItem());
    base->rarity = 5; // what the answer makes of it: immortal
    panel->OnFuseConfirm();
    ASSERT_TRUE(Await([&] { return panel->showImmortalMoment; }));
    EXPECT_EQ(FormOf(Request::kFuseWithItemPath), (std::vector<std::pair<std::string, std::string>>{{Protocol::Crew::kId, "1"}}));
    EXPECT_TRUE(CrewDetailsPanel::ImmortalMomentPending());
}
} // namespace
} // namespace GameTests
