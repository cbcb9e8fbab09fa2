// The items inventory on the UI harness, built by its screen builder with every optional reference
// and with none, over a captain holding one stack of each item type: the filter table and its
// drop-down, the type that is never listed, the detail tile after changes, the debug sell button
// and the special item's popup.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/features/items/ItemDebug.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsInventoryPanel.h"
#include "game/features/items/ItemsRecords.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/ItemScreens.h"

#include "ReravUveruv.UI/Dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class ItemsInventoryPanelTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        captain->itemLimit = 250;
        for (const char* key : {Protocol::ItemScreens::kFilterType9, Protocol::ItemScreens::kFilterType12})
            SetLanguageText(key, key);
        // One stack of each type 0..13 (type 13 has no meaning in the game).
        for (int32_t type = 0; type <= 13; ++type)
            Add(type, "item" + std::to_string(type));
    }
    Ref<Item> Add(int32_t type, const std::string& name, int32_t quantity = 1)
    {
        Ref<Item> item = ScriptRuntime::New<Item>();
        item->Init();
        item->id = 100 + captain->items->Count();
        item->type = ItemType(type);
        item->name = item->symbol = String(name);
        item->quantity = quantity;
        captain->items->Add(item);
        return item;
    }
    Ref<ItemsInventoryPanel> Open(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildItemsInventoryPanel(Screens::ScreenStyle(), refs, MakeCanvas("canvas")->get_gameObject());
        RunFrames(1);
        const Ref<ItemsInventoryPanel> panel = built.root->GetComponent<ItemsInventoryPanel>();
        UIMgr::get_Instance()->GotoPanel<ItemsInventoryPanel>();
        RunFrames(2);
        return panel;
    }
    static std::string Types(const std::vector<Ref<Item>>& items)
    {
        std::string text;
        for (const Ref<Item>& item : items)
            text += (text.empty() ? "" : " ") + std::to_string(int32_t(item->type));
        return text;
    }
    void RemoveType(int32_t type)
    {
        std::vector<Ref<Item>> kept;
        for (int32_t i = 0; i < captain->items->Count(); ++i)
            if (int32_t((*captain->items)[i]->type) != type)
                kept.push_back((*captain->items)[i]);
        captain->items->Clear();
        for (const Ref<Item>& item : kept)
            captain->items->Add(item);
    }
    std::string DetailName() const { return TextOf(built.Find("detail.name")); }

};

// A written panel keeps no back button: the inventory takes its close button for it, and pressing
// it closes the inventory.
TEST_F(ItemsInventoryPanelTest, TheBackButtonIsTheCloseButtonAndPressingItClosesTheInventory)
{
    built = Screens::BuildItemsInventoryPanel(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeCanvas("canvas")->get_gameObject());
    const Ref<ItemsInventoryPanel> panel = built.root->GetComponent<ItemsInventoryPanel>();
    panel->backButton = nullptr;
    RunFrames(1);
    UIMgr::get_Instance()->GotoPanel<ItemsInventoryPanel>();
    RunFrames(2);
    ASSERT_TRUE(panel->get_Entered());
    ASSERT_TRUE(panel->backButton);
    EXPECT_EQ(panel->backButton.Get(), panel->elements.closeButton.Get());
    panel->backButton->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_FALSE(panel->get_Entered());
}

TEST_F(ItemsInventoryPanelTest, EachDropDownIndexListsItsTypeAndStarbaseBuffsNeverShow)
{
    const Ref<ItemsInventoryPanel> panel = Open();
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->get_Layer(), 6);
    EXPECT_EQ(Types(panel->get_AllItems()), "0 1 2 3 4 5 6 7 8 9 10 12 13") << "all, in inventory order, but type 11";
    struct Case
    {
        int32_t index;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0 1 2 3 4 5 6 7 8 9 10 12 13"}, Case{1, "2"}, Case{2, "7"}, Case{3, "6"}, Case{4, "3"},
                          Case{5, "8"}, Case{6, "4"}, Case{7, "9"}, Case{8, "10"}, Case{9, "12"}, Case{10, "0 1 2 3 4 5 6 7 8 9 10 12 13"},
                          Case{-1, "0 1 2 3 4 5 6 7 8 9 10 12 13"}})
    {
        panel->elements.typeDropdown->get_onValueChanged()->Invoke(c.index);
        EXPECT_EQ(Types(panel->get_AllItems()), c.shown) << "index " << c.index;
    }
    panel->filterType = 11;
    panel->PopulateItems();
    EXPECT_EQ(Types(panel->get_AllItems()), "") << "a filter of 11 lists nothing";
    EXPECT_EQ(TextOf(built.Find("count")), "14");
    EXPECT_EQ(TextOf(built.Find("capacity")), " / 250");
}

