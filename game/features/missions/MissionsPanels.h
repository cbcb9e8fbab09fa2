#pragma once
// The missions' screens that are still recorded stand-ins, and the quest context of a mission's
// quest.

#include "game/features/crew/CrewTypes.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include <functional>
#include <utility>
#include <vector>

namespace ReravUveruv
{
class Sprite;
}

namespace Game
{
class ChallengeNodeField3d;
class ConflictProgress;
class Dispute;
class Mission;
class RewardsTally;
class History;
class ImageRef;
class Quest;

// The quest a mission screen opens for.
class MissionQuestContext final : public QuestContext
{
    KORVO_SCRIPT_CLASS(MissionQuestContext, QuestContext)
public:
    ScriptRuntime::Ref<Quest> quest;

    // Goes on with the mission once the quest is no longer its current one.
    void Resume() override;

    // The replay context of an expedition's conflict, else a mission context of the quest.
    static ScriptRuntime::Ref<QuestContext> ForQuest(ScriptRuntime::Ref<Quest> quest);
};

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
