#include "game/features/events/EventResultPanels.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/features/events/EventScreenHelpers.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ReravUveruv::GameObject;

using namespace EventScreens;

namespace
{
void Append(std::vector<Ref<Reward>>& into, const Ref<RewardArray>& rewards)
{
    if (rewards)
        for (size_t i = 0; i < rewards->GetLength(); ++i)
            into.push_back((*rewards)[i]);
}

Ref<RewardArray> ToArray(const std::vector<Ref<Reward>>& rewards)
{
    const Ref<RewardArray> array = ScriptRuntime::NewArray<Ref<Reward>>(rewards.size());
    for (size_t i = 0; i < rewards.size(); ++i)
        (*array)[i] = rewards[i];
    return array;
}

// The reveal shared by the results and the batch: both run it as their own coroutine.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef RevealSpecialRewards(Ref<RewardArray> rewards)
{
    if (!rewards)
        co_return;
    co_yield Yielders::Seconds(EventRewardReveal::kInitialWait);
    for (size_t i = 0; i < rewards->GetLength(); ++i)
    {
        const Ref<Reward> reward = (*rewards)[i];
        if (EventRewardReveal::IsRevealed(reward))
        {
            if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
                popup->ShowReward(reward, ReravUveruv::Vector3(0, 0, 0), ReravUveruv::Vector3(0, 0, 0), 1.0f, String(), false);
            co_yield Yielders::Seconds(EventRewardReveal::kRevealWait);
        }
        else
            co_yield Yielders::Seconds(EventRewardReveal::kOtherWait);
    }
}
}

// [SECTION] The reveal

bool EventRewardReveal::IsRevealed(const Ref<Reward>& reward)
{
    return reward && (int32_t(reward->type) == 1 || int32_t(reward->type) == 7);
}

std::vector<float> EventRewardReveal::Schedule(const Ref<RewardArray>& rewards)
{
    std::vector<float> at;
    float time = kInitialWait;
    if (rewards)
        for (size_t i = 0; i < rewards->GetLength(); ++i)
        {
            const bool revealed = IsRevealed((*rewards)[i]);
            if (revealed)
                at.push_back(time);
            time += revealed ? kRevealWait : kOtherWait;
        }
    return at;
}

// [SECTION] Results

void EventResolutionPanel::Open(const Ref<GameEvent>& event)
{
    if (!event)
        return;
    LockUI(true);
    EventMessages::PrepareForResolution(
        event->instanceId, CallbackDelegate::From([event](Ref<NetMsgResponse> response) {
            const Ref<ResolutionResponse> result = ScriptRuntime::New<ResolutionResponse>();
            if (response)
                response->DeserializeInto(result.Get());
            LockUI(false);
            const Ref<NarrativeQuest> narrative = ReravUveruv::As<NarrativeQuest>(event->quest.Get());
            if (narrative && narrative->status != Quest::kCompleted)
                MissionResponsePanel::ShowNarrative(narrative, ScriptRuntime::Delegate<void()>::From([event, result] { OpenWithResult(event, result); }));
            else
                OpenWithResult(event, result);
        }),
        StandardErrorUnlock());
}

void EventResolutionPanel::OpenWithResult(const Ref<GameEvent>& event, const Ref<ResolutionResponse>& response)
{
    const Ref<EventResolutionPanel> panel = Registered<EventResolutionPanel>("EventResolutionPanel");
    if (!panel)
        return;
    panel->gameEvent = event;
    panel->result = response;
    panel->Open();
}

