#include "game/automation/pages/ArenaPages.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/pages/StorePages.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/TopHudBar.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using namespace Pages;

namespace
{
ButtonRef FirstDivisionButton()
{
    const Ref<PvpDivisionItem> first = AutomationExtensions::First(PvpDivisionsPanelTestObject::get_divisions());
    return ObjectOf(first)->GetComponent<ReravUveruv::UI::Button>();
}

// The top bar's counter of arena tickets (null-reference error when it has none).
TicketBalanceButton& ArenaTickets()
{
    const TopHudBar& bar = Live(ReravUveruv::As<TopHudBar>(Live(PVPMatchPanelTestObject::get_primary()).topBar.Get()));
    for (const Ref<TicketBalanceButton>& counter : {bar.ticketsButton, bar.secondTicketsButton})
        if (counter && counter->currency == int32_t(Currency::MatchTickets))
            return *counter;
    return Live(Ref<TicketBalanceButton>());
}

// The stations panel's object (null-reference error without the panel).
GameObjectRef StationsPanel() { return ObjectOf(PVPBattleStationsPanelTestObject::get_primary()); }
}

// [SECTION] Divisions
ButtonRef PvpDivisionsPanelTestObject::get_button_close() { return Open().closeButton; }

std::vector<Ref<PvpDivisionItem>> PvpDivisionsPanelTestObject::get_divisions()
{
    std::vector<Ref<PvpDivisionItem>> divisions;
    for (const GameObjectRef& object : AllNamed(ObjectOf(get_primary()), ArenaPageNames::kDivisionItem, true))
        if (const Ref<PvpDivisionItem> item = object->GetComponent<PvpDivisionItem>())
            divisions.push_back(item);
    return divisions;
}

ButtonRef PvpDivisionsPanelTestObject::get_button_commanderDivision() { return FirstDivisionButton(); }
ButtonRef PvpDivisionsPanelTestObject::get_button_captainDivision() { return FirstDivisionButton(); }
ButtonRef PvpDivisionsPanelTestObject::get_button_admiralDivision() { return FirstDivisionButton(); }

// [SECTION] Match
ButtonRef PVPMatchPanelTestObject::get_button_battleStations() { return Live(get_primary()).battleStationsButton; }
ButtonRef PVPMatchPanelTestObject::get_button_close() { return Live(get_primary()).closeButton; }
GameObjectRef PVPMatchPanelTestObject::get_button_tickets() { return ArenaTickets().get_gameObject(); }
int32_t PVPMatchPanelTestObject::get_number_currentTickets() { return ParseNumber(TextOf(ArenaTickets().balanceText).ToUTF8()); }

GameObjects PVPMatchPanelTestObject::get_button_opponentChoices()
{
    GameObjects buttons;
    for (const GameObjectRef& choice : AllNamed(ObjectOf(get_primary()), ArenaPageNames::kOpponentChoice, true))
        if (const GameObjectRef buy = Named(choice, StorePageNames::kPlainBuy, false))
            buttons.push_back(buy);
    return buttons;
}

// [SECTION] Battle stations
GameObjects PVPBattleStationsPanelTestObject::get_buttons_shipCrewSlot()
{
    return AutomationExtensions::GetActiveAndVisibleObjectsInList(AllNamed(StationsPanel(), ArenaPageNames::kShipCrewSlot, true));
}

GameObjects PVPBattleStationsPanelTestObject::get_buttons_crewChoice() { return AllNamed(StationsPanel(), PageNames::kCrewCard, true); }

GameObjects PVPBattleStationsPanelTestObject::get_buttons_unStationedCrewChoice()
{
    GameObjects choices;
    for (const GameObjectRef& choice : get_buttons_crewChoice())
        if (!Driver::IsActiveVisibleAndInteractable(Named(choice, ArenaPageNames::kStationedMarker, true)))
            choices.push_back(choice);
    return choices;
}

ButtonRef PVPBattleStationsPanelTestObject::get_button_engage() { return Live(get_primary()).engageButton; }
// The close button every panel holds, not the stations' own.
ButtonRef PVPBattleStationsPanelTestObject::get_button_close() { return static_cast<UIPanel&>(Live(get_primary())).backButton; }

void RegisterArenaPageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PvpDivisionsPanelTestObject>(kAutomationNamespace, "PvpDivisionsPanelTestObject");
}
} // namespace Game
