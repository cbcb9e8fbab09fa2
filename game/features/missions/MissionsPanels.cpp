#include "game/features/missions/MissionsPanels.h"

#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
ScriptRuntime::Ref<MissionQuestContext> MissionQuestContext::ForQuest(ScriptRuntime::Ref<Quest> quest)
{
    const ScriptRuntime::Ref<MissionQuestContext> context = ScriptRuntime::New<MissionQuestContext>();
    context->quest = quest;
    return context;
}

ScriptRuntime::Ref<UIPanel> ConflictPanel::Open(ScriptRuntime::Ref<ConflictProgress> conflict, ScriptRuntime::Ref<MissionQuestContext> context)
{
    const auto id = [](const auto& record) { return record ? std::to_string(record->id) : std::string("none"); };
    StandInCalls::Record("ConflictPanel.Open(" + (conflict ? std::to_string(conflict->id) : std::string("none")) + ", " +
                         id(context ? context->quest : nullptr) + ")");
    const ScriptRuntime::Ref<UIMgr> manager = UIMgr::get_Instance();
    return manager ? manager->GotoPanel(ScriptRuntime::ClassOf<ConflictPanel>()) : nullptr;
}

void QuestNotifier::SetQuest(ScriptRuntime::Ref<Quest> value) { quest = value; }
ScriptRuntime::Ref<Quest> QuestNotifier::GetQuest() const { return quest; }

void ChallengeMarkerPrefab::Setup() { StandInCalls::Record("ChallengeMarkerPrefab.Setup"); }

void ResumeQuest(ScriptRuntime::Ref<Quest> quest, ScriptRuntime::Delegate<void()> callback)
{
    StandInCalls::Record("Quest.Resume(" + std::to_string(quest ? quest->id : 0) + ")");
    if (callback)
        callback();
}

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ChallengeMarkerPrefab>("", "ChallengeMarkerPrefab");
    image.Class<MissionQuestContext>("", "MissionQuestContext");
    image.Class<ConflictPanel>("", "ConflictPanel");
    image.Class<QuestNotifier>("", "QuestNotifier");
}
}