void EventResolutionPanel::OnEnter()
{
    UIPanel::OnEnter();
    Wire(closeButton, static_cast<UIPanel*>(this), &UIPanel::Close);
    Wire(claimButton, this, &EventResolutionPanel::OnClaim);
    const Ref<GameEvent> event = gameEvent;
    const Ref<ResolutionResponse> answer = result ? result : ScriptRuntime::New<ResolutionResponse>();
    std::vector<Ref<Reward>> shown;

    SetText(rankText, String(std::to_string(answer->rank)));
    if (event)
        Append(shown, RankBracketExtensions::RewardsForRank(event->rankBrackets, answer->rank));

    const bool squadrons = event && event->get_HasSquadrons();
    Show(squadRoot, squadrons);
    if (squadrons)
    {
        const bool ranked = answer->squadronRank > 0;
        Show(noSquadRankGroup, !ranked);
        Show(squadRankGroup, ranked);
        if (!ranked)
            SetText(noSquadRankText, !answer->squadronText.IsEmpty() ? answer->squadronText
                                                                           : LanguageManager::Get(String(Protocol::EventScreen::kNoSquadronRankKey)));
        else
        {
            SetText(squadRankText, String(std::to_string(answer->squadronRank)));
            Append(shown, RankBracketExtensions::RewardsForRank(event->squadronRankBrackets, answer->squadronRank));
        }
    }

    if (event)
        if (const auto unclaimed = event->AllUnclaimedRewards())
            for (int32_t i = 0; i < unclaimed->Count(); ++i)
                shown.push_back((*unclaimed)[i]);

    rewards = ToArray(shown);
    if (Alive(rewardList))
        rewardList->Set(rewards, true, 0);

    const Ref<Character> captain = Character::Captain();
    const Ref<Faction> winner = captain ? captain->FindFactionById(answer->factionId) : nullptr;
    Show(factionGroup, bool(winner));
    if (winner)
        SetText(factionNameText, winner->name);

    if (ReravUveruv::Object::IsNativeObjectAlive(this))
        StartCoroutine(AnimateSpecialRewards());
}

void EventResolutionPanel::OnExit()
{
    StopAllCoroutines();
    UIPanel::OnExit();
}

ScriptRuntime::IEnumeratorRef EventResolutionPanel::AnimateSpecialRewards() { return RevealSpecialRewards(rewards); }

void EventResolutionPanel::OnClaim()
{
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    const auto unclaimed = event->AllUnclaimedRewards();
    if (!unclaimed || unclaimed->Count() == 0)
    {
        ClaimRankedRewards();
        return;
    }
    LockUI(true);
    const WeakRef<EventResolutionPanel> weak(this);
    EventMessages::ClaimThresholdRewards(event->instanceId, CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                                             if (const Ref<EventResolutionPanel> self = weak.Lock(); Alive(self))
                                                 self->ClaimRankedRewards();
                                             else
                                                 LockUI(false);
                                         }),
                                         StandardErrorUnlock());
}

void EventResolutionPanel::ClaimRankedRewards()
{
    const Ref<GameEvent> event = gameEvent;
    if (!event)
    {
        LockUI(false);
        return;
    }
    LockUI(true);
    const WeakRef<EventResolutionPanel> weak(this);
    EventMessages::ClaimRankRewards(event->instanceId, CallbackDelegate::From([weak, event](Ref<NetMsgResponse>) {
                                        LockUI(false);
                                        if (const Ref<EventResolutionPanel> self = weak.Lock(); Alive(self))
                                            self->Close();
                                        if (const Ref<Character> captain = Character::Captain())
                                            captain->DispatchGameEventResolved(event);
                                    }),
                                    StandardErrorUnlock());
}

// [SECTION] Reward batch

void EventRewardsPanel::Open(const Ref<RewardArray>& shown, ScriptRuntime::Delegate<void()> afterClose)
{
    const Ref<EventRewardsPanel> panel = Registered<EventRewardsPanel>("EventRewardsPanel");
    if (!panel)
        return;
    panel->rewards = shown;
    panel->onClose = std::move(afterClose);
    panel->Open();
}

void EventRewardsPanel::OnEnter()
{
    UIPanel::OnEnter();
    Wire(closeButton, this, &EventRewardsPanel::OnClose);
    if (Alive(rewardList))
        rewardList->Set(rewards, true, 0);
    if (ReravUveruv::Object::IsNativeObjectAlive(this))
        StartCoroutine(AnimateSpecialRewards());
}

