#include "game/features/missions/ConflictCrewSelect.h"

#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/ui/framework/UIMgr.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;

void ConflictCrewSlot::Start() {}
void ConflictCrewSlot::Init(const Ref<ConflictQuest>& shown, const Ref<Crew>& crew)
{
    quest = shown;
    SetCrew(crew);
}
void ConflictCrewSlot::SetCrew(const Ref<Crew>&) {}
Ref<Crew> ConflictCrewSlot::get_Crew() const { return crewCard ? crewCard->get_crew() : nullptr; }
float ConflictCrewSlot::EvaluateSkill(const Ref<Crew>&, Skill) const { return 0.0f; }
void ConflictCrewSlot::OnSlotClick() {}
void ConflictCrewSlot::OnUnequipClick() { SetCrew(nullptr); }
void ConflictCrewSlot::ShowBonus() {}
void ConflictCrewSlot::HideBonus() {}

void NodeTooltip::Set(const Ref<Challenge>& shown) { challenge = shown; }
void NodeTooltip::SetDefaultView() {}
void NodeTooltip::ResetSkillDifficulties() {}
void NodeTooltip::ShowSkill() {}
void NodeTooltip::ShowTraits() {}
void NodeTooltip::ShowLocks() {}
void NodeTooltip::ShowRewards() {}

void ConflictCrewSelectPanel::Open(const Ref<ConflictQuest>& shown, const Ref<QuestContext>& context, MasteryLevel level,
                                   std::optional<std::vector<int32_t>> preset)
{
    const Ref<UIMgr> manager = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    const Ref<ConflictCrewSelectPanel> panel = manager ? manager->FindPanel<ConflictCrewSelectPanel>() : nullptr;
    if (!panel)
        return;
    panel->quest = shown;
    panel->questContext = context;
    panel->mastery = level;
    panel->presetCrewIds = std::move(preset);
    panel->UIPanel::Open();
}

Ref<QuestMastery> ConflictCrewSelectPanel::get_CurrentMastery() const { return nullptr; }
bool ConflictCrewSelectPanel::Questing() const { return false; }
void ConflictCrewSelectPanel::Start() {}
void ConflictCrewSelectPanel::OnEnter() {}
void ConflictCrewSelectPanel::OnExit() {}
void ConflictCrewSelectPanel::OnEscapePressed() { UIPanel::OnEscapePressed(); }
void ConflictCrewSelectPanel::OnCloseClick() { Close(); }
void ConflictCrewSelectPanel::InitSelectedCrew(const std::vector<int32_t>&) {}
void ConflictCrewSelectPanel::UpdateUI() {}
void ConflictCrewSelectPanel::OnDifficultyChange(int32_t) {}
void ConflictCrewSelectPanel::SetCompletionStars() {}
bool ConflictCrewSelectPanel::CurrentDifficultyLocked(ScriptRuntime::String*) const { return false; }
void ConflictCrewSelectPanel::UpdateCompletionFields() {}
void ConflictCrewSelectPanel::HighlightUnclaimedJackpotChallenges() {}
void ConflictCrewSelectPanel::CheckRequirementsMet() {}
bool ConflictCrewSelectPanel::CrewMeetsRequirements() const { return false; }
void ConflictCrewSelectPanel::HighlightReachableChallengeNodes() {}
bool ConflictCrewSelectPanel::AnyCrewCanComplete(const Challenge&) const { return false; }
void ConflictCrewSelectPanel::RebuildSuggestedTraitText() {}
void ConflictCrewSelectPanel::OnPreviewJackpotCompletion() {}
void ConflictCrewSelectPanel::OnStartMission() {}
Ref<Cost> ConflictCrewSelectPanel::ExpectedCost() const { return nullptr; }
int32_t ConflictCrewSelectPanel::ExpectedEnergyCost() const { return 0; }
int32_t ConflictCrewSelectPanel::NormalEnergyCost() const { return 0; }
std::vector<Ref<OwnedCrew>> ConflictCrewSelectPanel::SelectedOwnedCrew() const { return {}; }
void ConflictCrewSelectPanel::InitCrewSlotListener(size_t) {}
void ConflictCrewSelectPanel::OnSlotCrewChanged(size_t, const Ref<Crew>&) {}
void ConflictCrewSelectPanel::OnNodeTapped(const Ref<Challenge>&) {}
void ConflictCrewSelectPanel::SendStart() {}
void ConflictCrewSelectPanel::OnStartConflict(const Ref<NetMsgResponse>&) {}

void RegisterConflictCrewSelectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ConflictCrewSlot>("", "ConflictCrewSlot");
    image.Class<NodeTooltip>("", "NodeTooltip");
    image.Class<ConflictCrewSelectUI>("", "ConflictCrewSelectUI");
    image.Class<ConflictCrewSelectPanel>("", "ConflictCrewSelectPanel");
}
}
