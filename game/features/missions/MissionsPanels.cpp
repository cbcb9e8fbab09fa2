#include "game/features/missions/MissionsPanels.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRows.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Liveness.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Sprite.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <utility>

namespace Game
{
ScriptRuntime::Ref<QuestContext> MissionQuestContext::ForQuest(ScriptRuntime::Ref<Quest> quest)
{
    // A conflict of an expedition goes on with its mission after a replay.
    if (const auto* conflict = dynamic_cast<const ConflictQuest*>(quest.Get()))
        if (const ScriptRuntime::Ref<Mission> mission = conflict->FindMission(); mission && mission->get_IsExpedition())
            return ExpeditionReplayContext::New(mission);
    const ScriptRuntime::Ref<MissionQuestContext> context = ScriptRuntime::New<MissionQuestContext>();
    context->quest = quest;
    return context;
}

void MissionQuestContext::Resume()
{
    if (quest)
        quest->ContinueIfImmediate();
}

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder&) {}
}
