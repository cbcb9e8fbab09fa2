#include "game/features/events/EventRewardPages.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventResultPanels.h"
#include "game/features/events/EventScreenHelpers.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ReravUveruv::Color;

using namespace EventScreens;
namespace Keys = Protocol::EventScreen;

namespace
{
void SetGroupAlpha(const Ref<ReravUveruv::CanvasGroup>& group, float alpha)
{
    if (Alive(group))
        group->set_alpha(alpha);
}

void ClearListSource(const Ref<AbstractVirtualList>& list)
{
    if (Alive(list))
        list->SetSource(nullptr);
}

void SwitchOn(const Ref<ReravUveruv::UI::Toggle>& toggle)
{
    if (Alive(toggle))
        toggle->set_isOn(true);
}

void ShowToggle(const Ref<ReravUveruv::UI::Toggle>& toggle, bool shown)
{
    if (Alive(toggle))
        toggle->get_gameObject()->SetActive(shown);
}

}

// [SECTION] The threshold footer

void EventThresholdRewardsProgress::Start()
{
    if (Alive(progressSlider))
    {
        progressSlider->set_minValue(0.0f);
        progressSlider->set_maxValue(1.0f);
    }
    if (!Alive(claimButton))
        return;
    const WeakRef<EventThresholdRewardsProgress> weak(this);
    claimButton->get_onClick()->RemoveAllListeners();
    claimButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<EventThresholdRewardsProgress> footer = weak.Lock(); Alive(footer))
            footer->OnClaimThresholdRewards();
    }));
}

void EventThresholdRewardsProgress::OnDestroy() { Listen(false); }

ScriptRuntime::Delegate<void()> EventThresholdRewardsProgress::PointsDelegate()
{
    return ScriptRuntime::Delegate<void()>::Bind<&EventThresholdRewardsProgress::OnVictoryPointsChanged>(
        Ref<EventThresholdRewardsProgress>(this));
}

void EventThresholdRewardsProgress::Listen(bool on)
{
    const ScriptRuntime::Delegate<void()> listener = PointsDelegate();
    if (!on)
    {
        if (gameEvent)
            gameEvent->remove_OnVictoryPointsChanged(listener);
        for (const Ref<PhaseGoal>& goal : m_Goals)
            goal->OnVictoryPointsChanged -= listener;
        m_Goals.clear();
        return;
    }
    if (!gameEvent)
        return;
    gameEvent->add_OnVictoryPointsChanged(listener);
    phase = gameEvent->CurrentPhase();
    for (int32_t i = 0; phase && phase->goals && i < phase->goals->Count(); ++i)
        if (const Ref<PhaseGoal> goal = (*phase->goals)[i]; goal && goal->thresholdRewards && goal->thresholdRewards->GetLength() > 0)
        {
            goal->OnVictoryPointsChanged += listener;
            m_Goals.push_back(goal);
        }
}

void EventThresholdRewardsProgress::Set(const Ref<UIPanel>& host, const Ref<GameEvent>& event)
{
    Listen(false);
    hostPanel = host;
    gameEvent = event;
    phase = nullptr;
    Listen(true);
    Refresh();
}

void EventThresholdRewardsProgress::OnVictoryPointsChanged()
{
    const WeakRef<EventThresholdRewardsProgress> weak(this);
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([weak](Ref<NetMsgResponse>) {
        if (const Ref<EventThresholdRewardsProgress> footer = weak.Lock(); Alive(footer))
            footer->Refresh();
    }));
}

