#include "game/features/crew/CrewDetailsPanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewCardXL.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/TrainingPopUpPanel.h"
#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipItemPanel.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/widgets/Widgets.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;

Ref<CrewDetailsPanel> CrewDetailsPanel::Find()
{
    if (!UIMgr::get_exists())
        return nullptr;
    return UIMgr::get_Instance()->FindPanel<CrewDetailsPanel>();
}

void CrewDetailsPanel::Open(const Ref<Crew>& crew)
{
    const Ref<CrewDetailsPanel> panel = Find();
    if (!panel)
        return;
    panel->crewToOpen = crew;
    panel->UIPanel::Open();
}

bool& CrewDetailsPanel::ImmortalMomentPending()
{
    static bool pending = false;
    return pending;
}

CrewDetailsPanel::FusionOpener& CrewDetailsPanel::OpenFusion()
{
    static FusionOpener opener;
    return opener;
}

void CrewDetailsPanel::Start() {}
void CrewDetailsPanel::OnEnter() {}
void CrewDetailsPanel::OnExit() {}
void CrewDetailsPanel::OnEscapePressed() { UIPanel::OnEscapePressed(); }
void CrewDetailsPanel::OnCrewSelected(const Ref<Crew>&) {}
int32_t CrewDetailsPanel::CrewSelectorSort(const Ref<Crew>&, const Ref<Crew>&) { return 0; }
void CrewDetailsPanel::UpdateCrewDetails() {}
void CrewDetailsPanel::CheckButtonState() {}
void CrewDetailsPanel::CheckTrainingButtonState() {}
void CrewDetailsPanel::UpdateActionButtonStates() {}
bool CrewDetailsPanel::CanFuseWithAvailableItem() { return false; }
void CrewDetailsPanel::RankUp() {}
void CrewDetailsPanel::OnFuseClick() {}
void CrewDetailsPanel::OpenXpTrainingSelector() {}
void CrewDetailsPanel::SetFavorite(bool) {}
void CrewDetailsPanel::OnEquipmentSlotClick(int32_t) {}
void CrewDetailsPanel::OpenEquip(int32_t) {}
void CrewDetailsPanel::OnMoreCrewClick() {}
void CrewDetailsPanel::OnMoreVeltriumClick() {}
void CrewDetailsPanel::OnCrewMaxIncreasePurchaseClick() {}
void CrewDetailsPanel::UpdateUnlockCrewButton() {}
void CrewDetailsPanel::UpdateCrewCount() {}
void CrewDetailsPanel::OnItemCountChanged() {}
void CrewDetailsPanel::OnCrewLimitChanged() {}
void CrewDetailsPanel::OnNextCostCrewLimitIncreaseChanged() {}
void CrewDetailsPanel::SellCrew() {}
void CrewDetailsPanel::OnSellSuccess(const Ref<NetMsgResponse>&) {}
void CrewDetailsPanel::OnSellError(const ScriptRuntime::String&) {}
void CrewDetailsPanel::HandleBuyBackToggleHandle(bool) {}
void CrewDetailsPanel::_updateVisibiliyOfNoneObjectForBuyBack() {}
void CrewDetailsPanel::OnBuyBackClick() {}
void CrewDetailsPanel::OnBuyBackSuccess(const Ref<NetMsgResponse>&) {}
void CrewDetailsPanel::clearExpirationCoroutine() {}
bool CrewDetailsPanel::HonorValueOfCrew(const Crew&, const Character&, int32_t& value)
{
    value = 0;
    return false;
}

void RegisterCrewDetailsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTrainingPopUpClasses(image);
    image.Class<CrewDetailsPanel>("", "CrewDetailsPanel");
}
}
