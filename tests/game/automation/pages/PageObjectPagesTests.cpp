// The game's GamePages: with no pages installed, the adapter's and the helpers' reads go through the
// page objects, on fixture panels of the game's classes.
#include "tests/Shared/game/automation/PageRig.h"

#include "game/automation/game/GameMaster.h"
#include "game/automation/game/GamePages.h"
#include "game/automation/pages/PageObjectPages.h"
#include "game/core/protocol/AutomationGameProtocol.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/ships/BattleStations.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/hud/HUD.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

namespace DriverTests
{
namespace
{
using namespace Game;

class PageObjectPagesTest : public PageRig
{
};

TEST_F(PageObjectPagesTest, TheGamesPagesAreThePageObjects)
{
    GamePages& pages = GamePages::Current();
    ASSERT_NE(dynamic_cast<PageObjectPages*>(&pages), nullptr);
    // Nothing open: the checked members answer null, the others raise as their page does.
    EXPECT_FALSE(pages.ErrorPanel_primary());
    EXPECT_FALSE(pages.ErrorPanel_button_close());
    EXPECT_FALSE(pages.LoadingServerPanel_obj_loadingServer());
    EXPECT_EQ(Raises([&] { pages.HUD_button_crew(); }), kNullReference);

    const Ref<ErrorPanel> error = Panel<ErrorPanel>("ErrorPanel");
    error->firstButton = UiButton("Ok", error);
    error->messageText = Text("Message", error, "No signal");
    EXPECT_EQ(pages.ErrorPanel_primary().Get(), static_cast<ReravUveruv::Component*>(error.Get()));
    EXPECT_EQ(pages.ErrorPanel_button_close().Get(), static_cast<ReravUveruv::Component*>(error->firstButton.Get()));
    EXPECT_EQ(pages.ErrorPanel_string_message().ToUTF8(), "No signal");

    const Ref<HUD> hud = Panel<HUD>("HUD");
    hud->btnMenu = UiButton("Menu", hud);
    EXPECT_EQ(pages.HUD_button_menu().Get(), static_cast<ReravUveruv::Component*>(hud->btnMenu.Get()));

    EXPECT_FALSE(pages.SpecialOfferPanel_button_close());
    const Ref<SpecialOfferPanel> offer = Panel<SpecialOfferPanel>("SpecialOfferPanel");
    offer->closeButton = UiButton("OfferClose", offer);
    EXPECT_EQ(pages.SpecialOfferPanel_button_close().Get(), static_cast<ReravUveruv::Component*>(offer->closeButton.Get()));
}

// A popup built without its labels (as the scenes' is) is read from what it was shown with, so
// the error check that every click runs first reads it without raising.
TEST_F(PageObjectPagesTest, AnOpenPopupWithoutLabelsIsReadFromWhatItWasShownWith)
{
    GamePages& pages = GamePages::Current();
    AutomationRunState& state = AutomationState();
    EXPECT_EQ(Raises([&] { pages.ConfirmationPopupPanel_string_title(); }), kNullReference) << "no popup";
    const Ref<ConfirmationPopupPanel> popup = Panel<ConfirmationPopupPanel>("ConfirmationPopup");
    EXPECT_TRUE(pages.ConfirmationPopupPanel_string_title().IsNull()) << "nothing shown yet";
    popup->shown = ScriptRuntime::New<ConfirmationPopupBuilder>();
    popup->shown->title = String("Account registered");
    popup->shown->message = String("Your account was created.");
    popup->get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>()->set_interactable(true); // open, as its Show leaves it
    EXPECT_EQ(pages.ConfirmationPopupPanel_string_title().ToUTF8(), "Account registered");
    EXPECT_EQ(Raises([] { GameAssert::CheckNoErrorPopups(); }), "");
    EXPECT_FALSE(state.ErrorPopupDetected) << "a confirmation is no error";

    popup->shown->title = String(Protocol::AutomationGame::kErrorTitle);
    popup->shown->message = String("Server said no");
    EXPECT_EQ(Raises([] { GameAssert::CheckNoErrorPopups(); }), "");
    EXPECT_TRUE(state.ErrorPopupDetected);
    EXPECT_NE(state.ErrorPopupMessage.find("Server said no"), std::string::npos);
    state.ErrorPopupDetected = state.TryContinueAfterError = state.UnexpectedErrorOccurredDuringCurrentSession = false;
    state.ErrorPopupMessage.clear();

    popup->titleText = Text("Title", popup, "Reward");
    EXPECT_EQ(pages.ConfirmationPopupPanel_string_title().ToUTF8(), "Reward") << "a label is read first";
}

TEST_F(PageObjectPagesTest, BattleSlotsCarryTheirAssignedCrewView)
{
    const Ref<ShipBattleStartPanel> panel = Panel<ShipBattleStartPanel>("ShipBattleStartPanel");
    const GameObjectRef stations = Rect("Stations", panel->get_gameObject());
    stations->SetActive(false);
    panel->battleStations = stations->AddComponent<BattleStationsDisplay>();
    panel->battleStations->slots = ScriptRuntime::NewArray<Ref<BattleStationSlotDisplay>>(2);
    const Ref<BattleStationSlotDisplay> slot = Rect("Slot", stations)->AddComponent<BattleStationSlotDisplay>();
    slot->button = UiButton("SlotButton", slot);
    slot->actionGroup = Rect("Action", slot->get_gameObject());
    (*panel->battleStations->slots)[1] = slot;
    const std::vector<GamePages::BattleSlot> slots = GamePages::Current().ShipBattleStartPanel_slots();
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].button.Get(), static_cast<ReravUveruv::Component*>(slot->button.Get()));
    EXPECT_EQ(slots[0].assignedCrew.Get(), slot->actionGroup.Get());
}
} // namespace
} // namespace DriverTests
