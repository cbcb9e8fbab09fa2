#include "game/features/fleets/FleetActivitiesModule.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FleetActivitiesProtocol.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/social/notification/Notification.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Activities = Protocol::FleetActivities;

using namespace FleetHubParts;

namespace
{
using Tick = ScriptRuntime::Delegate<void()>;

void SetObjectActive(const Ref<ReravUveruv::Component>& component, bool active)
{
    if (component)
        component->get_gameObject()->SetActive(active);
}

void Tint(const Ref<Text::LumitextUI>& label, const ReravUveruv::Color& color)
{
    if (label)
        label->set_color(color);
}

void SetImage(const Ref<WebSprite>& sprite, const Ref<ImageRef>& image)
{
    if (sprite)
        sprite->set_ImageRef(image);
}

Ref<Reward> FirstReward(const Ref<FleetActivityMilestone>& milestone)
{
    return milestone && milestone->rewards && milestone->rewards->Count() > 0 ? (*milestone->rewards)[0] : nullptr;
}

int32_t MilestoneCount(const Ref<FleetActivity>& activity) { return activity && activity->milestones ? activity->milestones->Count() : 0; }

Ref<FleetActivityMilestone> MilestoneAt(const Ref<FleetActivity>& activity, int32_t k)
{
    return k >= 0 && k < MilestoneCount(activity) ? (*activity->milestones)[k] : nullptr;
}

String Decimal(int64_t value) { return String(std::to_string(value)); }

// Seconds since 1970 (UTC) on the process clock.
double UtcSecondsNow()
{
    const int64_t ticks = ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow());
    return double(ticks - ReravUveruv::kDateTimeTicksAtUnixEpoch) / 1e7;
}

int64_t FleetCreated()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->fleet ? account->fleet->created : 0;
}

std::vector<Ref<Reward>> Loot(const Ref<EphemeralResponse>& reply)
{
    std::vector<Ref<Reward>> loot;
    if (reply->rewards && reply->rewards->loot)
        for (int32_t i = 0; i < reply->rewards->loot->Count(); ++i)
            loot.push_back((*reply->rewards->loot)[i]);
    return loot;
}

template <class T>
Ref<T> NewRow(const Ref<T>& prefab, const Ref<ReravUveruv::Transform>& parent)
{
    if (!prefab || !parent)
        return nullptr;
    const Ref<T> row = ReravUveruv::Object::Instantiate<T>(prefab);
    if (row)
        row->get_gameObject()->SetActive(true);
    return row;
}

void Place(const Ref<ReravUveruv::Component>& row, const Ref<ReravUveruv::Transform>& parent)
{
    if (!IsLiveObject(row.Get()) || !IsLiveObject(parent.Get()))
        return;
    row->get_transform()->SetParent(parent, false);
    TransformExtensions::Reset(row->get_transform());
}
}

// [SECTION] FleetHubActivitiesPrefab
FleetHubActivitiesPrefab::SlotRef FleetHubActivitiesPrefab::Slot(int32_t k) const
{
    switch (k)
    {
    case 0:
        return milestone1;
    case 1:
        return milestone2;
    case 2:
        return milestone3;
    default:
        return nullptr;
    }
}

