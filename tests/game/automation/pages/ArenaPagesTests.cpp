// The arena pages on fixture panels of the game's classes: the divisions (all three answering the
// first item), the match's ticket count and opponent buy buttons, and the battle stations' slots
// and the crew choices not yet seated.
#include "tests/Shared/game/automation/PageRig.h"

#include "game/automation/framework/TestAttributes.h"
#include "game/automation/pages/ArenaPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/TopHudBar.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using namespace Game;
namespace ArenaNames = Game::ArenaPageNames;

class ArenaPagesTest : public PageRig
{
protected:
    static std::vector<std::string> NamesOf(const Pages::GameObjects& objects)
    {
        std::vector<std::string> names;
        for (const GameObjectRef& object : objects)
            names.push_back(object->get_name().ToUTF8());
        return names;
    }
};

TEST_F(ArenaPagesTest, WithoutTheirPanelsTheGettersRaiseTheNullReferenceError)
{
    const std::vector<std::pair<const char*, std::function<void()>>> getters = {
        {"divisions close", [] { PvpDivisionsPanelTestObject::get_button_close(); }},
        {"divisions", [] { PvpDivisionsPanelTestObject::get_divisions(); }},
        {"commander", [] { PvpDivisionsPanelTestObject::get_button_commanderDivision(); }},
        {"battle stations", [] { PVPMatchPanelTestObject::get_button_battleStations(); }},
        {"tickets", [] { PVPMatchPanelTestObject::get_number_currentTickets(); }},
        {"opponents", [] { PVPMatchPanelTestObject::get_button_opponentChoices(); }},
        {"slots", [] { PVPBattleStationsPanelTestObject::get_buttons_shipCrewSlot(); }},
        {"unstationed", [] { PVPBattleStationsPanelTestObject::get_buttons_unStationedCrewChoice(); }},
        {"engage", [] { PVPBattleStationsPanelTestObject::get_button_engage(); }},
        {"stations close", [] { PVPBattleStationsPanelTestObject::get_button_close(); }},
    };
    for (const auto& [name, getter] : getters)
        EXPECT_EQ(Raises(getter), kNullReference) << name;
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ArenaPagesTest, TheDivisionsPageIsNamedForItsPanelAndTheOthersOfferOnlyTheirPanel)
{
    ScriptingClass* page = ScriptRuntime::ClassOf<PvpDivisionsPanelTestObject>();
    EXPECT_EQ(page->name, "PvpDivisionsPanelTestObject");
    EXPECT_EQ(page->nameSpace, Game::kAutomationNamespace);
    EXPECT_FALSE(PVPMatchPanelTestObject::get_primary());
    const Ref<PVPMatchPanel> match = Panel<PVPMatchPanel>("PVPMatchPanel");
    EXPECT_EQ(PVPMatchPanelTestObject::get_primary().Get(), match.Get());
    const Ref<PVPBattleStationsPanel> stations = Panel<PVPBattleStationsPanel>("PVPBattleStationsPanel");
    EXPECT_EQ(PVPBattleStationsPanelTestObject::get_primary().Get(), stations.Get());
}

TEST_F(ArenaPagesTest, EveryDivisionAnswersTheFirstItemsButton)
{
    const Ref<PvpDivisionsPanel> panel = Panel<PvpDivisionsPanel>("PvpDivisionsPanel");
    panel->closeButton = UiButton("Close", panel);
    EXPECT_EQ(PvpDivisionsPanelTestObject::get_button_close().Get(), panel->closeButton.Get());
    EXPECT_TRUE(PvpDivisionsPanelTestObject::get_divisions().empty());
    EXPECT_EQ(Raises([] { PvpDivisionsPanelTestObject::get_button_commanderDivision(); }), kNullReference);

    // A named object without the component is no division.
    Rect((std::string(ArenaNames::kDivisionItem) + ".plain").c_str(), panel->get_gameObject());
    std::vector<Ref<PvpDivisionItem>> items;
    for (const char* tier : {".commander", ".captain", ".admiral"})
    {
        const GameObjectRef object = Button((std::string(ArenaNames::kDivisionItem) + tier).c_str(), panel->get_gameObject());
        object->SetActive(false);
        items.push_back(object->AddComponent<PvpDivisionItem>());
    }
    const std::vector<Ref<PvpDivisionItem>> divisions = PvpDivisionsPanelTestObject::get_divisions();
    ASSERT_EQ(divisions.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(divisions[i].Get(), items[i].Get());
    const ReravUveruv::UI::Button* first = items[0]->get_gameObject()->GetComponent<ReravUveruv::UI::Button>().Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PvpDivisionsPanelTestObject::get_button_commanderDivision().Get(), first);
    EXPECT_EQ(PvpDivisionsPanelTestObject::get_button_captainDivision().Get(), first);
    EXPECT_EQ(PvpDivisionsPanelTestObject::get_button_admiralDivision().Get(), first);
}