void EventThresholdRewardsProgress::Refresh()
{
    const Ref<GameEvent> event = gameEvent;
    if (!event || !ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    const std::vector<Ref<Reward>> unclaimed = RewardVector(event->AllUnclaimedRewards());
    const std::vector<Ref<Reward>> next = RewardVector(event->nextRewards);
    const std::vector<Ref<Reward>>& shown = unclaimed.empty() && !next.empty() ? next : unclaimed;

    if (Alive(rewardIcon))
    {
        rewardIcon->get_gameObject()->SetActive(!shown.empty());
        if (!shown.empty())
            if (const Ref<Reward> coolest = Reward::FindCoolest(shown))
                rewardIcon->Set(coolest, true, {});
    }

    m_State = !unclaimed.empty() ? ThresholdFooterState::Claim : !next.empty() ? ThresholdFooterState::Next : ThresholdFooterState::AllClaimed;
    SetText(stateLabel, Localized(m_State == ThresholdFooterState::Claim  ? Keys::kFooterClaimKey
                                  : m_State == ThresholdFooterState::Next ? Keys::kFooterNextKey
                                                                          : Keys::kFooterAllClaimedKey));
    Show(claimGroup, m_State == ThresholdFooterState::Claim);
    Show(nextRewardGroup, m_State == ThresholdFooterState::Next);
    Show(allClaimedGroup, m_State == ThresholdFooterState::AllClaimed);

    SetText(pointsText, String(std::to_string(event->victoryPoints) + Keys::kPointsSeparator));
    const bool toNext = (!event->unclaimedRewards || event->unclaimedRewards->GetLength() == 0) && !next.empty();
    SetText(thresholdText, String(std::to_string(toNext ? event->nextThreshold : event->lastThreshold)));
    if (Alive(progressSlider))
        progressSlider->set_value(toNext ? event->get_NormalizedThresholdProgress() : 1.0f);
}

void EventThresholdRewardsProgress::OnClaimThresholdRewards()
{
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    LockUI(true);
    const WeakRef<EventThresholdRewardsProgress> weak(this);
    EventMessages::ClaimThresholdRewards(
        event->instanceId, CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
            LockUI(false);
            const Ref<EphemeralResponse> answer = ScriptRuntime::New<EphemeralResponse>();
            if (response)
                response->DeserializeInto(answer.Get());
            const Ref<EventThresholdRewardsProgress> footer = weak.Lock();
            if (!Alive(footer))
                return;
            footer->Refresh();
            if (!answer->HasRewards() || !answer->rewards || !answer->rewards->loot)
                return;
            const Ref<Reward::List> loot = answer->rewards->loot;
            if (loot->Count() == 1)
            {
                if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
                    popup->ShowReward((*loot)[0], ReravUveruv::Vector3(0.5f, 0.5f, 0.5f), ReravUveruv::Vector3(0.5f, 0.5f, 0.5f), 1.0f,
                                      String(), false);
                return;
            }
            const Ref<RewardArray> shown = ScriptRuntime::NewArray<Ref<Reward>>(size_t(loot->Count()));
            for (int32_t i = 0; i < loot->Count(); ++i)
                (*shown)[size_t(i)] = (*loot)[i];
            const Ref<UIPanel> host = footer->hostPanel.Lock();
            EventRewardsPanel::Open(shown, Alive(host) ? host->Resumer() : ScriptRuntime::Delegate<void()>());
        }),
        StandardErrorUnlock());
}

// [SECTION] Threshold rows

Ref<ImageRef> EventThresholdListItem::ClaimedImage()
{
    return ImageRef::New(String(Keys::kStatusClaimedImage), String(Keys::kStatusImageBundle));
}

Ref<ImageRef> EventThresholdListItem::CompleteImage()
{
    return ImageRef::New(String(Keys::kStatusCompleteImage), String(Keys::kStatusImageBundle));
}

ThresholdRowStatus EventThresholdListItem::StatusFor(int64_t points, int64_t claimed, int64_t reached)
{
    if (claimed >= points)
        return ThresholdRowStatus::Claimed;
    return reached >= points ? ThresholdRowStatus::Complete : ThresholdRowStatus::InProgress;
}