TEST_F(ItemsInventoryPanelTest, TheDropDownHasTheType12EntryOnlyWithTheEnvironmentFlag)
{
    Ref<ItemsInventoryPanel> panel = Open();
    ASSERT_EQ(panel->elements.typeDropdown->get_options()->Count(), 9);
    EXPECT_EQ((*panel->elements.typeDropdown->get_options())[7]->get_text().ToUTF8(), Protocol::ItemScreens::kFilterType9)
        << "type 9's entry, then 10's last; 12 is missing";
    UIMgr::get_Instance()->CloseLayer(6);
    ObjectApiTests::DestroyAllGameObjects();
    account->environment->switch12 = true;
    panel = Open();
    ASSERT_EQ(panel->elements.typeDropdown->get_options()->Count(), 10);
    EXPECT_EQ((*panel->elements.typeDropdown->get_options())[9]->get_text().ToUTF8(), Protocol::ItemScreens::kFilterType12);
    UIMgr::get_Instance()->CloseLayer(6);
    panel = built.root->GetComponent<ItemsInventoryPanel>();
    UIMgr::get_Instance()->GotoPanel<ItemsInventoryPanel>();
    EXPECT_EQ(panel->elements.typeDropdown->get_options()->Count(), 10) << "the options are built once";
}

TEST_F(ItemsInventoryPanelTest, AnInventoryChangeReturnsTheDetailToTheFirstItemAndAnEmptyFilterKeepsTheLast)
{
    const Ref<ItemsInventoryPanel> panel = Open();
    panel->ShowItemsOfType(4); // components
    Add(3, "second component");
    EXPECT_EQ(DetailName(), "item3");
    panel->SelectItem(Ref<Item>((*captain->items)[14]));
    EXPECT_EQ(DetailName(), "second component");
    captain->ItemsChanged.Invoke();
    EXPECT_EQ(DetailName(), "item3") << "back to the first of the filter";
    EXPECT_EQ(panel->get_SelectedItem()->name.ToUTF8(), "item3");
    EXPECT_EQ(Types(panel->get_AllItems()), "3 3");

    RemoveType(9); // the only stack of type 9
    panel->ShowItemsOfType(7);
    EXPECT_TRUE(panel->get_AllItems().empty());
    EXPECT_FALSE(panel->get_SelectedItem());
    EXPECT_EQ(DetailName(), "item3") << "an empty filter leaves the last item shown";

    // The grid's cells select their item.
    panel->ShowItemsOfType(0);
    RunFrames(2);
    const Ref<ReravUveruv::GameObject> cell = panel->elements.list->GetCell(2);
    ASSERT_TRUE(cell);
    cell->GetComponent<ItemDisplay>()->button->get_onClick()->Invoke();
    EXPECT_EQ(DetailName(), "item2");
}

TEST_F(ItemsInventoryPanelTest, TheSellButtonShowsOnlyInItemDebugModeAndTheSpecialItemOffersTheMiniGame)
{
    Ref<ItemsInventoryPanel> panel = Open();
    EXPECT_FALSE(built.Find("sell")->get_activeSelf()) << "debug mode off";
    UIMgr::get_Instance()->CloseLayer(6);
    ItemDebug::SetMode(1);
    UIMgr::get_Instance()->GotoPanel<ItemsInventoryPanel>();
    EXPECT_TRUE(built.Find("sell")->get_activeSelf());

    Popup();
    const Ref<Item> special = Add(4, Protocol::ItemScreens::kMiniGameSymbol);
    panel->SelectItem(special);
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_TRUE(popup->shown->useBigConfirm);
    popup->Confirm();
    EXPECT_FALSE(panel->get_Entered()) << "the inventory closes (and the launcher, in the game's scene only, is looked up by name)";
}

TEST_F(ItemsInventoryPanelTest, WithoutOptionalReferencesItListsAndFiltersAndWithoutAnItemListItKeepsTheGrid)
{
    const Ref<ItemsInventoryPanel> panel = Open(Screens::TileRefs::Bare);
    ASSERT_TRUE(panel->get_Entered());
    panel->ShowItemsOfType(6);
    EXPECT_EQ(Types(panel->get_AllItems()), "4");
    panel->SelectItem(Ref<Item>((*captain->items)[2]));
    panel->SellItem(); // debug mode off: nothing is sent
    captain->items = nullptr;
    panel->OnItemsChanged();
    EXPECT_EQ(Types(panel->get_AllItems()), "") ;
    UIMgr::get_Instance()->CloseLayer(6);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(ErrorLines(), 0);
}
} // namespace
} // namespace GameTests