void FleetHubActivitiesPrefab::Set(const Ref<FleetActivity>& activity, int32_t rowIndex, const Ref<FleetActivitiesModule>& owner)
{
    module = WeakRef<FleetActivitiesModule>(owner.Get());
    index = rowIndex;
    if (!activity)
        return;
    for (int32_t k = 0; k < Activities::kMilestoneSlots; ++k)
    {
        const SlotRef slot = Slot(k);
        const Ref<Reward> reward = FirstReward(MilestoneAt(activity, k));
        if (!slot || !reward)
            continue;
        SetText(slot->quantityText, Decimal(reward->quantity));
        SetImage(slot->rewardIcon, reward->icon);
    }
    SetText(titleText, activity->name);
    SetImage(icon, activity->icon);
    SetText(progressText, Decimal(activity->progress));
    SetText(goalText, String(std::string(Activities::kGoalPrefix) + std::to_string(activity->goal)));

    if (MilestoneCount(activity) == 0)
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(std::string(Activities::kNoMilestones) + std::to_string(activity->id)).Get()));
        return;
    }

    if (progressSlider)
    {
        progressSlider->set_wholeNumbers(true);
        progressSlider->set_minValue(0.0f);
        // A goal of 0 or less has nothing left to reach: a full bar.
        const int32_t goal = activity->goal > 0 ? activity->goal : 1;
        progressSlider->set_maxValue(float(goal));
        progressSlider->set_value(activity->goal > 0 ? float(std::min(activity->progress, activity->goal)) : 1.0f);
    }

    float left = 0.0f, length = 0.0f;
    if (barRect)
    {
        const SlotRef first = Slot(0);
        const float markerWidth = first && first->markerGroup ? first->markerGroup->get_rect().width() : 0.0f;
        left = barRect->get_localPosition().x - markerWidth;
        length = barRect->get_rect().width();
    }
    for (int32_t k = 0; k < Activities::kMilestoneSlots; ++k)
    {
        const SlotRef slot = Slot(k);
        if (!slot)
            continue;
        const bool shown = k < MilestoneCount(activity);
        slot->get_gameObject()->SetActive(shown);
        if (shown)
            SetMilestone(slot, MilestoneAt(activity, k), MilestoneAt(activity, k - 1), activity->goal, left, length);
        if (!IsLiveObject(this))
            return;
    }

    if (!actionButton)
        return;
    ReravUveruv::UI::ColorBlock colors = actionButton->get_colors();
    colors.set_normalColor(UIColor::Get(Activities::kButtonNormal));
    colors.set_pressedColor(UIColor::Get(Activities::kButtonPressed));
    colors.set_highlightedColor(UIColor::Get(Activities::kButtonHighlighted));
    actionButton->set_colors(colors);
    ClearListeners(actionButton);
    if (IsTimeLocked())
    {
        SetText(actionText, Localized(Activities::kLockedLabelKey));
        Wire(actionButton, this, [](FleetHubActivitiesPrefab& row) { row.LockMsg(); });
    }
    else
    {
        SetText(actionText, Localized(Activities::kViewRewardsLabelKey));
        Wire(actionButton, this, [](FleetHubActivitiesPrefab& row) { row.ViewRewards(); });
    }
}

void FleetHubActivitiesPrefab::SetMilestone(const SlotRef& slot, const Ref<FleetActivityMilestone>& milestone,
                                            const Ref<FleetActivityMilestone>& previous, int32_t goal, float left, float length)
{
    if (!slot || !milestone)
        return;
    ClearListeners(slot->claimButton);
    SetText(slot->thresholdText, Decimal(milestone->threshold));
    if (slot->markerGroup)
    {
        ReravUveruv::Vector3 position = slot->markerGroup->get_localPosition();
        position.x = left + length * FleetActivity::MarkerFraction(milestone->threshold, goal);
        slot->markerGroup->set_localPosition(position);
    }
    const ReravUveruv::Color black(0.0f, 0.0f, 0.0f, 1.0f);
    if (milestone->claimed)
    {
        if (slot->markerGraphic)
            slot->markerGraphic->set_color(black);
        Tint(slot->thresholdText, black);
        SetActive(slot->checkMark, true);
        SetObjectActive(slot->rewardIcon, false);
        return;
    }
    if (milestone->claimable)
    {
        // Only the first of consecutive claimable milestones claims.
        if (!previous || !previous->claimable)
            Wire(slot->claimButton, this, [](FleetHubActivitiesPrefab& row) { row.ClaimReward(); });
        const ReravUveruv::Color cream = UIColor::Get(Activities::kClaimable);
        if (slot->markerGraphic)
            slot->markerGraphic->set_color(cream);
        Tint(slot->thresholdText, cream);
        SetObjectActive(slot->rewardIcon, true);
        SetActive(slot->claimableHighlight, true);
        SetActive(slot->checkMark, false);
        if (const Ref<FleetActivitiesModule> owner = module.Lock())
            owner->SomethingClaimable();
        return;
    }
    if (slot->markerGraphic)
    {
        ReravUveruv::Color kept = slot->markerGraphic->get_color();
        kept.a = 0.0f;
        slot->markerGraphic->set_color(kept);
    }
    Tint(slot->thresholdText, UIColor::Get(Activities::kNotReached));
    SetActive(slot->checkMark, false);
}