TEST_F(ArenaPagesTest, MatchReadsItsTopBarsArenaTicketCounter)
{
    const Ref<PVPMatchPanel> panel = Panel<PVPMatchPanel>("PVPMatchPanel");
    panel->battleStationsButton = UiButton("BattleStations", panel);
    panel->closeButton = UiButton("Close", panel);
    EXPECT_EQ(PVPMatchPanelTestObject::get_button_battleStations().Get(), panel->battleStationsButton.Get());
    EXPECT_EQ(PVPMatchPanelTestObject::get_button_close().Get(), panel->closeButton.Get());
    EXPECT_EQ(Raises([] { PVPMatchPanelTestObject::get_button_tickets(); }), kNullReference); // no top bar

    const Ref<TopHudBar> bar = Widget<TopHudBar>("TopBar", panel->get_gameObject());
    panel->topBar = bar;
    // The bar's cadet counter is not the arena's; its second counter counts match tickets.
    bar->ticketsButton = Widget<TicketBalanceButton>("CadetTickets", bar->get_gameObject());
    EXPECT_EQ(Raises([] { PVPMatchPanelTestObject::get_button_tickets(); }), kNullReference);
    const Ref<TicketBalanceButton> arena = bar->secondTicketsButton = Widget<TicketBalanceButton>("Tickets", bar->get_gameObject());
    arena->currency = int32_t(Currency::MatchTickets);
    EXPECT_EQ(PVPMatchPanelTestObject::get_button_tickets().Get(), arena->get_gameObject().Get());
    arena->balanceText = Text("Count", arena, "");
    EXPECT_EQ(PVPMatchPanelTestObject::get_number_currentTickets(), 0);
    arena->balanceText->set_text(String("12"));
    EXPECT_EQ(PVPMatchPanelTestObject::get_number_currentTickets(), 12);
    for (const char* text : {"twelve", "1 2", "12/20"})
    {
        arena->balanceText->set_text(String(text));
        EXPECT_EQ(Raises([] { PVPMatchPanelTestObject::get_number_currentTickets(); }), kFormat) << text;
    }
}

TEST_F(ArenaPagesTest, OpponentChoicesHoldTheBuyButtonsThatAreThere)
{
    const Ref<PVPMatchPanel> panel = Panel<PVPMatchPanel>("PVPMatchPanel");
    EXPECT_TRUE(PVPMatchPanelTestObject::get_button_opponentChoices().empty());
    std::vector<GameObjectRef> buys;
    for (int i = 0; i < 3; ++i)
    {
        const GameObjectRef choice = Rect((std::string(ArenaNames::kOpponentChoice) + "." + std::to_string(i)).c_str(), panel->get_gameObject());
        // The second opponent shows no buy button, only one whose name merely holds the plain name.
        buys.push_back(Button(i == 1 ? "BuyButtonFrame" : StorePageNames::kPlainBuy, choice));
    }
    const Pages::GameObjects found = PVPMatchPanelTestObject::get_button_opponentChoices();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Get(), buys[0].Get());
    EXPECT_EQ(found[1].Get(), buys[2].Get());
}

TEST_F(ArenaPagesTest, StationsKeepShownSlotsAndTheCrewNotSeated)
{
    const Ref<PVPBattleStationsPanel> panel = Panel<PVPBattleStationsPanel>("PVPBattleStationsPanel");
    panel->engageButton = UiButton("Engage", panel);
    panel->closeButton = UiButton("OwnClose", panel);
    static_cast<UIPanel&>(*panel).backButton = UiButton("Close", panel);
    EXPECT_EQ(PVPBattleStationsPanelTestObject::get_button_engage().Get(), panel->engageButton.Get());
    EXPECT_EQ(PVPBattleStationsPanelTestObject::get_button_close()->get_gameObject()->get_name().ToUTF8(), "Close");

    std::vector<GameObjectRef> slots;
    for (const char* slot : {"StationSlot.0", "StationSlot.1", "StationSlot.2", "StationSlot.3"})
        slots.push_back(Button(slot, panel->get_gameObject()));
    slots[1]->SetActive(false);
    slots[3]->AddComponent<ReravUveruv::CanvasGroup>()->set_interactable(false);
    EXPECT_EQ(NamesOf(PVPBattleStationsPanelTestObject::get_buttons_shipCrewSlot()), (std::vector<std::string>{"StationSlot.0", "StationSlot.2"}));

    // Crew cards: no marker, a hidden marker, a shown marker, a marker that is not interactable.
    const GameObjectRef picker = Rect("Picker", panel->get_gameObject());
    const std::vector<std::string> cards = {"CrewCard.none", "CrewCard.hidden", "CrewCard.seated", "CrewCard.faded"};
    for (const std::string& card : cards)
    {
        const GameObjectRef object = Button(card.c_str(), picker);
        if (card == "CrewCard.none")
            continue;
        const GameObjectRef marker = Rect(ArenaNames::kStationedMarker, object);
        if (card == "CrewCard.hidden")
            marker->SetActive(false);
        if (card == "CrewCard.faded")
            marker->AddComponent<ReravUveruv::CanvasGroup>()->set_interactable(false);
    }
    EXPECT_EQ(NamesOf(PVPBattleStationsPanelTestObject::get_buttons_crewChoice()), cards);
    EXPECT_EQ(NamesOf(PVPBattleStationsPanelTestObject::get_buttons_unStationedCrewChoice()),
              (std::vector<std::string>{"CrewCard.none", "CrewCard.hidden", "CrewCard.faded"}));
}
} // namespace
} // namespace DriverTests