void EventRewardsPanel::OnExit()
{
    StopAllCoroutines();
    rewards = nullptr;
    UIPanel::OnExit();
}

ScriptRuntime::IEnumeratorRef EventRewardsPanel::AnimateSpecialRewards() { return RevealSpecialRewards(rewards); }

void EventRewardsPanel::OnClose()
{
    const ScriptRuntime::Delegate<void()> after = onClose;
    Close();
    if (after)
        after();
}

// [SECTION] Goal reached

void EventsGoalCompletePanel::Open(const Ref<GameEvent>& event, const Ref<ThresholdReward>& reached, ScriptRuntime::Delegate<void()> afterClose)
{
    if (!event || !reached)
        return;
    const Ref<EventsGoalCompletePanel> panel = Registered<EventsGoalCompletePanel>("EventsGoalCompletePanel");
    if (!panel)
        return;
    panel->gameEvent = event;
    panel->thresholdReward = reached;
    panel->onClose = std::move(afterClose);
    panel->Open();
}

void EventsGoalCompletePanel::OnEnter()
{
    UIPanel::OnEnter();
    Wire(closeButton, this, &EventsGoalCompletePanel::OnClose);
    Wire(continueButton, this, &EventsGoalCompletePanel::OnClose);
    const Ref<Phase> phase = gameEvent ? gameEvent->CurrentPhase() : nullptr;
    if (Alive(phaseImage) && phase && phase->image)
        phaseImage->set_ImageRef(phase->image);
    std::vector<Ref<Reward>> reached;
    if (thresholdReward)
        Append(reached, thresholdReward->rewards);
    reached.erase(std::remove(reached.begin(), reached.end(), Ref<Reward>()), reached.end());
    if (!reached.empty() && Alive(rewardDisplay))
    {
        const std::vector<Ref<Reward>> sorted = Reward::FlattenAndSort(reached, nullptr);
        if (!sorted.empty())
            rewardDisplay->Set(sorted.front(), true, {});
    }
}

void EventsGoalCompletePanel::OnExit()
{
    gameEvent = nullptr;
    onClose = nullptr;
    UIPanel::OnExit();
}

void EventsGoalCompletePanel::OnClose()
{
    const ScriptRuntime::Delegate<void()> after = onClose;
    Close();
    if (after)
        after();
}

void RegisterEventResultPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EventResolutionPanel>("", "EventResolutionPanel")
        .Field("rankText", &EventResolutionPanel::rankText)
        .Field("closeButton", &EventResolutionPanel::closeButton)
        .Field("claimButton", &EventResolutionPanel::claimButton)
        .Field("rewardList", &EventResolutionPanel::rewardList)
        .Field("factionGroup", &EventResolutionPanel::factionGroup)
        .Field("factionNameText", &EventResolutionPanel::factionNameText)
        .Field("squadRoot", &EventResolutionPanel::squadRoot)
        .Field("noSquadRankGroup", &EventResolutionPanel::noSquadRankGroup)
        .Field("squadRankGroup", &EventResolutionPanel::squadRankGroup)
        .Field("noSquadRankText", &EventResolutionPanel::noSquadRankText)
        .Field("squadRankText", &EventResolutionPanel::squadRankText);
    image.Class<EventRewardsPanel>("", "EventRewardsPanel")
        .Field("closeButton", &EventRewardsPanel::closeButton)
        .Field("rewardList", &EventRewardsPanel::rewardList);
    image.Class<EventsGoalCompletePanel>("", "EventsGoalCompletePanel")
        .Field("closeButton", &EventsGoalCompletePanel::closeButton)
        .Field("continueButton", &EventsGoalCompletePanel::continueButton)
        .Field("phaseImage", &EventsGoalCompletePanel::phaseImage)
        .Field("rewardDisplay", &EventsGoalCompletePanel::rewardDisplay);
}
}
