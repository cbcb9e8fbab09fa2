#pragma once
// The page objects of missions, the sector map and battles: the sector map scene and its overlay,
// the mission dialogue, the cadet challenge panel, the ship battle and battle start panels, ship
// select and the dispute result popup.

#include "game/automation/pages/PageObject.h"

#include "game/features/map/Map.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/ships/ShipSelectPanel.h"

#include <cstdint>
#include <vector>

namespace Game
{
namespace PageNames
{
inline constexpr char kSectorMapPool[] = "UI_Main"; // the scene that holds the sector map and its markers
inline constexpr char kDisputeMarker[] = "DisputeMarker";
inline constexpr char kTestDisputeMarker[] = "TestDispute";
inline constexpr char kPanelContent[] = "main";
}

// The sector map scene: no panel, no instance.
class SectorMapTestObject final
{
public:
    static Pages::GameObjects get_objectPool();
    // New lists of the objects below the pool's objects: the dispute markers (exact name) and the
    // test dispute markers (partial). An empty pool is the driver's failure.
    static Pages::GameObjects get_button_disputes();
    static Pages::GameObjects get_button_testDisputes();
};

class SectorMapUIPanelTestObject final : public Pages::PanelTestObject<SectorMapUIPanelTestObject, SectorMapUIPanel>
{
    KORVO_SCRIPT_CLASS(SectorMapUIPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_system();
    static Pages::ButtonRef get_button_next();
    static Pages::ButtonRef get_button_timePortal();
};

class MissionResponsePanelTestObject final : public Pages::PanelTestObject<MissionResponsePanelTestObject, MissionResponsePanel>
{
    KORVO_SCRIPT_CLASS(MissionResponsePanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::LabelRef get_gui_narrative();
    static Pages::String get_string_narrative();
    static Pages::ButtonRef get_button_continue();
    static Pages::ButtonRef get_button_confirm();
    static Pages::ButtonRef get_button_cancel();
    static Pages::LabelRef get_gui_confirm();
    static Pages::String get_string_confirm();
    // The answer options' buttons in array order, null options left out.
    static std::vector<Pages::ButtonRef> get_buttons_options();
    static Pages::GameObjectRef get_obj_panelContent();
};

class CadetChallengePanelTestObject final : public Pages::PanelTestObject<CadetChallengePanelTestObject, CadetChallengePanel>
{
    KORVO_SCRIPT_CLASS(CadetChallengePanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_close();
    static Pages::ButtonRef get_button_engage();
    static Pages::GameObjectRef get_button_nextAttempt();
    static Pages::GameObjectRef get_button_tickets();
    // The cadet-ticket counter's text: 0 when empty, else a decimal integer (FormatException).
    static int32_t get_number_currentTickets();
    static Pages::String get_string_missionTypeName();
};

class ShipBattlePanelTestObject final : public Pages::PanelTestObject<ShipBattlePanelTestObject, ShipBattlePanel>
{
    KORVO_SCRIPT_CLASS(ShipBattlePanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    // The player's ability buttons that are active and enabled, in array order.
    static std::vector<Pages::ButtonRef> get_buttons_action();
};

class ShipBattleStartPanelTestObject final : public Pages::PanelTestObject<ShipBattleStartPanelTestObject, ShipBattleStartPanel>
{
    KORVO_SCRIPT_CLASS(ShipBattleStartPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static std::vector<Pages::ButtonRef> get_buttons_battleSlot();
    // Each crew choice's Button, null where a matching object has none.
    static std::vector<Pages::ButtonRef> get_buttons_crewChoice();
    static Pages::ButtonRef get_button_closeCrewChoice();
    static Pages::ButtonRef get_button_engage();
};

// Offers only its panel; it has no instance.
class ShipSelectPanelTestObject final : public Pages::PrimaryOnlyTestObject<ShipSelectPanel>
{
};

class DisputeResolutionPopupTestObject final : public Pages::PanelTestObject<DisputeResolutionPopupTestObject, DisputeResolutionPopup>
{
    KORVO_SCRIPT_CLASS(DisputeResolutionPopupTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::LabelRef get_gui_title();
    static Pages::ButtonRef get_button_continue();
};

void RegisterMissionPageClasses(ScriptRuntime::ImageBuilder& image);
} // namespace Game
