// The mission, map and battle pages on fixture panels: the ticket count as a number, the abilities
// that can be used, the crew choices with and without a Button, the dialogue's options, and the
// sector map's marker lists over an empty pool.
#include "tests/Shared/game/automation/MadeScene.h"
#include "tests/Shared/game/automation/PageRig.h"

#include "game/automation/pages/MissionPages.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/ships/BattleStations.h"
#include "game/features/ships/ShipBattleActionButton.h"
#include "game/features/store/BuyButton.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/TopHudBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using namespace Game;

class MissionPagesTest : public PageRig
{
protected:
};

TEST_F(MissionPagesTest, TicketCountIsZeroForAnEmptyTextElseADecimalInteger)
{
    const Ref<CadetChallengePanel> panel = Panel<CadetChallengePanel>("CadetChallengePanel");
    EXPECT_EQ(Raises([] { CadetChallengePanelTestObject::get_number_currentTickets(); }), kNullReference); // no top bar
    panel->topBar = Widget<TopHudBar>("TopBar", panel->get_gameObject());
    panel->topBar->ticketsButton = Widget<TicketBalanceButton>("Tickets", panel->topBar->get_gameObject());
    EXPECT_EQ(CadetChallengePanelTestObject::get_button_tickets().Get(), panel->topBar->ticketsButton->get_gameObject().Get());
    EXPECT_EQ(Raises([] { CadetChallengePanelTestObject::get_number_currentTickets(); }), kNullReference); // no count text
    panel->topBar->ticketsButton->balanceText = Text("Count", panel->topBar->ticketsButton, "");
    struct Case
    {
        const char* text;
        int32_t number;
        const char* raised;
    };
    for (const Case& c : std::vector<Case>{{"", 0, ""},
                                           {"7", 7, ""},
                                           {" 12 ", 12, ""},
                                           {"+4", 4, ""},
                                           {"-3", -3, ""},
                                           {"2147483647", 2147483647, ""},
                                           {"five", 0, kFormat},
                                           {"1 2", 0, kFormat},
                                           {"+-1", 0, kFormat},
                                           {"3/5", 0, kFormat},
                                           {"\xD9\xA3", 0, kFormat},
                                           {"2147483648", 0, "System.OverflowException"}})
    {
        panel->topBar->ticketsButton->balanceText->set_text(String(c.text));
        int32_t number = -1;
        EXPECT_EQ(Raises([&] { number = CadetChallengePanelTestObject::get_number_currentTickets(); }), c.raised) << c.text;
        if (!*c.raised)
            EXPECT_EQ(number, c.number) << c.text;
    }
}

TEST_F(MissionPagesTest, ActionButtonsLeaveOutDisabledAbilities)
{
    const Ref<ShipBattlePanel> panel = Panel<ShipBattlePanel>("ShipBattlePanel");
    EXPECT_EQ(Raises([] { ShipBattlePanelTestObject::get_buttons_action(); }), kNullReference); // no row
    panel->playerButtons = ScriptRuntime::NewArray<Ref<ShipBattleActionButton>>(4);
    std::vector<Ref<ReravUveruv::UI::Button>> buttons;
    for (int i = 0; i < 4; ++i)
    {
        const GameObjectRef object = Button(("Ability" + std::to_string(i)).c_str(), panel->get_gameObject());
        (*panel->playerButtons)[i] = object->AddComponent<ShipBattleActionButton>();
        (*panel->playerButtons)[i]->button = object->GetComponent<ReravUveruv::UI::Button>();
        buttons.push_back((*panel->playerButtons)[i]->button);
    }
    EXPECT_EQ(ShipBattlePanelTestObject::get_buttons_action().size(), 4u);
    (*panel->playerButtons)[1]->set_enabled(false);
    (*panel->playerButtons)[3]->get_gameObject()->SetActive(false);
    const std::vector<Ref<ReravUveruv::UI::Button>> usable = ShipBattlePanelTestObject::get_buttons_action();
    ASSERT_EQ(usable.size(), 2u);
    EXPECT_EQ(usable[0].Get(), buttons[0].Get());
    EXPECT_EQ(usable[1].Get(), buttons[2].Get());
}

TEST_F(MissionPagesTest, BattleStartReadsSlotsCrewChoicesAndTheEngagePrice)
{
    const Ref<ShipBattleStartPanel> panel = Panel<ShipBattleStartPanel>("ShipBattleStartPanel");
    EXPECT_EQ(Raises([] { ShipBattleStartPanelTestObject::get_buttons_crewChoice(); }), kNullReference);
    panel->battleStations = Widget<BattleStationsDisplay>("Stations", panel->get_gameObject());
    const GameObjectRef stations = panel->battleStations->get_gameObject();
    panel->battleStations->slots = ScriptRuntime::NewArray<Ref<BattleStationSlotDisplay>>(3);
    for (int i : {0, 2})
    {
        (*panel->battleStations->slots)[i] = Widget<BattleStationSlotDisplay>("Slot", stations);
        (*panel->battleStations->slots)[i]->button = UiButton("SlotButton", (*panel->battleStations->slots)[i]);
    }
    const std::vector<Ref<ReravUveruv::UI::Button>> slots = ShipBattleStartPanelTestObject::get_buttons_battleSlot();
    ASSERT_EQ(slots.size(), 2u); // the empty slot entry is left out
    EXPECT_EQ(slots[1].Get(), (*panel->battleStations->slots)[2]->button.Get());

    panel->battleStations->picker = Widget<SelectCrewPanel>("Picker", stations);
    const GameObjectRef picker = panel->battleStations->picker->get_gameObject();
    const GameObjectRef withButton = Button("CrewCard(Clone)", Rect("Cell", picker));
    Rect("CrewCard(Clone)", Rect("Cell", picker)); // a card still without its Button
    const std::vector<Ref<ReravUveruv::UI::Button>> choices = ShipBattleStartPanelTestObject::get_buttons_crewChoice();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0]->get_gameObject().Get(), withButton.Get());
    EXPECT_FALSE(choices[1]);

    EXPECT_FALSE(ShipBattleStartPanelTestObject::get_button_closeCrewChoice());
    panel->battleStations->picker->closeButton = UiButton("Close", picker);
    EXPECT_EQ(ShipBattleStartPanelTestObject::get_button_closeCrewChoice().Get(), panel->battleStations->picker->closeButton.Get());
    EXPECT_EQ(Raises([] { ShipBattleStartPanelTestObject::get_button_engage(); }), kNullReference);
    panel->startButton = Widget<BuyButton>("Start", panel->get_gameObject());
    panel->startButton->button = UiButton("Buy", panel->startButton);
    EXPECT_EQ(ShipBattleStartPanelTestObject::get_button_engage().Get(), panel->startButton->button.Get());
}