void EventThresholdListItem::Set(const ThresholdRewardOwner* track, const Ref<ThresholdReward>& shown)
{
    owner = track;
    threshold = shown;
    if (!shown)
        return;
    SetText(thresholdText, String(std::to_string(shown->points)));
    const int64_t claimed = track ? track->get_ClaimedVictoryPoints() : 0;
    const int64_t reached = track ? track->get_VictoryPoints() : 0;
    switch (StatusFor(shown->points, claimed, reached))
    {
    case ThresholdRowStatus::Claimed: ClaimedStatus(); break;
    case ThresholdRowStatus::Complete: CompleteStatus(); break;
    case ThresholdRowStatus::InProgress: InprogressStatus(); break;
    }
    if (Alive(rewardList))
        rewardList->Set(shown->rewards, false, 0);
}

void EventThresholdListItem::ClaimedStatus()
{
    m_Status = ThresholdRowStatus::Claimed;
    SetGroupAlpha(statusGroup, 1.0f);
    SetText(statusText, Localized(Keys::kThresholdClaimedKey));
    if (Alive(statusIcon))
        statusIcon->set_ImageRef(ClaimedImage());
}

void EventThresholdListItem::CompleteStatus()
{
    m_Status = ThresholdRowStatus::Complete;
    SetGroupAlpha(statusGroup, 1.0f);
    SetText(statusText, Localized(Keys::kThresholdCompleteKey));
    if (Alive(statusIcon))
        statusIcon->set_ImageRef(CompleteImage());
}

void EventThresholdListItem::InprogressStatus()
{
    m_Status = ThresholdRowStatus::InProgress;
    SetText(statusText, Localized(Keys::kThresholdInProgressKey));
    SetGroupAlpha(statusGroup, 0.0f);
}

// [SECTION] Rank bracket rows

EventRankedRewardsPrefab::EventRankedRewardsPrefab() : colors(ScriptRuntime::NewArray<Color>(4)) {}

String EventRankedRewardsPrefab::BracketText(const RankBracket& shown)
{
    if (shown.firstRank == shown.lastRank)
        return LanguageManager::Get(String(Keys::kSingleRankKey), shown.firstRank);
    if (shown.lastRank >= 0)
        return LanguageManager::Get(String(Keys::kRankRangeKey), shown.firstRank, shown.lastRank);
    return LanguageManager::Get(String(Keys::kOpenRankRangeKey), shown.firstRank);
}

void EventRankedRewardsPrefab::Set(const Ref<RankBracket>& shown, int32_t at, int32_t highlighted)
{
    bracket = shown;
    index = at;
    rank = highlighted;
    if (!shown)
        return;
    const bool own = shown->ContainsRank(highlighted);
    const int32_t spriteCount = sprites ? int32_t(sprites->GetLength()) : 0;
    const int32_t colorCount = colors ? int32_t(colors->GetLength()) : 0;
    // A table shorter than the sprite table gives the default colour past its end.
    const bool tabled = at >= 0 && at < spriteCount;
    if (Alive(bracketText))
    {
        bracketText->set_text(BracketText(*shown));
        bracketText->set_color(own ? ownBracketColor : tabled && at < colorCount ? (*colors)[size_t(at)] : defaultColor);
    }
    if (Alive(bracketIcon))
    {
        if (own)
        {
            bracketIcon->set_sprite(ownBracketSprite);
            bracketIcon->get_gameObject()->SetActive(true);
        }
        else if (tabled)
        {
            bracketIcon->set_sprite((*sprites)[size_t(at)]);
            bracketIcon->get_gameObject()->SetActive(true);
        }
        else
            bracketIcon->get_gameObject()->SetActive(false);
    }
    if (Alive(rewardList))
        rewardList->Set(shown->rewards, false, 0);
}

// [SECTION] The rewards page

void EventRewardsPage::Start()
{
    WireToggle(soloRankTab, this, &EventRewardsPage::OnSoloRankTab);
    WireToggle(squadronRankTab, this, &EventRewardsPage::OnSquadronRankTab);
    WireToggle(soloThresholdTab, this, &EventRewardsPage::OnSoloThresholdTab);
    WireToggle(goalThresholdTab, this, &EventRewardsPage::OnGoalThresholdTab);
}

