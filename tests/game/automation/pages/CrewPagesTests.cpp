// The crew and item pages on fixture panels: the crew picker's own list, the portrait names of crew
// cards and the card look-up by name, and the inventory's items.
#include "tests/Shared/game/automation/PageRig.h"

#include "game/automation/driver/Driver.h"
#include "game/automation/pages/CrewPages.h"
#include "game/core/protocol/AutomationGameProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/items/ItemsInventoryPanel.h"
#include "game/ui/screens/CrewScreens.h"
#include "game/ui/screens/ItemScreens.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Scrollbar.h"

#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using namespace Game;

class CrewPagesTest : public PageRig
{
protected:
    void SetUp() override
    {
        PageRig::SetUp();
        panel = Panel<CrewDetailsPanel>("CrewDetailsPanel");
    }
    void TearDown() override
    {
        panel = nullptr;
        PageRig::TearDown();
    }
    // A crew card under the panel whose portrait image shows a texture of that name; null texture
    // name: a portrait object without an Image.
    GameObjectRef Card(const char* texture)
    {
        const GameObjectRef card = Rect("CrewCard(Clone)", Rect("Cell", panel->get_gameObject()));
        const GameObjectRef portrait = Rect(PageNames::kPortraitImage, Rect("Frame", card));
        if (texture)
        {
            const Ref<ReravUveruv::Texture2D> picture = ReravUveruv::Texture2D::New(4, 4);
            picture->set_name(String(texture));
            portrait->AddComponent<ReravUveruv::UI::Image>()->set_sprite(
                ReravUveruv::Sprite::Create(picture, ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0)));
        }
        return card;
    }
    Ref<CrewDetailsPanel> panel;
};

TEST_F(CrewPagesTest, CrewAllIsThePickersOwnList)
{
    EXPECT_TRUE(CrewDetailsPanelTestObject::get_crew_all().empty());
    ASSERT_EQ(Failures().size(), 1u); // no picker
    const GameObjectRef object = Rect("SelectCrewPanel", Rect("Body", panel->get_gameObject()));
    object->SetActive(false);
    EXPECT_EQ(Raises([] { CrewDetailsPanelTestObject::get_crew_all(); }), kNullReference); // no picker component
    const Ref<SelectCrewPanel> picker = object->AddComponent<SelectCrewPanel>();
    const CrewDetailsPanelTestObject::CrewList& crew = CrewDetailsPanelTestObject::get_crew_all();
    EXPECT_EQ(&crew, &picker->get_AllCrew());
    const Ref<Crew> added = ScriptRuntime::New<Crew>();
    picker->SetExtraCrew({added});
    ASSERT_EQ(crew.size(), 1u); // crew listed later show in the list taken before
    EXPECT_EQ(crew[0].Get(), added.Get());
    EXPECT_EQ(Failures().size(), 1u);
}

class CrewScreenPagesTest : public PageRig
{
protected:
    void TearDown() override
    {
        built = Game::Screens::BuiltScreen();
        PageRig::TearDown();
    }
    Game::Screens::BuiltScreen built;
};

// The built crew details screen holds the roster's scroll view under the name the purchase check
// scrolls, with a vertical scrollbar, and it is the picker's own list.
TEST_F(CrewScreenPagesTest, TheBuiltCrewDetailsHoldTheRosterScrollWithAVerticalScrollbar)
{
    built = Game::Screens::BuildCrewDetailsPanel(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Full, canvas);
    const GameObjectRef scroll = Driver::FindIn(built.root, By::Name, String(Protocol::AutomationGame::kCrewListScrollName), true);
    ASSERT_TRUE(scroll);
    const Ref<ReravUveruv::UI::ScrollRect> view = scroll->GetComponent<ReravUveruv::UI::ScrollRect>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->get_verticalScrollbar());
    const Ref<CrewDetailsPanel> panel = built.root->GetComponent<CrewDetailsPanel>();
    ASSERT_TRUE(panel && panel->picker && panel->picker->list);
    EXPECT_EQ(panel->picker->list->scrollRect.Get(), view.Get());
    EXPECT_TRUE(Failures().empty());
}

// The close buttons the purchase check presses are the built screens' own close buttons, so the
// check leaves no panel open over the store.
TEST_F(CrewScreenPagesTest, TheCrewDetailsAndTheInventoryCloseThroughTheirBackButtons)
{
    built = Game::Screens::BuildCrewDetailsPanel(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Full, canvas);
    const Ref<CrewDetailsPanel> details = built.root->GetComponent<CrewDetailsPanel>();
    ASSERT_TRUE(details && details->closeButton);
    EXPECT_EQ(details->backButton.Get(), details->closeButton.Get());
    const Game::Screens::BuiltScreen inventoryScreen = Game::Screens::BuildItemsInventoryPanel(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Full, canvas);
    const Ref<ItemsInventoryPanel> inventory = inventoryScreen.root->GetComponent<ItemsInventoryPanel>();
    ASSERT_TRUE(inventory && inventory->elements.closeButton);
    EXPECT_EQ(inventory->backButton.Get(), inventory->elements.closeButton.Get());
}