TEST_F(MissionPagesTest, DialogueOptionsAreTheOptionsButtonsInOrderWithoutEmptyEntries)
{
    const Ref<MissionResponsePanel> panel = Panel<MissionResponsePanel>("MissionResponsePanel");
    panel->elements = ScriptRuntime::New<MissionResponsePanel::UIElements>();
    EXPECT_EQ(Raises([] { MissionResponsePanelTestObject::get_buttons_options(); }), kNullReference);
    panel->elements->optionButtons = ScriptRuntime::NewArray<Ref<NarrativeOptionButton>>(3);
    for (int i : {0, 2})
    {
        (*panel->elements->optionButtons)[i] = Widget<NarrativeOptionButton>("Option", panel->get_gameObject());
        (*panel->elements->optionButtons)[i]->button = UiButton("OptionButton", (*panel->elements->optionButtons)[i]);
    }
    const std::vector<Ref<ReravUveruv::UI::Button>> options = MissionResponsePanelTestObject::get_buttons_options();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].Get(), (*panel->elements->optionButtons)[0]->button.Get());
    EXPECT_EQ(options[1].Get(), (*panel->elements->optionButtons)[2]->button.Get());
    panel->elements->bodyText = Text("body", panel, "Hail them?");
    EXPECT_EQ(MissionResponsePanelTestObject::get_string_narrative().ToUTF8(), "Hail them?");
    EXPECT_EQ(Raises([] { MissionResponsePanelTestObject::get_string_confirm(); }), kNullReference);
    const GameObjectRef content = Rect("main", Rect("Frame", panel->get_gameObject()));
    EXPECT_EQ(MissionResponsePanelTestObject::get_obj_panelContent().Get(), content.Get());
}

TEST_F(MissionPagesTest, DisputeMarkersAreFoundBelowThePoolsObjects)
{
    EXPECT_EQ(Raises([] { SectorMapTestObject::get_objectPool(); }), "System.ArgumentException"); // no map scene
    MadeScene map(PageNames::kSectorMapPool);
    EXPECT_TRUE(SectorMapTestObject::get_objectPool().empty());
    EXPECT_TRUE(SectorMapTestObject::get_button_disputes().empty());
    EXPECT_EQ(Failures().size(), 1u); // a find over an empty list
    EXPECT_TRUE(SectorMapTestObject::get_button_testDisputes().empty());
    EXPECT_EQ(Failures().size(), 2u);

    const GameObjectRef root = ReravUveruv::GameObject::New(String("Map"));
    const GameObjectRef systems = Rect("Systems", root);
    Rect("DisputeMarker", root); // in the pool, but below none of its objects
    const GameObjectRef marker = Rect("DisputeMarker", systems);
    Rect("DisputeMarker 2", systems);
    const GameObjectRef test = Rect("TestDispute 1", systems);
    const std::vector<GameObjectRef> disputes = SectorMapTestObject::get_button_disputes();
    ASSERT_EQ(disputes.size(), 1u);
    EXPECT_EQ(disputes[0].Get(), marker.Get());
    const std::vector<GameObjectRef> tests = SectorMapTestObject::get_button_testDisputes();
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].Get(), test.Get());
    EXPECT_EQ(Failures().size(), 2u);
    ReravUveruv::Object::DestroyImmediate(root.Get());
}

TEST_F(MissionPagesTest, MapOverlayAndDisputeResultReadTheirButtons)
{
    EXPECT_EQ(Raises([] { SectorMapUIPanelTestObject::get_button_system(); }), kNullReference);
    const Ref<SectorMapUIPanel> map = Panel<SectorMapUIPanel>("SectorMapUIPanel");
    map->closeButton = UiButton("System", map);
    map->storeButton = UiButton("Store", map);
    EXPECT_EQ(SectorMapUIPanelTestObject::get_button_system().Get(), map->closeButton.Get());
    EXPECT_EQ(SectorMapUIPanelTestObject::get_button_timePortal().Get(), map->storeButton.Get());
    const Ref<DisputeResolutionPopup> popup = Panel<DisputeResolutionPopup>("DisputeResolutionPopup");
    popup->closeButton = UiButton("Continue", popup);
    EXPECT_EQ(DisputeResolutionPopupTestObject::get_button_continue().Get(), popup->closeButton.Get());
}
} // namespace
} // namespace DriverTests
