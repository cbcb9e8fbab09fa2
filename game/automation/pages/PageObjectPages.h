#pragma once
// The game's GamePages: every read of the adapter, the console commands and the game flows
// answered through the page objects. RegisterAutomationPageClasses registers the page classes and
// installs these pages as the game's own.

#include "game/automation/game/GamePages.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
class PageObjectPages : public GamePages
{
public:
    ComponentRef ErrorPanel_primary() override;
    ComponentRef ErrorPanel_button_close() override;
    String ErrorPanel_string_message() override;
    ComponentRef ConfirmationPopupPanel_primary() override;
    ComponentRef ConfirmationPopupPanel_button_close() override;
    ComponentRef ConfirmationPopupPanel_button_small_confirm() override;
    ComponentRef ConfirmationPopupPanel_button_big_confirm() override;
    String ConfirmationPopupPanel_string_title() override;
    String ConfirmationPopupPanel_text_confirmText() override;
    GameObjectRef LoadingServerPanel_obj_loadingServer() override;
    GameObjectRef CinematicBarsPanel_button_fastForward() override;
    ComponentRef SpecialOfferPanel_button_close() override;
    ComponentRef SectorMapUIPanel_button_system() override;
    ComponentRef RewardsPanel_button_continue() override;
    ComponentRef LevelUpPanel_button_continue() override;
    ComponentRef DisputeResolutionPopup_button_continue() override;
    GameObjectRef TutorialToolTipPanel_obj_root() override;
    ComponentRef TutorialToolTipPanel_button_continue() override;
    GameObjectRef MissionResponsePanel_obj_panelContent() override;
    ComponentRef MissionResponsePanel_button_continue() override;
    ComponentRef MissionResponsePanel_button_confirm() override;
    std::vector<ComponentRef> MissionResponsePanel_buttons_options() override;
    ComponentRef HUD_button_crew() override;
    ComponentRef HUD_button_menu() override;
    ComponentRef MenuPanel_button_equipment() override;
    ComponentRef CrewDetailsPanel_primary() override;
    ComponentRef CrewDetailsPanel_button_close() override;
    std::vector<ScriptRuntime::Ref<Crew>> CrewDetailsPanel_crew_all() override;
    std::vector<ScriptRuntime::Ref<Item>> ItemsInventoryPanel_items_all() override;
    ComponentRef ItemsInventoryPanel_button_close() override;
    std::vector<BattleSlot> ShipBattleStartPanel_slots() override;
    std::vector<ComponentRef> ShipBattleStartPanel_buttons_crewChoice() override;
    ComponentRef ShipBattleStartPanel_button_closeCrewChoice() override;
    ComponentRef ShipBattleStartPanel_button_engage() override;
    std::vector<ComponentRef> ShipBattlePanel_buttons_action() override;
    GameObjectRef FleetHubPanel_obj_fleetlessView() override;
    ComponentRef FleetHubPanel_button_close() override;
    ComponentRef PvpDivisionsPanel_button_close() override;
    ComponentRef CadetChallengePanel_button_close() override;
    ComponentRef GauntletPanel_button_close() override;
};

void RegisterAutomationPageClasses(ScriptRuntime::ImageBuilder& image);
} // namespace Game