bool FleetHubActivitiesPrefab::IsTimeLocked()
{
    if (!FleetActivitiesModule::WaitSwitchOn())
        return false;
    return UtcSecondsNow() - double(FleetCreated()) < FleetActivitiesModule::WaitSeconds();
}

void FleetHubActivitiesPrefab::LockMsg()
{
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Activities::kLockTitleKey))
        ->TMessage(String(Activities::kLockMessageKey), FleetActivitiesModule::WaitHoursText())
        ->ConfirmText(Localized(Activities::kLockConfirmKey))
        ->UseBigConfirm(true)
        ->Show();
}

void FleetHubActivitiesPrefab::ClaimReward()
{
    if (const Ref<FleetActivitiesModule> owner = module.Lock())
        owner->ClaimReward(index);
}

void FleetHubActivitiesPrefab::ViewRewards()
{
    if (const Ref<FleetActivitiesModule> owner = module.Lock())
        owner->ViewRewards(index);
}

// [SECTION] FleetHubActivitiesMemberPrefab
void FleetHubActivitiesMemberPrefab::Set(int32_t rank, const Ref<FleetActivityContribution>& contribution)
{
    SetText(rankText, Decimal(rank));
    if (!contribution)
        return;
    SetText(nameText, contribution->playerName.IsNull() ? String("") : contribution->playerName);
    SetText(pointsText, Decimal(contribution->points));
}

// [SECTION] Set-up and tear-down
void FleetActivitiesModule::Start()
{
    ClearListeners(claimAllBtn);
    Wire(claimAllBtn, this, [](FleetActivitiesModule& module) { module.ClaimAllRewards(); });
}

void FleetActivitiesModule::OnDestroy()
{
    UnsubscribeRefresh();
    UnsubscribeWait();
    if (m_RevealStep)
        if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
            popup->remove_PopupAnimationsComplete(m_RevealStep);
}

void FleetActivitiesModule::SetupActivities()
{
    NotificationIcon::SetCountOf(badge, 0);
    UpdateRefreshTimer(false);

    for (const auto& tab : {activitiesTab, contributionsTab})
        if (tab && tab->onValueChanged)
            tab->onValueChanged->RemoveAllListeners();
    if (activitiesTab)
        activitiesTab->set_isOn(true);
    SetActive(activitiesView, true);
    SetActive(contributionsView, false);
    const WeakRef<FleetActivitiesModule> weak(this);
    if (activitiesTab && activitiesTab->onValueChanged)
        activitiesTab->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak](bool on) {
            if (const Ref<FleetActivitiesModule> live = weak.Lock())
                live->ActivitiesTabClicked(on);
        }));
    if (contributionsTab && contributionsTab->onValueChanged)
        contributionsTab->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak](bool on) {
            if (const Ref<FleetActivitiesModule> live = weak.Lock())
                live->ContributionsTabClicked(on);
        }));

    GetActivities();
    if (!IsLiveObject(this))
        return;

    const bool locked = IsTimeLocked();
    SetActive(waitOverlay, locked);
    if (locked)
    {
        UpdateWaitPeriodTimer();
        if (!m_WaitTicking && IsTimeLocked())
        {
            Notification::add_EverySecond(WaitTick());
            m_WaitTicking = true;
        }
    }
}

void FleetActivitiesModule::TearDown()
{
    UnsubscribeRefresh();
    UnsubscribeWait();
    m_UnlockTime.reset();
}

// [SECTION] The activity list
void FleetActivitiesModule::ClearRows(const Ref<ReravUveruv::Transform>& root) { TransformExtensions::DestroyAllChildren(root); }

void FleetActivitiesModule::SetClaimAllInteractable(bool interactable)
{
    if (claimAllBtn)
        claimAllBtn->set_interactable(interactable);
}

