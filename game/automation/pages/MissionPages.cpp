#include "game/automation/pages/MissionPages.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/ships/BattleStations.h"
#include "game/features/ships/ShipBattleActionButton.h"
#include "game/features/store/BuyButton.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/TopHudBar.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using namespace Pages;

namespace
{
MissionResponsePanel::UIElements& Dialogue() { return Live(Live(MissionResponsePanelTestObject::get_primary()).elements); }
BattleStationsDisplay& Stations() { return Live(Live(ShipBattleStartPanelTestObject::get_primary()).battleStations); }
}

// [SECTION] Sector map
GameObjects SectorMapTestObject::get_objectPool() { return SceneMaster::GetObjectPool(PageNames::kSectorMapPool); }
GameObjects SectorMapTestObject::get_button_disputes() { return AllNamed(get_objectPool(), PageNames::kDisputeMarker, false); }
GameObjects SectorMapTestObject::get_button_testDisputes() { return AllNamed(get_objectPool(), PageNames::kTestDisputeMarker, true); }

ButtonRef SectorMapUIPanelTestObject::get_button_system() { return Open().closeButton; }
ButtonRef SectorMapUIPanelTestObject::get_button_next() { return Open().nextButton; }
ButtonRef SectorMapUIPanelTestObject::get_button_timePortal() { return Open().storeButton; }

// [SECTION] Mission dialogue
LabelRef MissionResponsePanelTestObject::get_gui_narrative() { return Dialogue().bodyText; }
String MissionResponsePanelTestObject::get_string_narrative() { return TextOf(Dialogue().bodyText); }
ButtonRef MissionResponsePanelTestObject::get_button_continue() { return Dialogue().continueButton; }
ButtonRef MissionResponsePanelTestObject::get_button_confirm() { return Dialogue().confirmButton; }
ButtonRef MissionResponsePanelTestObject::get_button_cancel() { return Dialogue().closeButton; }
LabelRef MissionResponsePanelTestObject::get_gui_confirm() { return Dialogue().confirmLabel; }
String MissionResponsePanelTestObject::get_string_confirm() { return TextOf(Dialogue().confirmLabel); }

std::vector<ButtonRef> MissionResponsePanelTestObject::get_buttons_options()
{
    std::vector<ButtonRef> buttons;
    for (const Ref<NarrativeOptionButton>& option : Live(Dialogue().optionButtons))
        if (option)
            buttons.push_back(option->button);
    return buttons;
}

GameObjectRef MissionResponsePanelTestObject::get_obj_panelContent() { return Named(ComponentRef(get_primary()), PageNames::kPanelContent, true); }

// [SECTION] Cadet challenges
ButtonRef CadetChallengePanelTestObject::get_button_close() { return Open().btnClose; }
ButtonRef CadetChallengePanelTestObject::get_button_engage() { return Open().engageButton; }
GameObjectRef CadetChallengePanelTestObject::get_button_nextAttempt() { return Open().ticketWaitGroup; }
GameObjectRef CadetChallengePanelTestObject::get_button_tickets() { return ObjectOf(Live(Open().topBar).ticketsButton); }

int32_t CadetChallengePanelTestObject::get_number_currentTickets()
{
    return ParseNumber(TextOf(Live(Live(Open().topBar).ticketsButton).balanceText).ToUTF8());
}

String CadetChallengePanelTestObject::get_string_missionTypeName() { return TextOf(Live(Open().todayChallenge).nameText); }

// [SECTION] Ship battles
std::vector<ButtonRef> ShipBattlePanelTestObject::get_buttons_action()
{
    std::vector<ButtonRef> buttons;
    for (const Ref<ShipBattleActionButton>& action : Live(Open().playerButtons))
        if (action && action->get_isActiveAndEnabled())
            buttons.push_back(action->button);
    return buttons;
}

std::vector<ButtonRef> ShipBattleStartPanelTestObject::get_buttons_battleSlot()
{
    std::vector<ButtonRef> buttons;
    for (const Ref<BattleStationSlotDisplay>& slot : Live(Stations().slots))
        if (slot)
            buttons.push_back(slot->button);
    return buttons;
}

std::vector<ButtonRef> ShipBattleStartPanelTestObject::get_buttons_crewChoice()
{
    return ComponentsOf<ReravUveruv::UI::Button>(AllNamed(ObjectOf(Stations().picker), PageNames::kCrewCard, true));
}

ButtonRef ShipBattleStartPanelTestObject::get_button_closeCrewChoice() { return Live(Stations().picker).closeButton; }
ButtonRef ShipBattleStartPanelTestObject::get_button_engage() { return Live(Open().startButton).button; }

LabelRef DisputeResolutionPopupTestObject::get_gui_title() { return Open().titleText; }
ButtonRef DisputeResolutionPopupTestObject::get_button_continue() { return Open().closeButton; }

void RegisterMissionPageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SectorMapUIPanelTestObject>(kAutomationNamespace, "SectorMapUIPanelTestObject");
    image.Class<MissionResponsePanelTestObject>(kAutomationNamespace, "MissionResponsePanelTestObject");
    image.Class<CadetChallengePanelTestObject>(kAutomationNamespace, "CadetChallengePanelTestObject");
    image.Class<ShipBattlePanelTestObject>(kAutomationNamespace, "ShipBattlePanelTestObject");
    image.Class<ShipBattleStartPanelTestObject>(kAutomationNamespace, "ShipBattleStartPanelTestObject");
    image.Class<DisputeResolutionPopupTestObject>(kAutomationNamespace, "DisputeResolutionPopupTestObject");
}
} // namespace Game
