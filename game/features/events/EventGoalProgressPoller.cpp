#include "game/features/events/EventGoalProgressPoller.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventResultPanels.h"
#include "game/features/events/EventScreenHelpers.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/TextWidgets.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Math/Random.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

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
// Digits grouped by three.
std::string Grouped(int64_t value)
{
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
    std::string digits = std::to_string(magnitude);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(size_t(i), 1, Protocol::EventScreen::kThousandsSeparator);
    return negative ? "-" + digits : digits;
}
}

// [SECTION] GoalUI

void GoalUI::SetVisible(bool visible)
{
    if (!Alive(root))
        return;
    if (const Ref<ReravUveruv::CanvasGroup> group = root->GetComponent<ReravUveruv::CanvasGroup>())
        UIExtensions::SetVisible(group, visible);
    else
        root->SetActive(visible);
}

void GoalUI::Set(const Ref<GameEvent>& event, const Ref<PhaseGoal>& shown, const Ref<UIPanel>& host)
{
    gameEvent = event;
    goal = shown;
    hostPanel = host;
    lastPoints = kUnseen;
}

Ref<ThresholdReward> GoalUI::NewlyReached(const Ref<ThresholdArray>& thresholds, int64_t last, int64_t now)
{
    if (thresholds)
        for (size_t i = 0; i < thresholds->GetLength(); ++i)
            if (const Ref<ThresholdReward>& threshold = (*thresholds)[i]; threshold && last < threshold->points && threshold->points <= now)
                return threshold;
    return nullptr;
}

void GoalUI::UpdateProgress(bool immediate, float delay)
{
    const Ref<PhaseGoal> shown = goal;
    if (!shown)
        return;
    const float duration = delay + kAnimationMargin;
    const int64_t target = shown->CurrentRewardVictoryPoints();
    const int64_t points = shown->victoryPoints;

    if (Alive(progressSlider))
    {
        float ratio = target <= 0 ? 1.0f : float(points) / float(target);
        ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
        if (immediate)
            progressSlider->SetValue(ratio);
        else if (progressSlider->get_value() != ratio)
            progressSlider->AnimateToValue(ratio, nullptr, nullptr, duration);
    }
    if (Alive(targetText))
        targetText->set_text(String(std::string(Protocol::EventScreen::kGoalTargetPrefix) + Grouped(target)));
    if (Alive(pointsTicker))
    {
        if (immediate)
            pointsTicker->Initialize(points);
        else
            pointsTicker->AnimateTo(points, duration);
    }

    if (nextRewardDisplay)
    {
        Ref<ThresholdReward> next;
        if (const Ref<ThresholdArray>& thresholds = shown->thresholdRewards)
            for (size_t i = 0; i < thresholds->GetLength() && !next; ++i)
                if ((*thresholds)[i] && (*thresholds)[i]->points > points)
                    next = (*thresholds)[i];
        std::vector<Ref<Reward>> rewards;
        if (next && next->rewards)
            for (size_t i = 0; i < next->rewards->GetLength(); ++i)
                if ((*next->rewards)[i])
                    rewards.push_back((*next->rewards)[i]);
        const std::vector<Ref<Reward>> sorted = rewards.empty() ? rewards : Reward::FlattenAndSort(rewards, nullptr);
        if (!sorted.empty())
        {
            if (Alive(nextRewardDisplay))
            {
                nextRewardDisplay->get_gameObject()->SetActive(true);
                nextRewardDisplay->Set(sorted.front(), true, {});
            }
            Show(doneObject, false);
        }
        else
        {
            if (Alive(nextRewardDisplay))
                nextRewardDisplay->get_gameObject()->SetActive(false);
            Show(doneObject, true);
            SetVisible(false);
        }
    }
    else if (target != 0 && points >= target)
    {
        Show(doneObject, true);
        SetVisible(false);
    }

    // One popup per update, for the first threshold crossed since the last one.
    const Ref<ThresholdReward> reached = NewlyReached(shown->thresholdRewards, lastPoints, points);
    lastPoints = points;
    if (const Ref<UIPanel> host = hostPanel.Lock(); reached && Alive(host))
        EventsGoalCompletePanel::Open(gameEvent, reached, host->Resumer());
}

// [SECTION] EventGoalProgressPoller

void EventGoalProgressPoller::Set(const Ref<GameEvent>& event) { Set(event, event ? event->CurrentPhaseGoals() : nullptr); }

void EventGoalProgressPoller::Set(const Ref<GameEvent>& event, const Ref<GoalList>& goals)
{
    gameEvent = event;
    if (goals && Valid())
    {
        Ref<UIPanel> host;
        if (const Ref<ReravUveruv::Transform> parent = get_transform()->get_parent())
            host = parent->GetComponentInParent<UIPanel>();
        for (size_t i = 0; goalUIs && i < goalUIs->GetLength(); ++i)
        {
            const Ref<GoalUI> display = (*goalUIs)[i];
            if (!display)
                continue;
            const Ref<PhaseGoal> shown = int32_t(i) < goals->Count() ? (*goals)[int32_t(i)] : nullptr;
            if (shown)
            {
                display->SetVisible(true);
                display->Set(event, shown, host);
            }
            else
                display->SetVisible(false);
        }
    }
    UpdateGoalProgress(true);
}

