#pragma once
// The screens that close an event's reward loops, all on layer 6:
//
//     EventResolutionPanel::Open(event);                      // results: ranks, rewards due, one claim
//     EventRewardsPanel::Open(rewards, host->Resumer());      // a batch of claimed rewards revealed
//     EventsGoalCompletePanel::Open(event, threshold, host->Resumer()); // a goal reached a threshold
//
// The claim of the results is threshold rewards first (when any are due), then rank rewards; the
// event counts as resolved for the player only once the rank claim succeeds.

#include "game/core/net/NetMsg.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include <cstdint>

namespace Game
{
class ItemDisplay;
class RewardScrollView;
class WebSprite;

// The reveal of the special rewards of a shown list: after a first wait, each crew or ship reward
// opens the special reward popup and the next waits longer; every other reward waits briefly.
class EventRewardReveal
{
public:
    static constexpr float kInitialWait = 1.0f;
    static constexpr float kRevealWait = 2.2f;
    static constexpr float kOtherWait = 0.2f;
    // Reward types 1 and 7.
    static bool IsRevealed(const ScriptRuntime::Ref<Reward>& reward);
    // The seconds after the start at which each revealed reward of the list shows.
    static std::vector<float> Schedule(const ScriptRuntime::Ref<RewardArray>& rewards);
};

class EventResolutionPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(EventResolutionPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using UIPanel::Open;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> rankText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> claimButton;
    ScriptRuntime::Ref<RewardScrollView> rewardList;
    ScriptRuntime::Ref<ReravUveruv::GameObject> factionGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> factionNameText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> squadRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> noSquadRankGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> squadRankGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> noSquadRankText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> squadRankText;

    ScriptRuntime::Ref<RewardArray> rewards;
    ScriptRuntime::Ref<GameEvent> gameEvent;
    ScriptRuntime::Ref<ResolutionResponse> result;

    int32_t get_Layer() override { return kLayer; }
    // Fetches the results (the narrative quest first, unless completed) and shows them.
    static void Open(const ScriptRuntime::Ref<GameEvent>& event);
    static void OpenWithResult(const ScriptRuntime::Ref<GameEvent>& event, const ScriptRuntime::Ref<ResolutionResponse>& response);
    void OnEnter() override;
    void OnExit() override;
    void OnClaim();
    void ClaimRankedRewards();
    ScriptRuntime::IEnumeratorRef AnimateSpecialRewards();
};

class EventRewardsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(EventRewardsPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using UIPanel::Open;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<RewardScrollView> rewardList;
    ScriptRuntime::Ref<RewardArray> rewards;
    ScriptRuntime::Delegate<void()> onClose;

    int32_t get_Layer() override { return kLayer; }
    static void Open(const ScriptRuntime::Ref<RewardArray>& shown, ScriptRuntime::Delegate<void()> afterClose);
    void OnEnter() override;
    void OnExit() override;
    void OnClose();
    ScriptRuntime::IEnumeratorRef AnimateSpecialRewards();
};

class EventsGoalCompletePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(EventsGoalCompletePanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using UIPanel::Open;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> continueButton;
    ScriptRuntime::Ref<WebSprite> phaseImage;
    ScriptRuntime::Ref<ItemDisplay> rewardDisplay;
    ScriptRuntime::Ref<GameEvent> gameEvent;
    ScriptRuntime::Ref<ThresholdReward> thresholdReward;
    ScriptRuntime::Delegate<void()> onClose;

    int32_t get_Layer() override { return kLayer; }
    // Nothing without an event or a threshold reward.
    static void Open(const ScriptRuntime::Ref<GameEvent>& event, const ScriptRuntime::Ref<ThresholdReward>& reached,
                     ScriptRuntime::Delegate<void()> afterClose);
    void OnEnter() override;
    void OnExit() override;
    void OnClose();
};

void RegisterEventResultPanelClasses(ScriptRuntime::ImageBuilder& image);
}
