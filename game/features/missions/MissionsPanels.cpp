#include "game/features/missions/MissionsPanels.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRows.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Liveness.h"
#include "game/util/ImageRef.h"
#include "game/util/StandIns.h"

#include "Runtime/ScriptApi/Sprite.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <utility>

namespace Game
{
ScriptRuntime::Ref<MissionQuestContext> MissionQuestContext::ForQuest(ScriptRuntime::Ref<Quest> quest)
{
    const ScriptRuntime::Ref<MissionQuestContext> context = ScriptRuntime::New<MissionQuestContext>();
    context->quest = quest;
    return context;
}

void MissionQuestContext::Resume()
{
    if (quest)
        quest->ContinueIfImmediate();
}

void QuestNotifier::SetQuest(ScriptRuntime::Ref<Quest> value) { quest = value; }
ScriptRuntime::Ref<Quest> QuestNotifier::GetQuest() const { return quest; }

void ChallengeMarkerPrefab::Setup() { StandInCalls::Record("ChallengeMarkerPrefab.Setup"); }


namespace
{
std::string Args(const char* kind, int32_t id, int32_t scrollTarget, int32_t masteryTab)
{
    return std::string(kind) + " " + std::to_string(id) + ", " + std::to_string(scrollTarget) + ", " + std::to_string(masteryTab);
}
}

namespace
{
QuestPopup::Builder& ShownQuestPopup()
{
    static QuestPopup::Builder shown;
    return shown;
}
[[maybe_unused]] const bool s_QuestPopupReset =
    (ScriptRuntime::RegisterResetHook("QuestPopup", [] { ShownQuestPopup() = QuestPopup::Builder(); }), true);
}

void QuestPopup::Builder::Show()
{
    StandInCalls::Record("QuestPopup.Show(" + std::to_string(m_Quest ? m_Quest->id : 0) + ", " + std::to_string(int32_t(m_Level)) + ")");
    ShownQuestPopup() = *this;
}

QuestPopup::Builder QuestPopup::TakeShown() { return std::exchange(ShownQuestPopup(), Builder()); }

void DisputePanel::Open(ScriptRuntime::Ref<Dispute> dispute, int32_t scrollTarget, int32_t masteryTab)
{
    StandInCalls::Record("DisputePanel.Open(" + Args("dispute", dispute ? dispute->id : 0, scrollTarget, masteryTab) + ")");
}

void DisputePanel::Open(ScriptRuntime::Ref<History> history, int32_t scrollTarget, int32_t masteryTab)
{
    StandInCalls::Record("DisputePanel.Open(" + Args("history", history ? history->id : 0, scrollTarget, masteryTab) + ")");
}

void ExpeditionPanel::Open(ScriptRuntime::Ref<ExpeditionContent>, ScriptRuntime::Ref<GameEvent> event)
{
    StandInCalls::Record("ExpeditionPanel.Open(event " + std::to_string(event ? event->id : 0) + ")");
}

void DisputePanel::Open(ScriptRuntime::Ref<Mission> mission, int32_t scrollTarget, int32_t masteryTab)
{
    StandInCalls::Record("DisputePanel.Open(" + Args("mission", mission ? mission->id : 0, scrollTarget, masteryTab) + ")");
}

ScriptRuntime::Ref<DisputeResolutionPopup> DisputeResolutionPopup::Show(ScriptRuntime::Ref<Dispute> dispute, ScriptRuntime::Ref<Rewards> rewards,
                                                                      ScriptRuntime::Delegate<void()> onClose)
{
    const ScriptRuntime::Ref<DisputeResolutionPopup> popup =
        UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<DisputeResolutionPopup>() : nullptr;
    if (!popup)
        return nullptr;
    StandInCalls::Record("DisputeResolutionPopup.Show(dispute " + std::to_string(dispute ? dispute->id : 0) + ")");
    popup->dispute = dispute;
    popup->rewards = rewards;
    popup->onClose = onClose;
    popup->Open();
    return popup;
}

void DisputeResolutionPopup::OnExit()
{
    UIPanel::OnExit();
    const ScriptRuntime::Delegate<void()> close = std::exchange(onClose, nullptr);
    if (close)
        close();
}

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DisputeResolutionPopup>("", "DisputeResolutionPopup");
    image.Class<ChallengeMarkerPrefab>("", "ChallengeMarkerPrefab");
    image.Class<QuestNotifier>("", "QuestNotifier");
}
}