bool EventGoalProgressPoller::Valid() const
{
    if (!gameEvent)
        return false;
    const Ref<Phase> current = gameEvent->CurrentPhase();
    return current && current->index == gameEvent->openedPhaseIndex;
}

float EventGoalProgressPoller::NextPhaseGoalProgressTime() const
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->environment)
        return 0.0f;
    return ReravUveruv::Random::Range(account->environment->eventPollMinSeconds, account->environment->eventPollMaxSeconds);
}

void EventGoalProgressPoller::UpdateDisplays(bool immediate, float delay)
{
    // Held: a popup opened by one display may rebind this poller.
    const Ref<ScriptRuntime::Array<Ref<GoalUI>>> displays = goalUIs;
    for (size_t i = 0; displays && i < displays->GetLength(); ++i)
    {
        if (const Ref<GoalUI> display = (*displays)[i])
            display->UpdateProgress(immediate, delay);
        if (!ReravUveruv::Object::IsNativeObjectAlive(this))
            return;
    }
}

void EventGoalProgressPoller::UpdateGoalProgress(bool immediate)
{
    if (!Valid())
        return;
    const float delay = immediate ? 0.0f : NextPhaseGoalProgressTime();
    UpdateDisplays(immediate, delay);
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    if (m_PollingEnabled && !m_PollRoutine && get_gameObject()->get_activeInHierarchy())
    {
        const uint32_t generation = ++m_PollGeneration;
        m_PollRoutine = StartCoroutine(PollPhaseGoalProgress(delay, generation));
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef EventGoalProgressPoller::PollPhaseGoalProgress(float delay, uint32_t generation)
{
    co_yield Yielders::Seconds(delay);
    if (generation != m_PollGeneration)
        co_return;
    const Ref<GameEvent> event = gameEvent;
    if (!event)
    {
        // Unbound during the wait: nothing to ask, and a later binding polls again.
        m_PollRoutine = nullptr;
        co_return;
    }
    const WeakRef<EventGoalProgressPoller> weak(this);
    const auto answered = CallbackDelegate::From([weak, generation](Ref<NetMsgResponse>) {
        if (const Ref<EventGoalProgressPoller> self = weak.Lock(); Alive(self))
            self->OnPollAnswered(generation);
    });
    EventMessages::RefreshCurrentPhase(event->instanceId, answered, answered);
}

void EventGoalProgressPoller::OnPollAnswered(uint32_t generation)
{
    if (generation != m_PollGeneration)
    {
        // A forgotten poll: the totals are new, but the poll that replaced it keeps the schedule.
        if (Valid())
            UpdateDisplays(false, NextPhaseGoalProgressTime());
        return;
    }
    m_PollRoutine = nullptr;
    UpdateGoalProgress(false);
}

void EventGoalProgressPoller::StopPoll()
{
    if (m_PollRoutine)
        StopCoroutine(m_PollRoutine);
    m_PollRoutine = nullptr;
    ++m_PollGeneration;
}

void EventGoalProgressPoller::set_PollingEnabled(bool on)
{
    if (on == m_PollingEnabled)
    {
        if (on && !m_PollRoutine)
            UpdateGoalProgress(false);
        return;
    }
    m_PollingEnabled = on;
    StopPoll();
    if (on)
        UpdateGoalProgress(false);
}

void EventGoalProgressPoller::OnEnable()
{
    if (Valid() && m_PollingEnabled && !m_PollRoutine)
        UpdateGoalProgress(false);
}

void EventGoalProgressPoller::OnDisable()
{
    // The engine stops the disabled object's coroutines; a poll in flight is forgotten.
    m_PollRoutine = nullptr;
    ++m_PollGeneration;
}

void RegisterEventGoalProgressClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GoalUI>("", "GoalUI")
        .Field("root", &GoalUI::root)
        .Field("pointsTicker", &GoalUI::pointsTicker)
        .Field("targetText", &GoalUI::targetText)
        .Field("progressSlider", &GoalUI::progressSlider)
        .Field("nextRewardDisplay", &GoalUI::nextRewardDisplay)
        .Field("doneObject", &GoalUI::doneObject);
    image.Class<EventGoalProgressPoller>("", "EventGoalProgressPoller")
        .Field("goalUIs", &EventGoalProgressPoller::goalUIs)
        .Method<&EventGoalProgressPoller::OnEnable>("OnEnable")
        .Method<&EventGoalProgressPoller::OnDisable>("OnDisable");
}
}
