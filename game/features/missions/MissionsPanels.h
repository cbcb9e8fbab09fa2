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

// The dispute panel's opening (recorded: "DisputePanel.Open(dispute 3, 0, 0)" or "(history 3, 0, 0)")
// until the panel lands.
class DisputePanel final
{
public:
    static void Open(ScriptRuntime::Ref<Dispute> dispute, int32_t scrollTarget, int32_t masteryTab);
    static void Open(ScriptRuntime::Ref<History> history, int32_t scrollTarget, int32_t masteryTab);
    // The panel of the mission's dispute (recorded: "DisputePanel.Open(mission 3)").
    static void Open(ScriptRuntime::Ref<Mission> mission);
};

// The expedition screen (recorded: "ExpeditionPanel.Open(event 9)") until the events' screens land.
class ExpeditionPanel final
{
public:
    static void Open(ScriptRuntime::Ref<ExpeditionContent> content, ScriptRuntime::Ref<GameEvent> event);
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
