#pragma once
// The missions' screens that are still recorded stand-ins, and the quest context of a mission's
// quest.

#include "game/features/crew/CrewTypes.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/MissionResponsePanel.h"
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
class GameEvent;
class Mission;
class Rewards;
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

    static ScriptRuntime::Ref<MissionQuestContext> ForQuest(ScriptRuntime::Ref<Quest> quest);
};

// The HUD's quest button: the quest it shows.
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

// The dispute panel's opening (recorded: "DisputePanel.Open(dispute 3, 0, 0)", "(history 3, 0, 0)"
// or "(mission 3, 0, 0)") until the panel lands.
class DisputePanel final
{
public:
    static void Open(ScriptRuntime::Ref<Dispute> dispute, int32_t scrollTarget, int32_t masteryTab);
    static void Open(ScriptRuntime::Ref<History> history, int32_t scrollTarget, int32_t masteryTab);
    static void Open(ScriptRuntime::Ref<Mission> mission, int32_t scrollTarget, int32_t masteryTab);
};

// The expedition screen (recorded: "ExpeditionPanel.Open(event 9)") until the events' screens land.
class ExpeditionPanel final
{
public:
    static void Open(ScriptRuntime::Ref<ExpeditionContent> content, ScriptRuntime::Ref<GameEvent> event);
};

// The popup that closes a dispute with its rewards (layer 4), shown by the sector map when the
// dispute's completion carries rewards; closing it runs onClose once. It keeps the dispute and the
// rewards it was given and records its opening ("DisputeResolutionPopup.Show(dispute 3)") until
// the dispute screens land.
class DisputeResolutionPopup final : public UIPanel
{
    KORVO_SCRIPT_CLASS(DisputeResolutionPopup, UIPanel)
public:
    static constexpr int32_t kLayer = 4;
    ScriptRuntime::Ref<Dispute> dispute;
    ScriptRuntime::Ref<Rewards> rewards;
    ScriptRuntime::Delegate<void()> onClose;

    int32_t get_Layer() override { return kLayer; }
    void OnExit() override;
    // The registered popup, filled and opened; none (and nothing shown) without one.
    static ScriptRuntime::Ref<DisputeResolutionPopup> Show(ScriptRuntime::Ref<Dispute> dispute, ScriptRuntime::Ref<Rewards> rewards,
                                                           ScriptRuntime::Delegate<void()> onClose);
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


void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
