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

void ChallengeMarkerPrefab::Setup() { StandInCalls::Record("ChallengeMarkerPrefab.Setup"); }

void ResumeQuest(ScriptRuntime::Ref<Quest> quest, ScriptRuntime::Delegate<void()> callback)
{
    StandInCalls::Record("Quest.Resume(" + std::to_string(quest ? quest->id : 0) + ")");
    if (callback)
        callback();
}

void TravelAndResumeQuest(ScriptRuntime::Ref<Quest> quest)
{
    StandInCalls::Record("Quest.TravelAndResume(" + std::to_string(quest ? quest->id : 0) + ")");
}

void TravelAndResumeQuestNoConfirm(ScriptRuntime::Ref<Quest> quest)
{
    StandInCalls::Record("Quest.TravelAndResumeNoConfirm(" + std::to_string(quest ? quest->id : 0) + ")");
}

void ContinueMission(ScriptRuntime::Ref<Mission> mission)
{
    StandInCalls::Record("Mission.Continue(" + std::to_string(mission ? mission->id : 0) + ")");
}

void AfterTravelToQuest(ScriptRuntime::Ref<Mission> mission)
{
    StandInCalls::Record("Mission.AfterTravelToQuest(" + std::to_string(mission ? mission->id : 0) + ")");
}

namespace
{
ScriptRuntime::Ref<ConfirmContext>& LastContext()
{
    static ScriptRuntime::Ref<ConfirmContext> s_Context;
    return s_Context;
}
[[maybe_unused]] const bool s_ConfirmReset = (ScriptRuntime::RegisterResetHook("MissionResponsePanel.confirm", [] { LastContext() = nullptr; }), true);
}

void MissionResponsePanel::ShowConfirm(ScriptRuntime::Ref<ConfirmContext> context)
{
    LastContext() = context;
    StandInCalls::Record("MissionResponsePanel.ShowConfirm(" + (context && !context->text.IsNull() ? context->text.ToUTF8() : std::string()) + ")");
}

ScriptRuntime::Ref<ConfirmContext> MissionResponsePanel::LastConfirm() { return LastContext(); }

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ChallengeMarkerPrefab>("", "ChallengeMarkerPrefab");
    image.Class<ConfirmContext>("", "ConfirmContext").Field("text", &ConfirmContext::text);
}
}
