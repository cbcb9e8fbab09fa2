#include "game/features/missions/MissionsPanels.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/EventsRecords.h"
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

void MissionQuestContext::Resume() { ResumeQuest(quest, nullptr); }

void QuestNotifier::SetQuest(ScriptRuntime::Ref<Quest> value) { quest = value; }
ScriptRuntime::Ref<Quest> QuestNotifier::GetQuest() const { return quest; }

void ResumeQuest(ScriptRuntime::Ref<Quest> quest, ScriptRuntime::Delegate<void()> callback)
{
    StandInCalls::Record("Quest.Resume(" + std::to_string(quest ? quest->id : 0) + ")");
    if (callback)
        callback();
}

void TravelAndResumeNoConfirm(ScriptRuntime::Ref<Quest> quest)
{
    StandInCalls::Record("Quest.TravelAndResumeNoConfirm(" + std::to_string(quest ? quest->id : 0) + ")");
}

namespace
{
ScriptRuntime::Ref<ConfirmContext>& LastContext()
{
    static ScriptRuntime::Ref<ConfirmContext> s_Context;
    return s_Context;
}
[[maybe_unused]] const bool s_ConfirmReset = (ScriptRuntime::RegisterResetHook("MissionResponsePanel.confirm", [] { LastContext() = nullptr; }), true);

std::string Args(const char* kind, int32_t id, int32_t scrollTarget, int32_t masteryTab)
{
    return std::string(kind) + " " + std::to_string(id) + ", " + std::to_string(scrollTarget) + ", " + std::to_string(masteryTab);
}
}

void MissionResponsePanel::ShowConfirm(ScriptRuntime::Ref<ConfirmContext> context)
{
    LastContext() = context;
    StandInCalls::Record("MissionResponsePanel.ShowConfirm(" + (context && !context->text.IsNull() ? context->text.ToUTF8() : std::string()) + ")");
}

ScriptRuntime::Ref<ConfirmContext> MissionResponsePanel::LastConfirm() { return LastContext(); }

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

void DisputePanel::Open(ScriptRuntime::Ref<Mission> mission, int32_t scrollTarget, int32_t masteryTab)
{
    StandInCalls::Record("DisputePanel.Open(" + Args("mission", mission ? mission->id : 0, scrollTarget, masteryTab) + ")");
}

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<QuestNotifier>("", "QuestNotifier");
    image.Class<ConfirmContext>("", "ConfirmContext").Field("text", &ConfirmContext::text);
}
}
