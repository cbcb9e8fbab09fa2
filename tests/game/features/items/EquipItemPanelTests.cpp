// The equip panel on the UI harness, built by its screen builder with every optional reference and
// with none, against the loopback game server: its three states, the level warning and the count
// without items, get opening the source list, equipping the smallest stack and what OnClose reports.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/items/EquipItemPanel.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemDisplay.h"
#include "game/util/UIColor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
namespace EquipKeys = Protocol::EquipScreen;

class EquipItemPanelTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        for (const char* key : {EquipKeys::kLevel, EquipKeys::kEquip, EquipKeys::kEquipped, EquipKeys::kCraft, EquipKeys::kGet})
            SetLanguageText(key, key);
        // 100 Pulser = [10 Alloy × 2]; Alloy has no recipe and one token source.
        LoadServerConfig(RecipeTreeJson({{100, {{10, 2}}}}));
        Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)"
              R"({"id":100,"symbol":"pulser","name":"Pulser","type":"Equipment","rarity":1},)"
              R"({"id":10,"symbol":"alloy","name":"Alloy","type":"Component","rarity":0,"item_sources":[{"type":1,"id":10,"name":"Alloy tokens"}]}]}})");
        crew = ScriptRuntime::New<Crew>();
        crew->id = 77;
        crew->level = 10;
        crew->equipment = ScriptRuntime::NewArray<int32_t>(4);
        crew->equipmentSlots = ScriptRuntime::New<ScriptRuntime::List<Ref<EquipmentSlot>>>();
        for (auto [level, archetype] : {std::pair{20, 100}, std::pair{1, 10}, std::pair{5, 100}})
        {
            Ref<EquipmentSlot> slot = ScriptRuntime::New<EquipmentSlot>();
            slot->level = level;
            slot->archetypeId = archetype;
            crew->equipmentSlots->Add(slot);
        }
    }
    void TearDown() override
    {
        panel = nullptr;
        getPanel = nullptr;
        crew = nullptr;
        ItemScreensWorld::TearDown();
    }
    void Open(int32_t slot, Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        const Ref<ReravUveruv::GameObject> canvas = MakeCanvas("canvas")->get_gameObject();
        built = Screens::BuildEquipItemPanel(Screens::ScreenStyle(), refs, canvas);
        panel = built.root->GetComponent<EquipItemPanel>();
        const Screens::BuiltScreen get = Screens::BuildItemGetPanel(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
        getPanel = get.root->GetComponent<ItemGetPanel>();
        panel->itemGetPanel = getPanel;
        panel->add_OnClose(EquipItemPanel::ClosedEvent::From([this](int32_t index) { closed.push_back(index); }));
        Popup();
        RunFrames(1);
        panel->Open(EquipPanelContext::Make(crew, slot));
    }
    bool Shown(const char* name) const { return built.Find(name)->get_activeSelf(); }
    std::string Label(const char* name) const { return TextOf(built.Find(name)); }

    Ref<Crew> crew;
    Ref<EquipItemPanel> panel;
    Ref<ItemGetPanel> getPanel;
    std::vector<int32_t> closed;
};

TEST_F(EquipItemPanelTest, ALevelTooLowShowsTheWarningAndCraftOrGetWithReplicateNotEquip)
{
    Hold(100, 2);
    Open(0); // level 20 for a level-10 crew member, the item held
    EXPECT_EQ(Label("level"), std::string(EquipKeys::kLevel) + "20");
    EXPECT_EQ(panel->levelLabel->get_color(), UIColor::Get(EquipItemPanel::kWarningRed));
    EXPECT_EQ(UIColor::Get(EquipItemPanel::kWarningRed), ReravUveruv::Color(208 / 255.0f, 68 / 255.0f, 68 / 255.0f, 1));
    EXPECT_EQ(panel->levelWarning->get_alpha(), 1.0f);
    EXPECT_TRUE(Shown("get"));
    EXPECT_TRUE(Shown("replicate"));
    EXPECT_FALSE(Shown("equip"));
    EXPECT_EQ(Label("get.label"), EquipKeys::kCraft) << "the Pulser has a recipe";
    EXPECT_EQ(Label("item.quantity.label"), "2");
    ASSERT_FALSE(PendingCustomEvents().empty());
    EXPECT_EQ(PendingCustomEvents().back().name, "100") << "named by the archetype id";
    EXPECT_EQ(PendingCustomEvents().back().category, EquipKeys::kAnalyticsCategory);
    EXPECT_EQ(PendingCustomEvents().back().subcategory, EquipKeys::kAnalyticsSubcategory);
    ClearCustomEvents();

    // Nothing held: the fixed count text in red.
    captain->items->Clear();
    crew->level = 30;
    panel->PopulateEquipItems();
    EXPECT_EQ(Label("item.quantity.label"), EquipKeys::kNoneHeld);
    EXPECT_EQ(panel->itemDisplay->quantityLabel->get_color(), UIColor::Get(EquipItemPanel::kWarningRed));
    EXPECT_EQ(panel->levelLabel->get_color(), UIColor::Get(EquipItemPanel::kWhite)) << "the level suffices now";
    EXPECT_EQ(panel->levelWarning->get_alpha(), 0.0f);
    EXPECT_FALSE(Shown("equip"));
}

