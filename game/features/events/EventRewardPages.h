#pragma once
// What an event pays while it runs: the threshold footer (points, progress to the next threshold,
// the reward to expect or to claim, the claim button), the rewards page with its rank and threshold
// lists, their rows, and the rewards popup with both lists.
//
//     footer->Set(hostPanel, event);   // listens to the event's and its goals' points
//     footer->Set(nullptr, nullptr);   // detached on leaving
//     page->Open(event);               // solo ranks and solo thresholds first

#include "game/core/net/NetMsg.h"
#include "game/features/events/EventsRecords.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>
#include <vector>

namespace ReravUveruv
{
class CanvasGroup;
}

namespace Game
{
class ItemDisplay;
class RewardScrollView;
class WebSprite;

// The footer's three looks.
enum class ThresholdFooterState : int32_t
{
    Claim = 0,
    Next = 1,
    AllClaimed = 2,
};

class EventThresholdRewardsProgress final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventThresholdRewardsProgress, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> claimButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> progressSlider;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> stateLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> pointsText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> thresholdText;
    ScriptRuntime::Ref<ItemDisplay> rewardIcon;
    ScriptRuntime::Ref<ReravUveruv::GameObject> nextRewardGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> claimGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> allClaimedGroup;
    ScriptRuntime::WeakRef<UIPanel> hostPanel;
    ScriptRuntime::Ref<GameEvent> gameEvent;
    ScriptRuntime::Ref<Phase> phase;

    void Start();
    void OnDestroy();
    void Set(const ScriptRuntime::Ref<UIPanel>& host, const ScriptRuntime::Ref<GameEvent>& event);
    void Refresh();
    void OnVictoryPointsChanged();
    void OnClaimThresholdRewards();
    ThresholdFooterState get_State() const { return m_State; }
    // The goals listened to (those of the kept phase with a threshold track).
    int32_t get_GoalsListened() const { return int32_t(m_Goals.size()); }

private:
    ScriptRuntime::Delegate<void()> PointsDelegate();
    void Listen(bool on);
    ThresholdFooterState m_State = ThresholdFooterState::AllClaimed;
    std::vector<ScriptRuntime::Ref<PhaseGoal>> m_Goals;
};

enum class ThresholdRowStatus : int32_t
{
    InProgress = 0,
    Complete = 1,
    Claimed = 2,
};

class EventThresholdListItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventThresholdListItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<RewardScrollView> rewardList;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> statusGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> statusText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> thresholdText;
    ScriptRuntime::Ref<WebSprite> statusIcon;
    const ThresholdRewardOwner* owner = nullptr;
    ScriptRuntime::Ref<ThresholdReward> threshold;

    static ScriptRuntime::Ref<ImageRef> ClaimedImage();
    static ScriptRuntime::Ref<ImageRef> CompleteImage();
    // claimed >= points: claimed; else reached >= points: complete; else in progress.
    static ThresholdRowStatus StatusFor(int64_t points, int64_t claimed, int64_t reached);

    void Set(const ThresholdRewardOwner* track, const ScriptRuntime::Ref<ThresholdReward>& shown);
    void ClaimedStatus();
    void CompleteStatus();
    void InprogressStatus();
    ThresholdRowStatus get_Status() const { return m_Status; }

private:
    ThresholdRowStatus m_Status = ThresholdRowStatus::InProgress;
};

class EventRankedRewardsPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventRankedRewardsPrefab, ReravUveruv::ViroZizuvadez)
public:
    using Colors = ScriptRuntime::Array<ReravUveruv::Color>;
    using Sprites = ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Sprite>>;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> bracketText;
    ScriptRuntime::Ref<RewardScrollView> rewardList;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> bracketIcon;
    ScriptRuntime::Ref<ReravUveruv::Sprite> ownBracketSprite;
    ScriptRuntime::Ref<Colors> colors;
    ScriptRuntime::Ref<Sprites> sprites;
    ReravUveruv::Color ownBracketColor = ReravUveruv::Color(1, 1, 1, 1);
    ReravUveruv::Color defaultColor = ReravUveruv::Color(93.0f / 255.0f, 99.0f / 255.0f, 111.0f / 255.0f, 1.0f);
    ScriptRuntime::Ref<RankBracket> bracket;
    int32_t index = 0;
    int32_t rank = 0;

    EventRankedRewardsPrefab();
    // The bracket's text in one of the three formats.
    static ScriptRuntime::String BracketText(const RankBracket& shown);
    void Set(const ScriptRuntime::Ref<RankBracket>& shown, int32_t at, int32_t highlighted);
};

class EventRewardsPage final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventRewardsPage, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    ScriptRuntime::Ref<AbstractVirtualList> rankList;
    ScriptRuntime::Ref<AbstractVirtualList> thresholdList;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> soloRankTab;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> squadronRankTab;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> soloThresholdTab;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> goalThresholdTab;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> thresholdCaption;
    ScriptRuntime::Ref<GameEvent> gameEvent;
    int32_t rankMode = 0;      // 0 solo, 1 squadron
    int32_t thresholdMode = 0; // 0 solo, 1 goal

    void Start();
    void Open(const ScriptRuntime::Ref<GameEvent>& event);
    void Close();
    void Cleanup();
    void SetRankMode(int32_t mode);
    void SetThresholdMode(int32_t mode);
    void FetchRankRewards();
    void UpdateThresholdRewards();
    void OnSoloRankTab(bool on);
    void OnSquadronRankTab(bool on);
    void OnSoloThresholdTab(bool on);
    void OnGoalThresholdTab(bool on);
};

class EventRewardsPopup final : public UIPanel
{
    KORVO_SCRIPT_CLASS(EventRewardsPopup, UIPanel)
public:
    static constexpr int32_t kLayer = 9;
    using UIPanel::Open;

    ScriptRuntime::Ref<AbstractVirtualList> rankList;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<AbstractVirtualList> thresholdList;
    ScriptRuntime::Ref<GameEvent> gameEvent;

    int32_t get_Layer() override { return kLayer; }
    void SetEvent(const ScriptRuntime::Ref<GameEvent>& event) { gameEvent = event; }
    void OnEnter() override;
    void OnExit() override;
};

// A row of a reward list with no behaviour of its own.
class EventRewardListItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventRewardListItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<RewardScrollView> rewardList;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> label;
};

void RegisterEventRewardPageClasses(ScriptRuntime::ImageBuilder& image);
}
