#pragma once
// The missions' screens that are still recorded stand-ins, and the quest context of a mission's
// quest.

#include "game/features/crew/CrewTypes.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/UIPanel.h"
#include "game/util/StandIns.h"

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
class ExpeditionContent;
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

    // Resumes the quest.
    void Resume() override;

    static ScriptRuntime::Ref<MissionQuestContext> ForQuest(ScriptRuntime::Ref<Quest> quest);
};

// The HUD's cadet-challenge marker (recorded: "ChallengeMarkerPrefab.Setup").
class ChallengeMarkerPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ChallengeMarkerPrefab, ReravUveruv::ViroZizuvadez)
public:
    void Setup();
};

// The narrative screen's single confirmation: a picture, a narrator, a text, the confirm button's
// text, a voice clip and what the confirm runs.
class ConfirmContext final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ConfirmContext, ScriptingObject)
public:
    ScriptRuntime::Ref<ImageRef> picture;
    ScriptRuntime::String narrator;
    ScriptRuntime::String text;
    ScriptRuntime::String confirmText;
    ScriptRuntime::String voiceClip;
    ScriptRuntime::Delegate<void()> confirm;
};

// The narrative screen's confirmation (recorded: "MissionResponsePanel.ShowConfirm(text)"; the
// last context is kept) until the screen lands.
class MissionResponsePanel final
{
public:
    static void ShowConfirm(ScriptRuntime::Ref<ConfirmContext> context);
    static ScriptRuntime::Ref<ConfirmContext> LastConfirm();
};

// Resumes a quest and opens its screen, then the callback (recorded: "Quest.Resume(id)") until
// the quest screens land.
void ResumeQuest(ScriptRuntime::Ref<Quest> quest, ScriptRuntime::Delegate<void()> callback);
// The quest's travel and resume (recorded: "Quest.TravelAndResume(id)", and with NoConfirm), the
// mission's continuation ("Mission.Continue(id)") and its resume on arrival
// ("Mission.AfterTravelToQuest(id)"), until the resume and travel flow lands.
void TravelAndResumeQuest(ScriptRuntime::Ref<Quest> quest);
void TravelAndResumeQuestNoConfirm(ScriptRuntime::Ref<Quest> quest);
void ContinueMission(ScriptRuntime::Ref<Mission> mission);
void AfterTravelToQuest(ScriptRuntime::Ref<Mission> mission);

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
