#pragma once
// The page objects of the arena: the divisions, the match of one division and its battle
// stations. The match and battle-stations pages offer only their panel.

#include "game/automation/pages/PageObject.h"

#include "game/features/arena/pvp/PVPBattleStationsPanel.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/arena/pvp/PvpDivisionsPanel.h"

#include <cstdint>
#include <vector>

namespace Game
{
// The object names the arena pages look for.
namespace ArenaPageNames
{
inline constexpr char kDivisionItem[] = "DivisionItem";
inline constexpr char kOpponentChoice[] = "OpponentChoice";
inline constexpr char kShipCrewSlot[] = "StationSlot";
// A crew choice is a crew card of the stations' picker; its equipped marker shows it is seated.
inline constexpr char kStationedMarker[] = "equipped";
}

class PvpDivisionsPanelTestObject final : public Pages::PanelTestObject<PvpDivisionsPanelTestObject, PvpDivisionsPanel>
{
    KORVO_SCRIPT_CLASS(PvpDivisionsPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_close();
    // A new list of the division items found by name, those that carry the component.
    static std::vector<ScriptRuntime::Ref<PvpDivisionItem>> get_divisions();
    // The first division item's Button; all three divisions answer it.
    static Pages::ButtonRef get_button_commanderDivision();
    static Pages::ButtonRef get_button_captainDivision();
    static Pages::ButtonRef get_button_admiralDivision();
};

class PVPMatchPanelTestObject final : public Pages::PrimaryOnlyTestObject<PVPMatchPanel>
{
public:
    static Pages::ButtonRef get_button_battleStations();
    static Pages::ButtonRef get_button_close();
    // The arena ticket counter of the panel's top bar: its counter of match tickets.
    static Pages::GameObjectRef get_button_tickets();
    // That counter's text: 0 when empty, else a decimal integer (FormatException).
    static int32_t get_number_currentTickets();
    // Each opponent choice's plain buy button (exact name), left out where a choice has none.
    static Pages::GameObjects get_button_opponentChoices();
};

class PVPBattleStationsPanelTestObject final : public Pages::PrimaryOnlyTestObject<PVPBattleStationsPanel>
{
public:
    // The ship's crew slots that are active and visible.
    static Pages::GameObjects get_buttons_shipCrewSlot();
    static Pages::GameObjects get_buttons_crewChoice();
    // A new list of the crew choices whose stationed marker is missing or not active, visible and
    // interactable.
    static Pages::GameObjects get_buttons_unStationedCrewChoice();
    static Pages::ButtonRef get_button_engage();
    static Pages::ButtonRef get_button_close();
};

void RegisterArenaPageClasses(ScriptRuntime::ImageBuilder& image);
} // namespace Game
