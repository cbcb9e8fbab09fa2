#include "game/automation/pages/PageObjectPages.h"

#include "game/automation/pages/ArenaPages.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/CrewPages.h"
#include "game/automation/pages/FleetPages.h"
#include "game/automation/pages/GauntletPages.h"
#include "game/automation/pages/MissionPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/ships/BattleStations.h"

#include <memory>

namespace Game
{
namespace
{
template <class T>
std::vector<GamePages::ComponentRef> Components(const std::vector<ScriptRuntime::Ref<T>>& list)
{
    return std::vector<GamePages::ComponentRef>(list.begin(), list.end());
}
}

using Base = GamePages;

Base::ComponentRef PageObjectPages::ErrorPanel_primary() { return ErrorPanelTestObject::get_primary(); }
Base::ComponentRef PageObjectPages::ErrorPanel_button_close() { return ErrorPanelTestObject::get_button_close(); }
Base::String PageObjectPages::ErrorPanel_string_message() { return ErrorPanelTestObject::get_string_message(); }
Base::ComponentRef PageObjectPages::ConfirmationPopupPanel_primary() { return ConfirmationPopupPanelTestObject::get_primary(); }
Base::ComponentRef PageObjectPages::ConfirmationPopupPanel_button_close() { return ConfirmationPopupPanelTestObject::get_button_close(); }
Base::ComponentRef PageObjectPages::ConfirmationPopupPanel_button_small_confirm() { return ConfirmationPopupPanelTestObject::get_button_small_confirm(); }
Base::ComponentRef PageObjectPages::ConfirmationPopupPanel_button_big_confirm() { return ConfirmationPopupPanelTestObject::get_button_big_confirm(); }
Base::String PageObjectPages::ConfirmationPopupPanel_string_title() { return ConfirmationPopupPanelTestObject::get_string_title(); }
Base::String PageObjectPages::ConfirmationPopupPanel_text_confirmText() { return ConfirmationPopupPanelTestObject::get_text_confirmText(); }
Base::GameObjectRef PageObjectPages::LoadingServerPanel_obj_loadingServer() { return LoadingServerPanelTestObject::get_obj_loadingServer(); }
Base::GameObjectRef PageObjectPages::CinematicBarsPanel_button_fastForward() { return CinematicBarsPanelTestObject::get_button_fastForward(); }
Base::ComponentRef PageObjectPages::SpecialOfferPanel_button_close() { return SpecialOfferPanelTestObject::get_button_close(); }
Base::ComponentRef PageObjectPages::SectorMapUIPanel_button_system() { return SectorMapUIPanelTestObject::get_button_system(); }
Base::ComponentRef PageObjectPages::RewardsPanel_button_continue() { return RewardsPanelTestObject::get_button_continue(); }
Base::ComponentRef PageObjectPages::LevelUpPanel_button_continue() { return LevelUpPanelTestObject::get_button_continue(); }
Base::ComponentRef PageObjectPages::DisputeResolutionPopup_button_continue() { return DisputeResolutionPopupTestObject::get_button_continue(); }
Base::GameObjectRef PageObjectPages::TutorialToolTipPanel_obj_root() { return TutorialToolTipPanelTestObject::get_obj_root(); }
Base::ComponentRef PageObjectPages::TutorialToolTipPanel_button_continue() { return TutorialToolTipPanelTestObject::get_button_continue(); }
Base::GameObjectRef PageObjectPages::MissionResponsePanel_obj_panelContent() { return MissionResponsePanelTestObject::get_obj_panelContent(); }
Base::ComponentRef PageObjectPages::MissionResponsePanel_button_continue() { return MissionResponsePanelTestObject::get_button_continue(); }
Base::ComponentRef PageObjectPages::MissionResponsePanel_button_confirm() { return MissionResponsePanelTestObject::get_button_confirm(); }
std::vector<Base::ComponentRef> PageObjectPages::MissionResponsePanel_buttons_options() { return Components(MissionResponsePanelTestObject::get_buttons_options()); }
Base::ComponentRef PageObjectPages::HUD_button_crew() { return HUDTestObject::get_button_crew(); }
Base::ComponentRef PageObjectPages::HUD_button_menu() { return HUDTestObject::get_button_menu(); }
Base::ComponentRef PageObjectPages::MenuPanel_button_equipment() { return MenuPanelTestObject::get_button_equipment(); }
Base::ComponentRef PageObjectPages::CrewDetailsPanel_primary() { return CrewDetailsPanelTestObject::get_primary(); }
Base::ComponentRef PageObjectPages::CrewDetailsPanel_button_close() { return CrewDetailsPanelTestObject::get_button_close(); }
std::vector<ScriptRuntime::Ref<Crew>> PageObjectPages::CrewDetailsPanel_crew_all() { return CrewDetailsPanelTestObject::get_crew_all(); }
std::vector<ScriptRuntime::Ref<Item>> PageObjectPages::ItemsInventoryPanel_items_all() { return ItemsInventoryPanelTestObject::get_items_all(); }
Base::ComponentRef PageObjectPages::ItemsInventoryPanel_button_close() { return ItemsInventoryPanelTestObject::get_button_close(); }

std::vector<Base::BattleSlot> PageObjectPages::ShipBattleStartPanel_slots()
{
    std::vector<BattleSlot> slots;
    for (const ScriptRuntime::Ref<BattleStationSlotDisplay>& slot : Pages::Live(Pages::Live(Pages::Live(ShipBattleStartPanelTestObject::get_primary()).battleStations).slots))
        if (slot)
            slots.push_back({slot->button, slot->actionGroup});
    return slots;
}

std::vector<Base::ComponentRef> PageObjectPages::ShipBattleStartPanel_buttons_crewChoice() { return Components(ShipBattleStartPanelTestObject::get_buttons_crewChoice()); }
Base::ComponentRef PageObjectPages::ShipBattleStartPanel_button_closeCrewChoice() { return ShipBattleStartPanelTestObject::get_button_closeCrewChoice(); }
Base::ComponentRef PageObjectPages::ShipBattleStartPanel_button_engage() { return ShipBattleStartPanelTestObject::get_button_engage(); }
std::vector<Base::ComponentRef> PageObjectPages::ShipBattlePanel_buttons_action() { return Components(ShipBattlePanelTestObject::get_buttons_action()); }
// Checked: without the hub the buddy command sees no fleetless view and reports its failure.
Base::GameObjectRef PageObjectPages::FleetHubPanel_obj_fleetlessView()
{
    return FleetHubPanelTestObject::get_primary() ? FleetHubPanelTestObject::get_obj_fleetlessView() : nullptr;
}
Base::ComponentRef PageObjectPages::FleetHubPanel_button_close()
{
    return FleetHubPanelTestObject::get_primary() ? FleetHubPanelTestObject::get_button_closeFleets() : nullptr;
}

// The feature screens' close buttons: null while the screen is not registered.
Base::ComponentRef PageObjectPages::PvpDivisionsPanel_button_close()
{
    return PvpDivisionsPanelTestObject::get_primary() ? PvpDivisionsPanelTestObject::get_button_close() : nullptr;
}
Base::ComponentRef PageObjectPages::CadetChallengePanel_button_close()
{
    return CadetChallengePanelTestObject::get_primary() ? CadetChallengePanelTestObject::get_button_close() : nullptr;
}
Base::ComponentRef PageObjectPages::GauntletPanel_button_close()
{
    return GauntletPanelTestObject::get_primary() ? GauntletPanelTestObject::get_button_close() : nullptr;
}

void RegisterAutomationPageClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterCommonPageClasses(image);
    RegisterMissionPageClasses(image);
    RegisterCrewPageClasses(image);
    RegisterFleetPageClasses(image);
    GamePages::InstallDefault(std::make_unique<PageObjectPages>());
}
} // namespace Game