TEST_F(CrewPagesTest, PortraitNameIsTheTextureNameBeforeItsLastUnderscore)
{
    struct Case
    {
        const char* texture;
        const char* portrait;
    };
    for (const Case& c : std::vector<Case>{{"rhee_head", "rhee"}, {"the_old_one_128", "the_old_one"}, {"_x", ""}, {"plain", "plain"}, {nullptr, ""}})
        EXPECT_EQ(CrewDetailsPanelTestObject::GetPortraitNameFromCrew(Card(c.texture), String(PageNames::kPortraitImage)).ToUTF8(), c.portrait)
            << (c.texture ? c.texture : "no image");
    EXPECT_EQ(CrewDetailsPanelTestObject::GetPortraitNameFromCrew(Card("rhee_head"), String("portrait")).ToUTF8(), ""); // no such child
}

TEST_F(CrewPagesTest, SpecificCardIsTheFirstMatchByEqualityOrLowerCaseContainment)
{
    const GameObjectRef noImage = Card(nullptr);
    const GameObjectRef captain = Card("captain_rhee_head");
    const GameObjectRef rhee = Card("rhee_head");
    const GameObjectRef tavin = Card("Tavin_head");
    EXPECT_EQ(CrewDetailsPanelTestObject::GetSpecificCrewCard(String("RHEE")).Get(), captain.Get()); // containment before the exact match
    EXPECT_EQ(CrewDetailsPanelTestObject::GetSpecificCrewCard(String("captain_rhee")).Get(), captain.Get());
    EXPECT_EQ(CrewDetailsPanelTestObject::GetSpecificCrewCard(String("Tavin")).Get(), tavin.Get()); // equal, case kept
    EXPECT_FALSE(CrewDetailsPanelTestObject::GetSpecificCrewCard(String("TAVIN"))); // "tavin" is not in "Tavin"
    EXPECT_FALSE(CrewDetailsPanelTestObject::GetSpecificCrewCard(String("Brenn")));
    EXPECT_EQ(CrewDetailsPanelTestObject::GetSpecificCrewCard(String("")).Get(), noImage.Get());
    EXPECT_EQ(Raises([] { CrewDetailsPanelTestObject::GetSpecificCrewCard(String()); }), kNullReference);
    (void)rhee;
    EXPECT_TRUE(Failures().empty());
}

TEST_F(CrewPagesTest, WithoutThePanelMembersRaiseOrFail)
{
    panel->get_gameObject()->SetActive(false);
    ReravUveruv::Object::DestroyImmediate(panel.Get());
    EXPECT_FALSE(CrewDetailsPanelTestObject::get_primary());
    EXPECT_EQ(Raises([] { CrewDetailsPanelTestObject::get_button_close(); }), kNullReference);
    EXPECT_EQ(Raises([] { ItemsInventoryPanelTestObject::get_items_all(); }), kNullReference);
    EXPECT_EQ(Raises([] { CharacterPanelTestObject::get_gui_captainName(); }), kNullReference);
    EXPECT_FALSE(CrewDetailsPanelTestObject::GetSpecificCrewCard(String("rhee")));
    EXPECT_EQ(Failures().size(), 1u); // the find's missing parent
    EXPECT_TRUE(ItemsInventoryPanelTestObject::get_objs_inventoryItems().empty());
    EXPECT_EQ(Failures().size(), 2u);
}

TEST_F(CrewPagesTest, InventoryItemsAreThePanelsOwnList)
{
    const Ref<ItemsInventoryPanel> inventory = Panel<ItemsInventoryPanel>("ItemsInventoryPanel");
    EXPECT_EQ(&ItemsInventoryPanelTestObject::get_items_all(), &inventory->get_AllItems());
    const GameObjectRef tile = Rect("ItemDisplay(Clone)", Rect("Grid", inventory->get_gameObject()));
    const std::vector<GameObjectRef> tiles = ItemsInventoryPanelTestObject::get_objs_inventoryItems();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].Get(), tile.Get());
    inventory->backButton = UiButton("Back", inventory);
    EXPECT_EQ(ItemsInventoryPanelTestObject::get_button_close().Get(), inventory->backButton.Get());
}
} // namespace
} // namespace DriverTests