void EventRewardsPage::Open(const Ref<GameEvent>& event)
{
    gameEvent = event;
    Show(root, true);
    rankMode = 0;
    ShowToggle(squadronRankTab, event && event->get_HasSquadrons());
    SwitchOn(soloRankTab);
    FetchRankRewards();
    const Ref<Phase> phase = event ? event->CurrentPhase() : nullptr;
    ShowToggle(goalThresholdTab, phase && phase->get_HasGoalRewards());
    thresholdMode = 0;
    SwitchOn(soloThresholdTab);
    UpdateThresholdRewards();
}

void EventRewardsPage::Close()
{
    Show(root, false);
    ClearListSource(rankList);
    ClearListSource(thresholdList);
}

void EventRewardsPage::Cleanup()
{
    gameEvent = nullptr;
    if (Alive(rankList))
        rankList->Clear();
    if (Alive(thresholdList))
        thresholdList->Clear();
}

void EventRewardsPage::SetRankMode(int32_t mode)
{
    if (mode == rankMode)
        return;
    rankMode = mode;
    FetchRankRewards();
}

void EventRewardsPage::SetThresholdMode(int32_t mode)
{
    if (mode == thresholdMode)
        return;
    thresholdMode = mode;
    UpdateThresholdRewards();
}

void EventRewardsPage::FetchRankRewards()
{
    ClearListSource(rankList);
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    const WeakRef<EventRewardsPage> weak(this);
    const int32_t mode = rankMode;
    const auto fetched = [weak, mode](std::shared_ptr<RankBracketSource> source) {
        const Ref<EventRewardsPage> page = weak.Lock();
        // An answer for a mode left meanwhile is dropped.
        if (!Alive(page) || page->rankMode != mode || !Alive(page->rankList))
            return;
        page->rankList->SetSourceAndCenterOn(std::move(source), 0);
    };
    if (rankMode == 0)
        event->CreateRankBracketSource(fetched);
    else
        event->CreateSquadronRankBracketSource(fetched);
}

void EventRewardsPage::UpdateThresholdRewards()
{
    ClearListSource(thresholdList);
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    std::shared_ptr<ThresholdRewardSource> source;
    if (thresholdMode == 0)
    {
        SetText(thresholdCaption, String(""));
        source = event->CreateThresholdRewardSource();
    }
    else
    {
        const Ref<Phase> phase = event->CurrentPhase();
        if (!phase)
            return;
        SetText(thresholdCaption, LanguageManager::Get(String(Keys::kGoalCaptionKey), event->openedPhaseIndex + 1,
                                                       event->phases ? event->phases->Count() : 0));
        source = phase->CreateThresholdRewardSource();
    }
    if (source && Alive(thresholdList))
        thresholdList->SetSourceAndCenterOn(source, source->FindInterestingIndex());
}

void EventRewardsPage::OnSoloRankTab(bool on)
{
    if (on)
        SetRankMode(0);
}

void EventRewardsPage::OnSquadronRankTab(bool on)
{
    if (on)
        SetRankMode(1);
}

void EventRewardsPage::OnSoloThresholdTab(bool on)
{
    if (on)
        SetThresholdMode(0);
}

void EventRewardsPage::OnGoalThresholdTab(bool on)
{
    if (on)
        SetThresholdMode(1);
}

// [SECTION] The rewards popup

void EventRewardsPopup::OnEnter()
{
    UIPanel::OnEnter();
    Wire(closeButton, static_cast<UIPanel*>(this), &UIPanel::Close);
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    if (Alive(thresholdList))
        thresholdList->SetSource(event->CreateThresholdRewardSource());
    const WeakRef<EventRewardsPopup> weak(this);
    event->CreateRankBracketSource([weak](std::shared_ptr<RankBracketSource> source) {
        if (const Ref<EventRewardsPopup> popup = weak.Lock(); Alive(popup) && popup->get_Entered() && Alive(popup->rankList))
            popup->rankList->SetSource(std::move(source));
    });
}