void FleetActivitiesModule::SomethingClaimable() { SetClaimAllInteractable(true); }

Ref<FleetActivity> FleetActivitiesModule::ActivityAt(int32_t index)
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain || !captain->fleetActivities || index < 0 || index >= captain->fleetActivities->Count())
        return nullptr;
    return (*captain->fleetActivities)[index];
}

void FleetActivitiesModule::GetActivities()
{
    ClearRows(fleetActivityRoot);
    SetClaimAllInteractable(false);
    RefreshActivitiesListFromServer(false);
}

void FleetActivitiesModule::RefreshActivities()
{
    ClearRows(fleetActivityRoot);
    SetClaimAllInteractable(false);
    LockUI(true);
    RefreshActivitiesListFromServer(true);
}

void FleetActivitiesModule::RefreshActivitiesListFromServer(bool unlockUi)
{
    FleetMessages::RefreshActivities(Callback(this,
                                              [unlockUi](FleetActivitiesModule& module, const Ref<NetMsgResponse>&) {
                                                  if (unlockUi)
                                                      LockUI(false);
                                                  // Rows of an earlier reply go; each reply rebuilds the list.
                                                  module.ClearRows(module.fleetActivityRoot);
                                                  int32_t claimable = 0;
                                                  const Ref<Character> captain = Account::get_Captain();
                                                  const int32_t count = captain && captain->fleetActivities ? captain->fleetActivities->Count() : 0;
                                                  for (int32_t i = 0; i < count; ++i)
                                                  {
                                                      const Ref<FleetActivity> activity = (*captain->fleetActivities)[i];
                                                      const Ref<FleetHubActivitiesPrefab> row = NewRow(module.activityPrefab, module.fleetActivityRoot);
                                                      if (row)
                                                          row->Set(activity, i, Ref<FleetActivitiesModule>(&module));
                                                      if (!IsLiveObject(&module))
                                                          return;
                                                      Place(row, module.fleetActivityRoot);
                                                      if (activity)
                                                          claimable += activity->claimableCount;
                                                  }
                                                  NotificationIcon::SetCountOf(module.badge, claimable);
                                                  module.SubscribeRefresh();
                                              }),
                                     StandardError());
}

// [SECTION] The daily period
void FleetActivitiesModule::UpdateRefreshTimer(bool refreshWhenDone)
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        return;
    const Timestamp end = captain->fleetActivitiesRefresh;
    SetText(dailyTimerTxt, end.FormatSecondsFromNow());
    if (refreshWhenDone && end.get_IsComplete())
    {
        UnsubscribeRefresh();
        RefreshActivities();
    }
}

void FleetActivitiesModule::SubscribeRefresh()
{
    if (m_RefreshTicking)
        return;
    // A period the server has not moved on yet would reload every second: wait for a new one.
    const Ref<Character> captain = Account::get_Captain();
    if (captain && captain->fleetActivitiesRefresh.get_IsComplete())
        return;
    Notification::add_EverySecond(RefreshTick());
    m_RefreshTicking = true;
}

void FleetActivitiesModule::UnsubscribeRefresh()
{
    if (!m_RefreshTicking)
        return;
    Notification::remove_EverySecond(RefreshTick());
    m_RefreshTicking = false;
}

const Tick& FleetActivitiesModule::RefreshTick()
{
    if (!m_RefreshTick)
    {
        const WeakRef<FleetActivitiesModule> weak(this);
        m_RefreshTick = Tick::From([weak] {
            if (const Ref<FleetActivitiesModule> live = weak.Lock())
                live->UpdateRefreshTimerWithDataRefresh();
        });
    }
    return m_RefreshTick;
}

// [SECTION] Tabs and contributions
void FleetActivitiesModule::ActivitiesTabClicked(bool isOn)
{
    if (!isOn)
        return;
    SetActive(activitiesView, true);
    SetActive(contributionsView, false);
    RefreshActivities();
}

void FleetActivitiesModule::ContributionsTabClicked(bool isOn)
{
    if (!isOn)
        return;
    SetActive(activitiesView, false);
    SetActive(contributionsView, true);
    RefreshContributions();
}

