#include "game/features/items/results/SingleRewards.h"

#include "game/features/items/Rewards.h"
#include "game/features/items/results/ResultsUI.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// [SECTION] SingleRewardsPanel

void SingleRewardsPanel::Set(const Ref<Reward>& shown, ChallengeOuttro result)
{
    reward = shown;
    challengeResult = std::move(result);
    Results::SetText(titleText, shown ? shown->name : String(""));
}

void SingleRewardsPanel::Start() { Results::Wire(closeButton, this, &SingleRewardsPanel::CloseNow); }

void SingleRewardsPanel::OnEnter() { StartCoroutine(CloseAfter(showSeconds, ++m_Generation)); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SingleRewardsPanel::CloseAfter(float seconds, uint32_t generation)
{
    co_yield ReravUveruv::WaitForSeconds::Create(seconds);
    if (generation == m_Generation && get_Entered())
        Close();
}

void SingleRewardsPanel::OnExit()
{
    ++m_Generation; // a timer of this showing never closes a later one
    StopAllCoroutines();
    if (!challengeResult)
        return;
    const ChallengeOuttro outtro = std::move(challengeResult);
    challengeResult = nullptr;
    outtro();
}

// [SECTION] CollectibleReward

void CollectibleReward::Fire(const String& trigger)
{
    if (animator && !trigger.IsNull())
        animator->SetTrigger(trigger);
}

void CollectibleReward::Start() { Results::Wire(collectButton, this, &CollectibleReward::Collect); }

void CollectibleReward::Display(float dx, float dy, const Ref<ReravUveruv::Transform>& flyTarget)
{
    target = flyTarget;
    Fire(showTrigger);
    collected = false;
    m_PendingTrigger = String();
    const Vector3 here = get_transform()->get_position();
    AnimateTo(Vector3(here.x + dx, here.y + dy, here.z), displayDuration);
}

void CollectibleReward::AnimateTo(Vector3 position, float duration)
{
    m_Start = get_transform()->get_position();
    m_End = position;
    m_StartTime = ReravUveruv::Time::get_time();
    m_Duration = duration;
    m_Moving = true;
}

void CollectibleReward::Collect()
{
    if (collected)
        return;
    collected = true;
    AnimateTo(target ? target->get_position() : get_transform()->get_position(), collectDuration);
    m_PendingTrigger = collectTrigger;
}

void CollectibleReward::Update()
{
    if (!m_Moving)
        return;
    const Ref<ReravUveruv::Transform> own = get_transform();
    if ((own->get_position() - m_End).sqrMagnitude() >= kArrivedSqrDistance)
    {
        const float t = m_Duration > 0.0f ? (ReravUveruv::Time::get_time() - m_StartTime) / m_Duration : 1.0f;
        own->set_position(Vector3::Lerp(m_Start, m_End, std::clamp(t, 0.0f, 1.0f)));
    }
    if ((own->get_position() - m_End).sqrMagnitude() < kArrivedSqrDistance)
    {
        m_Moving = false;
        if (!m_PendingTrigger.IsNull())
        {
            const String trigger = m_PendingTrigger;
            m_PendingTrigger = String();
            Fire(trigger);
        }
    }
}

void RegisterSingleRewardClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SingleRewardsPanel>("", "SingleRewardsPanel")
        .Field("titleText", &SingleRewardsPanel::titleText)
        .Field("closeButton", &SingleRewardsPanel::closeButton)
        .Field("showSeconds", &SingleRewardsPanel::showSeconds)
        .Method<&SingleRewardsPanel::Start>("Start");
    image.Class<MultiRewardsPanel>("", "MultiRewardsPanel");
    image.Class<CollectibleReward>("", "CollectibleReward")
        .Field("animator", &CollectibleReward::animator)
        .Field("collectButton", &CollectibleReward::collectButton)
        .Field("displayDuration", &CollectibleReward::displayDuration)
        .Field("collectDuration", &CollectibleReward::collectDuration)
        .Field("target", &CollectibleReward::target)
        .Method<&CollectibleReward::Start>("Start")
        .Method<&CollectibleReward::Update>("Update");
}
}
