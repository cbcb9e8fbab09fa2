#pragma once
// The away-mission panel's type and its opening with a quest's context, until the missions'
// screens land: only whether it is registered, entered and how it was opened is read.

#include "game/features/crew/CrewTypes.h"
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
class MissionQuestContext final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MissionQuestContext, ScriptingObject)
public:
    ScriptRuntime::Ref<Quest> quest;

    static ScriptRuntime::Ref<MissionQuestContext> ForQuest(ScriptRuntime::Ref<Quest> quest);
};

class ConflictPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConflictPanel, UIPanel)
public:
    using UIPanel::Open;
    // Recorded; enters the registered panel and returns it (none without one).
    static ScriptRuntime::Ref<UIPanel> Open(ScriptRuntime::Ref<ConflictProgress> conflict, ScriptRuntime::Ref<MissionQuestContext> context);

    // One icon per skill, each named by the skill's name.
    std::vector<ScriptRuntime::Ref<ReravUveruv::Sprite>> skillIcons;
    // The first icon with that name, else none.
    ScriptRuntime::Ref<ReravUveruv::Sprite> FindSkillIcon(const ScriptRuntime::String& name) const;
    ScriptRuntime::Ref<ReravUveruv::Sprite> FindSkillIcon(Skill skill) const;
    // The registered panel's icon of the skill; none without a panel.
    static ScriptRuntime::Ref<ReravUveruv::Sprite> SkillIconOf(Skill skill);

    // What the result card reads and tells: the conflict, its tree, the reward tally and the
    // modifiers announced and not yet shown (challenge id and summed value, in announced order).
    ScriptRuntime::Ref<ConflictProgress> progress;
    ScriptRuntime::Ref<Mission> mission;
    ScriptRuntime::Ref<ChallengeNodeField3d> nodeField;
    ScriptRuntime::Ref<RewardsTally> rewardsTally;
    std::vector<std::pair<int32_t, int32_t>> queuedModifiers;

    void OnModifierAdded(int32_t challengeId, int32_t value);
    const std::vector<std::pair<int32_t, int32_t>>& GetQueuedModifiers() const { return queuedModifiers; }
    // Every non-zero sum with a node on the tree shows its arrow; the queue is emptied.
    void FlushModifiers();
    void UpdateTally();
    // The expedition content of the conflict's mission, when it is an expedition.
    ScriptRuntime::Ref<ExpeditionContent> FindExpedition() const;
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

// The dispute panel's opening (recorded: "DisputePanel.Open(dispute 3, 0, 0)" or "(history 3, 0, 0)")
// until the panel lands.
class DisputePanel final
{
public:
    static void Open(ScriptRuntime::Ref<Dispute> dispute, int32_t scrollTarget, int32_t masteryTab);
    static void Open(ScriptRuntime::Ref<History> history, int32_t scrollTarget, int32_t masteryTab);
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

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