void FleetActivitiesModule::RefreshContributions()
{
    LockUI(true);
    ClearRows(contributionRoot);
    FleetMessages::ActivityContributions(
        Callback(this,
                 [](FleetActivitiesModule& module, const Ref<NetMsgResponse>& response) {
                     LockUI(false);
                     module.ClearRows(module.contributionRoot);
                     const Ref<FleetActivityContributionsResponse> reply = ScriptRuntime::New<FleetActivityContributionsResponse>();
                     if (response)
                         response->DeserializeInto(reply.Get());
                     const int32_t count = reply->contributions ? reply->contributions->Count() : 0;
                     for (int32_t i = 0; i < count; ++i)
                     {
                         const Ref<FleetHubActivitiesMemberPrefab> row = NewRow(module.memberListPrefab, module.contributionRoot);
                         if (row)
                             row->Set(i + 1, (*reply->contributions)[i]);
                         if (!IsLiveObject(&module))
                             return;
                         Place(row, module.contributionRoot);
                     }
                 }),
        StandardError());
}

// [SECTION] Claiming and the reveal
void FleetActivitiesModule::ClaimReward(int32_t index)
{
    const Ref<FleetActivity> activity = ActivityAt(index);
    if (!activity)
        return;
    LockUI(true);
    FleetMessages::ClaimActivity(activity->id,
                                 Callback(this,
                                          [](FleetActivitiesModule& module, const Ref<NetMsgResponse>& response) {
                                              LockUI(false);
                                              const Ref<EphemeralResponse> reply = ScriptRuntime::New<EphemeralResponse>();
                                              if (response)
                                                  response->DeserializeInto(reply.Get());
                                              if (!reply->HasRewards())
                                                  return;
                                              module.m_Rewards = Loot(reply);
                                              module.DisplayReward();
                                          }),
                                 StandardError());
}

void FleetActivitiesModule::ClaimAllRewards()
{
    LockUI(true);
    FleetMessages::ClaimAllActivities(Callback(this,
                                               [](FleetActivitiesModule& module, const Ref<NetMsgResponse>& response) {
                                                   LockUI(false);
                                                   const Ref<EphemeralResponse> reply = ScriptRuntime::New<EphemeralResponse>();
                                                   if (response)
                                                       response->DeserializeInto(reply.Get());
                                                   const bool rewards = reply->HasRewards();
                                                   if (rewards)
                                                       module.m_Rewards = CombineLoot(Loot(reply));
                                                   NotificationIcon::SetCountOf(module.badge, 0);
                                                   if (rewards)
                                                       module.DisplayReward();
                                               }),
                                      StandardError());
}

std::vector<Ref<Reward>> FleetActivitiesModule::CombineLoot(const std::vector<Ref<Reward>>& rewards)
{
    RewardStacks stacks;
    std::vector<Ref<Reward>> combined = Reward::FlattenAndSort(rewards, &stacks);
    for (const Ref<Reward>& reward : combined)
        if (reward)
            reward->quantity = int32_t(std::clamp<int64_t>(stacks.CountOf(reward), INT32_MIN, INT32_MAX));
    return combined;
}

void FleetActivitiesModule::DisplayReward()
{
    const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get();
    if (m_Rewards.empty() || !popup)
    {
        m_Rewards.clear();
        RefreshActivities();
        return;
    }
    const Ref<Reward> reward = m_Rewards.front();
    m_Rewards.erase(m_Rewards.begin());
    popup->remove_PopupAnimationsComplete(RevealStep());
    popup->add_PopupAnimationsComplete(RevealStep());
    popup->ShowReward(reward, ReravUveruv::Vector3::zero(), ReravUveruv::Vector3::zero(), Activities::kRevealHoldSeconds, String(), false);
}

void FleetActivitiesModule::NextReward()
{
    if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
        popup->remove_PopupAnimationsComplete(RevealStep());
    DisplayReward();
}

