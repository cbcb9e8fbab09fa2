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

// The HUD's quest button: the quest it shows (its press travels to the quest and resumes it once
// the quest screens land).
class QuestNotifier final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(QuestNotifier, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Quest> quest;
    void SetQuest(ScriptRuntime::Ref<Quest> value);
    ScriptRuntime::Ref<Quest> GetQuest() const;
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

// The dispute panel's opening (recorded: "DisputePanel.Open(dispute 3, 0, 0)" or "(history 3, 0, 0)")
// until the panel lands.
class DisputePanel final
{
public:
    static void Open(ScriptRuntime::Ref<Dispute> dispute, int32_t scrollTarget, int32_t masteryTab);
    static void Open(ScriptRuntime::Ref<History> history, int32_t scrollTarget, int32_t masteryTab);
    // Recorded: "DisputePanel.Open(mission 3, 0, 0)".
    static void Open(ScriptRuntime::Ref<Mission> mission, int32_t scrollTarget, int32_t masteryTab);
};

// The quest popup of a mission's quest, recorded ("QuestPopup.Show(quest id, mastery)") until the
// quest screens land; the last one shown keeps its handlers, for its opener's tests to answer.
class QuestPopup final
{
public:
    class Builder
    {
    public:
        Builder& CurrentQuest(ScriptRuntime::Ref<ReplayableQuest> quest) { m_Quest = std::move(quest); return *this; }
        Builder& State(int32_t state) { m_State = state; return *this; }
        Builder& MasteryLevel(Game::MasteryLevel level) { m_Level = level; return *this; }
        Builder& OnSelected(std::function<void(const ScriptRuntime::Ref<Quest>&)> action) { onSelected = std::move(action); return *this; }
        Builder& OnWarp(std::function<void()> action) { onWarp = std::move(action); return *this; }
        Builder& OnWarpComplete(std::function<void()> action) { onWarpComplete = std::move(action); return *this; }
        void Show();

        std::function<void(const ScriptRuntime::Ref<Quest>&)> onSelected;
        std::function<void()> onWarp, onWarpComplete;

    private:
        ScriptRuntime::Ref<ReplayableQuest> m_Quest;
        int32_t m_State = 0;
        Game::MasteryLevel m_Level = Game::MasteryLevel::Normal;
    };
    static Builder Build() { return Builder(); }
    // The handlers of the popup shown last (taken once).
    static Builder TakeShown();
    static void Close() { StandInCalls::Record("QuestPopup.Close"); }
};

// Resumes a quest and opens its screen, then the callback (recorded: "Quest.Resume(id)") until
// the quest screens land.
void ResumeQuest(ScriptRuntime::Ref<Quest> quest, ScriptRuntime::Delegate<void()> callback);
// Travels to the quest's place without asking and resumes it there (recorded:
// "Quest.TravelAndResumeNoConfirm(id)") until the quest flows land.
void TravelAndResumeNoConfirm(ScriptRuntime::Ref<Quest> quest);

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