void EventRewardsPopup::OnExit()
{
    if (Alive(rankList))
        rankList->Clear();
    if (Alive(thresholdList))
        thresholdList->Clear();
    UIPanel::OnExit();
}

void RegisterEventRewardPageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EventThresholdRewardsProgress>("", "EventThresholdRewardsProgress")
        .Field("claimButton", &EventThresholdRewardsProgress::claimButton)
        .Field("progressSlider", &EventThresholdRewardsProgress::progressSlider)
        .Field("stateLabel", &EventThresholdRewardsProgress::stateLabel)
        .Field("pointsText", &EventThresholdRewardsProgress::pointsText)
        .Field("thresholdText", &EventThresholdRewardsProgress::thresholdText)
        .Field("rewardIcon", &EventThresholdRewardsProgress::rewardIcon)
        .Field("nextRewardGroup", &EventThresholdRewardsProgress::nextRewardGroup)
        .Field("claimGroup", &EventThresholdRewardsProgress::claimGroup)
        .Field("allClaimedGroup", &EventThresholdRewardsProgress::allClaimedGroup)
        .Method<&EventThresholdRewardsProgress::Start>("Start")
        .Method<&EventThresholdRewardsProgress::OnDestroy>("OnDestroy")
        .Method<&EventThresholdRewardsProgress::OnVictoryPointsChanged>("OnVictoryPointsChanged");
    image.Class<EventThresholdListItem>("", "EventThresholdListItem")
        .Field("rewardList", &EventThresholdListItem::rewardList)
        .Field("statusGroup", &EventThresholdListItem::statusGroup)
        .Field("statusText", &EventThresholdListItem::statusText)
        .Field("thresholdText", &EventThresholdListItem::thresholdText)
        .Field("statusIcon", &EventThresholdListItem::statusIcon);
    image.Class<EventRankedRewardsPrefab>("", "EventRankedRewardsPrefab")
        .Field("bracketText", &EventRankedRewardsPrefab::bracketText)
        .Field("rewardList", &EventRankedRewardsPrefab::rewardList)
        .Field("bracketIcon", &EventRankedRewardsPrefab::bracketIcon)
        .Field("ownBracketSprite", &EventRankedRewardsPrefab::ownBracketSprite)
        .Field("colors", &EventRankedRewardsPrefab::colors)
        .Field("sprites", &EventRankedRewardsPrefab::sprites)
        .Field("ownBracketColor", &EventRankedRewardsPrefab::ownBracketColor)
        .Field("defaultColor", &EventRankedRewardsPrefab::defaultColor);
    image.Class<EventRewardsPage>("", "EventRewardsPage")
        .Field("root", &EventRewardsPage::root)
        .Field("rankList", &EventRewardsPage::rankList)
        .Field("thresholdList", &EventRewardsPage::thresholdList)
        .Field("soloRankTab", &EventRewardsPage::soloRankTab)
        .Field("squadronRankTab", &EventRewardsPage::squadronRankTab)
        .Field("soloThresholdTab", &EventRewardsPage::soloThresholdTab)
        .Field("goalThresholdTab", &EventRewardsPage::goalThresholdTab)
        .Field("thresholdCaption", &EventRewardsPage::thresholdCaption)
        .Method<&EventRewardsPage::Start>("Start");
    image.Class<EventRewardsPopup>("", "EventRewardsPopup")
        .Field("rankList", &EventRewardsPopup::rankList)
        .Field("closeButton", &EventRewardsPopup::closeButton)
        .Field("thresholdList", &EventRewardsPopup::thresholdList);
    image.Class<EventRewardListItem>("", "EventRewardListItem")
        .Field("rewardList", &EventRewardListItem::rewardList)
        .Field("label", &EventRewardListItem::label);
}
}