const Tick& FleetActivitiesModule::RevealStep()
{
    if (!m_RevealStep)
    {
        const WeakRef<FleetActivitiesModule> weak(this);
        m_RevealStep = Tick::From([weak] {
            if (const Ref<FleetActivitiesModule> live = weak.Lock(); live && IsLiveObject(live.Get()))
                live->NextReward();
        });
    }
    return m_RevealStep;
}

// [SECTION] The reward preview
void FleetActivitiesModule::ViewRewards(int32_t index)
{
    const Ref<FleetActivity> activity = ActivityAt(index);
    if (!activity)
        return;
    const PreviewRef slots[] = {preview1, preview2, preview3};
    for (int32_t k = 0; k < Activities::kMilestoneSlots && k < MilestoneCount(activity); ++k)
        SetReward(slots[k], MilestoneAt(activity, k));
    ClearListeners(rewardsCloseBtn);
    Wire(rewardsCloseBtn, this, [](FleetActivitiesModule& module) { module.CloseRewards(); });
    SetActive(rewardsPopup, true);
}

void FleetActivitiesModule::SetReward(const PreviewRef& slot, const Ref<FleetActivityMilestone>& milestone)
{
    if (!slot || !milestone)
        return;
    if (const Ref<Reward> reward = FirstReward(milestone))
    {
        SetImage(slot->rewardIcon, reward->icon);
        SetText(slot->nameText, reward->name.IsNull() ? String("") : reward->name);
        SetText(slot->quantityText, Decimal(reward->quantity));
    }
    SetText(slot->thresholdText, Decimal(milestone->threshold));
    if (slot->group)
        slot->group->set_alpha(milestone->claimed ? 1.0f : 0.0f);
}

void FleetActivitiesModule::CloseRewards()
{
    ClearListeners(rewardsCloseBtn);
    SetActive(rewardsPopup, false);
}

// [SECTION] The new-member wait
bool FleetActivitiesModule::WaitSwitchOn()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment && account->environment->fleetActivitiesTimeLocked;
}

double FleetActivitiesModule::WaitSeconds()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const double hours = config ? double(config->fleetActivityUnlockHours) : 0.0;
    return std::isfinite(hours) ? hours * 3600.0 : 0.0;
}

String FleetActivitiesModule::WaitHoursText()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const float hours = config ? config->fleetActivityUnlockHours : 0.0f;
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), hours);
    return String(error == std::errc() ? std::string(text, end) : std::string("0"));
}

ScriptRuntime::DateTime FleetActivitiesModule::CalculateUnlockDateTime()
{
    if (!m_UnlockTime)
        m_UnlockTime = ScriptRuntime::DateTime::FromSecondsAfter(ReravUveruv::kDateTimeTicksAtUnixEpoch, double(FleetCreated()) + WaitSeconds(),
                                                                 ScriptRuntime::DateTime::kUtc);
    return *m_UnlockTime;
}

bool FleetActivitiesModule::IsTimeLocked()
{
    if (!WaitSwitchOn())
        return false;
    return CalculateUnlockDateTime().Ticks() > ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow());
}

void FleetActivitiesModule::UpdateWaitPeriodTimer()
{
    const int64_t left = CalculateUnlockDateTime().Ticks() - ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow());
    if (left > 0)
    {
        SetText(waitText, Timestamp::FormatSecondsFromNow(std::floor(double(left) / 1e7)));
        return;
    }
    UnsubscribeWait();
    SetActive(waitOverlay, false);
}

void FleetActivitiesModule::UnsubscribeWait()
{
    if (!m_WaitTicking)
        return;
    Notification::remove_EverySecond(WaitTick());
    m_WaitTicking = false;
}

const Tick& FleetActivitiesModule::WaitTick()
{
    if (!m_WaitTick)
    {
        const WeakRef<FleetActivitiesModule> weak(this);
        m_WaitTick = Tick::From([weak] {
            if (const Ref<FleetActivitiesModule> live = weak.Lock())
                live->UpdateWaitPeriodTimer();
        });
    }
    return m_WaitTick;
}

void RegisterFleetActivitiesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetHubActivityMilestone>("", "FleetHubActivityMilestone")
        .Field("markerGroup", &FleetHubActivityMilestone::markerGroup)
        .Field("quantityText", &FleetHubActivityMilestone::quantityText)
        .Field("thresholdText", &FleetHubActivityMilestone::thresholdText)
        .Field("claimButton", &FleetHubActivityMilestone::claimButton)
        .Field("markerGraphic", &FleetHubActivityMilestone::markerGraphic)
        .Field("checkMark", &FleetHubActivityMilestone::checkMark)
        .Field("claimableHighlight", &FleetHubActivityMilestone::claimableHighlight)
        .Field("rewardIcon", &FleetHubActivityMilestone::rewardIcon);
    image.Class<FleetHubActivitiesPrefab>("", "FleetHubActivitiesPrefab")
        .Field("titleText", &FleetHubActivitiesPrefab::titleText)
        .Field("progressSlider", &FleetHubActivitiesPrefab::progressSlider)
        .Field("barRect", &FleetHubActivitiesPrefab::barRect)
        .Field("actionButton", &FleetHubActivitiesPrefab::actionButton)
        .Field("actionText", &FleetHubActivitiesPrefab::actionText)
        .Field("icon", &FleetHubActivitiesPrefab::icon)
        .Field("progressText", &FleetHubActivitiesPrefab::progressText)
        .Field("goalText", &FleetHubActivitiesPrefab::goalText)
        .Field("milestone1", &FleetHubActivitiesPrefab::milestone1)
        .Field("milestone2", &FleetHubActivitiesPrefab::milestone2)
        .Field("milestone3", &FleetHubActivitiesPrefab::milestone3)
        .Field("index", &FleetHubActivitiesPrefab::index);
    image.Class<FleetHubActivitiesMemberPrefab>("", "FleetHubActivitiesMemberPrefab")
        .Field("rankText", &FleetHubActivitiesMemberPrefab::rankText)
        .Field("nameText", &FleetHubActivitiesMemberPrefab::nameText)
        .Field("pointsText", &FleetHubActivitiesMemberPrefab::pointsText);
    image.Class<FleetActivityRewardPreview>("", "FleetActivityRewardPreview")
        .Field("rewardIcon", &FleetActivityRewardPreview::rewardIcon)
        .Field("thresholdText", &FleetActivityRewardPreview::thresholdText)
        .Field("nameText", &FleetActivityRewardPreview::nameText)
        .Field("quantityText", &FleetActivityRewardPreview::quantityText)
        .Field("group", &FleetActivityRewardPreview::group);
    image.Class<FleetActivitiesModule>("", "FleetActivitiesModule")
        .Field("fleetActivityRoot", &FleetActivitiesModule::fleetActivityRoot)
        .Field("activitiesView", &FleetActivitiesModule::activitiesView)
        .Field("activityPrefab", &FleetActivitiesModule::activityPrefab)
        .Field("rewardsPopup", &FleetActivitiesModule::rewardsPopup)
        .Field("rewardsCloseBtn", &FleetActivitiesModule::rewardsCloseBtn)
        .Field("preview1", &FleetActivitiesModule::preview1)
        .Field("preview2", &FleetActivitiesModule::preview2)
        .Field("preview3", &FleetActivitiesModule::preview3)
        .Field("claimAllBtn", &FleetActivitiesModule::claimAllBtn)
        .Field("badge", &FleetActivitiesModule::badge)
        .Field("memberListPrefab", &FleetActivitiesModule::memberListPrefab)
        .Field("activitiesTab", &FleetActivitiesModule::activitiesTab)
        .Field("contributionsTab", &FleetActivitiesModule::contributionsTab)
        .Field("contributionRoot", &FleetActivitiesModule::contributionRoot)
        .Field("contributionsView", &FleetActivitiesModule::contributionsView)
        .Field("dailyTimerTxt", &FleetActivitiesModule::dailyTimerTxt)
        .Field("waitText", &FleetActivitiesModule::waitText)
        .Field("waitOverlay", &FleetActivitiesModule::waitOverlay)
        .Method<&FleetActivitiesModule::Start>("Start")
        .Method<&FleetActivitiesModule::OnDestroy>("OnDestroy");
}
}
