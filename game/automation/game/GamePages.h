#pragma once
// GamePages: the reads of the game's panels that the adapter, the console commands and the game
// flows make, one member per page-object member they use (named panel_member). The page objects
// answer them (PageObjectPages); the base class answers every member as for a panel that is not
// open (null, an empty text or an empty list), so the hooks end without acting. Tests install
// pages over fixture panels.
//
// A member that reads a field of a panel that is not registered raises the runtime's
// null-reference error, as the page objects do; the members that check the panel first are
// marked "checked".

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <memory>
#include <vector>

namespace Game
{
class Crew;
class Item;

class GamePages
{
public:
    using GameObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using ComponentRef = ScriptRuntime::Ref<ReravUveruv::Component>;
    using String = ScriptRuntime::String;

    // A battle-station slot of the battle start panel: its button and its assigned-crew view.
    struct BattleSlot
    {
        ComponentRef button;
        GameObjectRef assignedCrew;
    };

    virtual ~GamePages() = default;

    // The installed pages; else the game's own (the page objects, once the automation's classes
    // are registered); else the null pages.
    static GamePages& Current();
    // Replaces the installed pages; null restores the game's own.
    static void Install(std::unique_ptr<GamePages> pages);
    // The game's own pages, kept across runtime resets.
    static void InstallDefault(std::unique_ptr<GamePages> pages);

    // Error panel (every member checked).
    virtual ComponentRef ErrorPanel_primary() { return {}; }
    virtual ComponentRef ErrorPanel_button_close() { return {}; }
    virtual String ErrorPanel_string_message() { return {}; }
    // Confirmation popup.
    virtual ComponentRef ConfirmationPopupPanel_primary() { return {}; }
    virtual ComponentRef ConfirmationPopupPanel_button_close() { return {}; }
    virtual ComponentRef ConfirmationPopupPanel_button_small_confirm() { return {}; }
    virtual ComponentRef ConfirmationPopupPanel_button_big_confirm() { return {}; }
    virtual String ConfirmationPopupPanel_string_title() { return {}; }
    virtual String ConfirmationPopupPanel_text_confirmText() { return {}; }
    // The server-wait indicator (checked).
    virtual GameObjectRef LoadingServerPanel_obj_loadingServer() { return {}; }
    // Cinematic bars' fast-forward (checked).
    virtual GameObjectRef CinematicBarsPanel_button_fastForward() { return {}; }
    virtual ComponentRef SpecialOfferPanel_button_close() { return {}; }
    virtual ComponentRef SectorMapUIPanel_button_system() { return {}; }
    virtual ComponentRef RewardsPanel_button_continue() { return {}; }
    virtual ComponentRef LevelUpPanel_button_continue() { return {}; }
    virtual ComponentRef DisputeResolutionPopup_button_continue() { return {}; }
    // Tutorial tooltip and mission dialogue.
    virtual GameObjectRef TutorialToolTipPanel_obj_root() { return {}; }
    virtual ComponentRef TutorialToolTipPanel_button_continue() { return {}; }
    virtual GameObjectRef MissionResponsePanel_obj_panelContent() { return {}; }
    virtual ComponentRef MissionResponsePanel_button_continue() { return {}; }
    virtual ComponentRef MissionResponsePanel_button_confirm() { return {}; }
    virtual std::vector<ComponentRef> MissionResponsePanel_buttons_options() { return {}; }
    // HUD, menu, crew and inventory.
    virtual ComponentRef HUD_button_crew() { return {}; }
    virtual ComponentRef HUD_button_menu() { return {}; }
    virtual ComponentRef MenuPanel_button_equipment() { return {}; }
    virtual ComponentRef CrewDetailsPanel_primary() { return {}; }
    virtual ComponentRef CrewDetailsPanel_button_close() { return {}; }
    // Out of line: an inline body would need Crew and Item complete here.
    virtual std::vector<ScriptRuntime::Ref<Crew>> CrewDetailsPanel_crew_all();
    virtual std::vector<ScriptRuntime::Ref<Item>> ItemsInventoryPanel_items_all();
    virtual ComponentRef ItemsInventoryPanel_button_close() { return {}; }
    // Ship battles.
    virtual std::vector<BattleSlot> ShipBattleStartPanel_slots() { return {}; }
    virtual std::vector<ComponentRef> ShipBattleStartPanel_buttons_crewChoice() { return {}; }
    virtual ComponentRef ShipBattleStartPanel_button_closeCrewChoice() { return {}; }
    virtual ComponentRef ShipBattleStartPanel_button_engage() { return {}; }
    virtual std::vector<ComponentRef> ShipBattlePanel_buttons_action() { return {}; }
    // The fleet hub, and the fleet suite's two flows the buddy command runs from the suite's
    // component on the host object (each by default a single frame that changes nothing).
    virtual GameObjectRef FleetHubPanel_obj_fleetlessView() { return {}; } // checked
    virtual ComponentRef FleetHubPanel_button_close() { return {}; } // checked
    virtual ScriptRuntime::IEnumeratorRef FleetTests_CloseAndReOpenFleetMenu(GameObjectRef host);
    virtual ScriptRuntime::IEnumeratorRef FleetTests_LeaveCurrentFleet(GameObjectRef host);
    // The close buttons of the other level-gated feature screens.
    virtual ComponentRef PvpDivisionsPanel_button_close() { return {}; }
    virtual ComponentRef CadetChallengePanel_button_close() { return {}; }
    virtual ComponentRef GauntletPanel_button_close() { return {}; }
};
}