TEST_F(EquipItemPanelTest, AnArchetypeWithoutRecipeOffersGetWhichOpensItsSourceList)
{
    Open(1); // Alloy, nothing held
    EXPECT_EQ(Label("get.label"), EquipKeys::kGet);
    panel->getButton->get_onClick()->Invoke();
    EXPECT_FALSE(Shown("get")) << "get and replicate hide";
    EXPECT_FALSE(Shown("replicate"));
    ASSERT_TRUE(getPanel->get_Entered());
    EXPECT_EQ(getPanel->archetype->id, 10);
    ASSERT_TRUE(Await([&] { return getPanel->listContainer->get_childCount() == 2; })) << "replicate and the token source";
    EXPECT_EQ(TextOf(getPanel->listContainer->GetChild(1)->GetComponent<EquipQuestListItem>()->titleLabel->get_gameObject()), "Alloy tokens");
}

TEST_F(EquipItemPanelTest, EquipSendsTheSmallestStackAndReportsTheSlotBackReportsMinusOne)
{
    crew->level = 30;
    Hold(100, 5);
    Hold(100, 2); // the smallest stack, id 1101
    server.Route("POST", Protocol::ItemRequest::kEquipPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Open(2);
    EXPECT_TRUE(Shown("equip"));
    EXPECT_FALSE(Shown("get"));
    EXPECT_EQ(Label("equip.label"), EquipKeys::kEquip);
    panel->equipButton->get_onClick()->Invoke();
    EXPECT_FALSE(panel->equipButton->get_interactable()) << "while the request runs";
    ASSERT_TRUE(Await([&] { return !closed.empty(); }));
    EXPECT_EQ(closed, std::vector<int32_t>{2});
    EXPECT_EQ(LastForm(), (std::vector<std::pair<std::string, std::string>>{
                              {Protocol::ItemRequest::kCrewParam, "77"}, {Protocol::ItemRequest::kEquipmentParam, "1101"}, {"slot", "2"}}));
    EXPECT_TRUE(panel->equipButton->get_interactable());
    EXPECT_FALSE(panel->get_Entered());

    // An equipped slot: the equip button only goes back.
    (*crew->equipment)[2] = 100;
    panel->Open(EquipPanelContext::Make(crew, 2));
    EXPECT_EQ(Label("level"), EquipKeys::kEquipped);
    EXPECT_FALSE(Shown("replicate"));
    panel->equipButton->get_onClick()->Invoke();
    panel->Open(EquipPanelContext::Make(crew, 2));
    panel->backButton->get_onClick()->Invoke();
    EXPECT_EQ(closed, (std::vector<int32_t>{2, -1, -1}));
    EXPECT_EQ(server.Calls().size(), 1u);

    const Ref<ReravUveruv::CanvasGroup> group = built.Find("warning")->GetComponent<ReravUveruv::CanvasGroup>();
    EquipItemPanel::DimAndDisable(group, true);
    EXPECT_EQ(group->get_alpha(), 0.8f);
    EXPECT_FALSE(group->get_interactable());
    EquipItemPanel::DimAndDisable(group, false);
    EXPECT_EQ(group->get_alpha(), 1.0f);
    EXPECT_TRUE(group->get_interactable());
}

TEST_F(EquipItemPanelTest, WithoutOptionalReferencesItFillsNothingAndStillCloses)
{
    Open(0, Screens::TileRefs::Bare);
    EXPECT_EQ(panel->get_Archetype()->id, 100);
    panel->DoCraft();
    panel->DoGet();
    panel->OnBack();
    EXPECT_EQ(closed, std::vector<int32_t>{-1});
    EXPECT_EQ(ErrorLines(), 0);
}
} // namespace
} // namespace GameTests
