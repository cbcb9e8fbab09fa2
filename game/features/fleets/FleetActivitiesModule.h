#pragma once
// The fleet hub's activities module: two tabs, the activity rows (progress bar, three milestone
// markers, claims one at a time or all at once, a reward preview) and the members' contributions
// in reply order. For the configured hours after joining, a wait overlay counts down and each
// row's button explains the wait. Claimed rewards reveal one after another in the special reward
// popup; the list reloads after the last one and when the daily period ends.

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ReravUveruv::UI
{
class Button;
class Graphic;
class Slider;
class Toggle;
}

namespace Game
{
class FleetActivitiesModule;
class NotificationIcon;
class Reward;
class WebSprite;
namespace Text
{
class LumitextUI;
}

// One milestone slot of an activity row.
class FleetHubActivityMilestone final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetHubActivityMilestone, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::RectTransform> markerGroup; // placed along the bar
    ScriptRuntime::Ref<Text::LumitextUI> quantityText;
    ScriptRuntime::Ref<Text::LumitextUI> thresholdText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> claimButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> markerGraphic;
    ScriptRuntime::Ref<ReravUveruv::GameObject> checkMark;
    ScriptRuntime::Ref<ReravUveruv::GameObject> claimableHighlight;
    ScriptRuntime::Ref<WebSprite> rewardIcon;
};

// One activity row.
class FleetHubActivitiesPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetHubActivitiesPrefab, ReravUveruv::ViroZizuvadez)
public:
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;
    using SlotRef = ScriptRuntime::Ref<FleetHubActivityMilestone>;

    TextRef titleText;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> progressSlider;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> barRect;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> actionButton;
    TextRef actionText;
    ScriptRuntime::Ref<WebSprite> icon;
    TextRef progressText;
    TextRef goalText;
    SlotRef milestone1;
    SlotRef milestone2;
    SlotRef milestone3;
    ScriptRuntime::WeakRef<FleetActivitiesModule> module;
    int32_t index = -1;

    void Set(const ScriptRuntime::Ref<FleetActivity>& activity, int32_t rowIndex, const ScriptRuntime::Ref<FleetActivitiesModule>& owner);
    // k of 0, 1, 2; none beyond.
    SlotRef Slot(int32_t k) const;
    void SetMilestone(const SlotRef& slot, const ScriptRuntime::Ref<FleetActivityMilestone>& milestone,
                      const ScriptRuntime::Ref<FleetActivityMilestone>& previous, int32_t goal, float left, float length);
    // The new-member wait, from the fleet record's creation time (not cached).
    static bool IsTimeLocked();
    void LockMsg();
    void ClaimReward();
    void ViewRewards();
};

// One contribution row.
class FleetHubActivitiesMemberPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetHubActivitiesMemberPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> rankText;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> pointsText;

    void Set(int32_t rank, const ScriptRuntime::Ref<FleetActivityContribution>& contribution);
};

// One slot of the reward preview popup.
class FleetActivityRewardPreview final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetActivityRewardPreview, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<WebSprite> rewardIcon;
    ScriptRuntime::Ref<Text::LumitextUI> thresholdText;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> quantityText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group;
};

class FleetActivitiesModule final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetActivitiesModule, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;
    using PreviewRef = ScriptRuntime::Ref<FleetActivityRewardPreview>;

    ScriptRuntime::Ref<ReravUveruv::Transform> fleetActivityRoot;
    ObjectRef activitiesView;
    ScriptRuntime::Ref<FleetHubActivitiesPrefab> activityPrefab;
    ObjectRef rewardsPopup;
    ButtonRef rewardsCloseBtn;
    PreviewRef preview1;
    PreviewRef preview2;
    PreviewRef preview3;
    ButtonRef claimAllBtn;
    ScriptRuntime::Ref<NotificationIcon> badge;
    ScriptRuntime::Ref<FleetHubActivitiesMemberPrefab> memberListPrefab;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> activitiesTab;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> contributionsTab;
    ScriptRuntime::Ref<ReravUveruv::Transform> contributionRoot;
    ObjectRef contributionsView;
    TextRef dailyTimerTxt;
    TextRef waitText;
    ObjectRef waitOverlay;

    void Start();
    void OnDestroy();

    void SetupActivities();
    void TearDown();
    void GetActivities();
    void RefreshActivities();
    void RefreshActivitiesListFromServer(bool unlockUi);
    void ActivitiesTabClicked(bool isOn);
    void ContributionsTabClicked(bool isOn);
    void RefreshContributions();

    void ClaimReward(int32_t index);
    void ClaimAllRewards();
    // Flattened and sorted, each reward carrying the total of its stack.
    static std::vector<ScriptRuntime::Ref<Reward>> CombineLoot(const std::vector<ScriptRuntime::Ref<Reward>>& rewards);
    void DisplayReward();
    void NextReward();

    void ViewRewards(int32_t index);
    static void SetReward(const PreviewRef& slot, const ScriptRuntime::Ref<FleetActivityMilestone>& milestone);
    void CloseRewards();
    void SomethingClaimable();

    bool IsTimeLocked();
    ScriptRuntime::DateTime CalculateUnlockDateTime();
    void UpdateWaitPeriodTimer();
    void UpdateRefreshTimer(bool refreshWhenDone);
    void UpdateRefreshTimerWithDataRefresh() { UpdateRefreshTimer(true); }

    // The activity at an index of the captain's list; none outside it.
    static ScriptRuntime::Ref<FleetActivity> ActivityAt(int32_t index);
    // Whether the environment's wait switch is on, and the configured wait in seconds.
    static bool WaitSwitchOn();
    static double WaitSeconds();
    // The configured wait hours as text (the shortest form of the float).
    static ScriptRuntime::String WaitHoursText();
    const std::vector<ScriptRuntime::Ref<Reward>>& RevealQueue() const { return m_Rewards; }
    bool IsRefreshTicking() const { return m_RefreshTicking; }
    bool IsWaitTicking() const { return m_WaitTicking; }

private:
    void ClearRows(const ScriptRuntime::Ref<ReravUveruv::Transform>& root);
    void SetClaimAllInteractable(bool interactable);
    void SubscribeRefresh();
    void UnsubscribeRefresh();
    void UnsubscribeWait();
    const ScriptRuntime::Delegate<void()>& RefreshTick();
    const ScriptRuntime::Delegate<void()>& WaitTick();
    const ScriptRuntime::Delegate<void()>& RevealStep();

    std::vector<ScriptRuntime::Ref<Reward>> m_Rewards; // still to reveal
    std::optional<ScriptRuntime::DateTime> m_UnlockTime;
    ScriptRuntime::Delegate<void()> m_RefreshTick, m_WaitTick, m_RevealStep;
    bool m_RefreshTicking = false;
    bool m_WaitTicking = false;
};

void RegisterFleetActivitiesClasses(ScriptRuntime::ImageBuilder& image);
}
