#pragma once
// The progress of the current phase's goals on a screen, asked of the server again after random
// intervals while the screen shows it:
//
//     poller->Set(event);                // binds the current phase's goals, polls at once when on
//     poller->set_PollingEnabled(true);  // update -> wait U[min, max] s -> ask -> answer -> update
//
// Each goal is drawn by a GoalUI: points that count up, a bar toward the next threshold, that
// threshold's points and best reward, and a done marker; a threshold crossed while watching opens
// the goal-complete popup over the host panel.

#include "game/core/net/NetMsg.h"
#include "game/features/events/EventsRecords.h"

#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>
#include <limits>

namespace Game
{
class AnimatedSlider;
class ItemDisplay;
class TextTicker;
class UIPanel;

class GoalUI final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GoalUI, ScriptingObject)
public:
    static constexpr int64_t kUnseen = std::numeric_limits<int64_t>::max();
    // An update's animations outlast the wait before the next poll by this much.
    static constexpr float kAnimationMargin = 5.0f;

    // Scene references; an absent one skips its step.
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    ScriptRuntime::Ref<TextTicker> pointsTicker;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> targetText;
    ScriptRuntime::Ref<AnimatedSlider> progressSlider;
    ScriptRuntime::Ref<ItemDisplay> nextRewardDisplay;
    ScriptRuntime::Ref<ReravUveruv::GameObject> doneObject;
    // Binding.
    int64_t lastPoints = kUnseen;
    ScriptRuntime::Ref<GameEvent> gameEvent;
    ScriptRuntime::Ref<PhaseGoal> goal;
    ScriptRuntime::WeakRef<UIPanel> hostPanel;

    // root through its canvas group when it has one, else its active flag.
    void SetVisible(bool visible);
    void Set(const ScriptRuntime::Ref<GameEvent>& event, const ScriptRuntime::Ref<PhaseGoal>& shown,
             const ScriptRuntime::Ref<UIPanel>& host);
    void UpdateProgress(bool immediate, float delay);
    // The first threshold in array order with last < points <= now, or null.
    static ScriptRuntime::Ref<ThresholdReward> NewlyReached(const ScriptRuntime::Ref<ThresholdArray>& thresholds, int64_t last,
                                                            int64_t now);
};

class EventGoalProgressPoller final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventGoalProgressPoller, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<GoalUI>>> goalUIs; // position i shows goal i
    ScriptRuntime::Ref<GameEvent> gameEvent;

    void Set(const ScriptRuntime::Ref<GameEvent>& event);
    void Set(const ScriptRuntime::Ref<GameEvent>& event, const ScriptRuntime::Ref<GoalList>& goals);
    bool get_PollingEnabled() const { return m_PollingEnabled; }
    void set_PollingEnabled(bool on);
    // Bound, with a current phase that is the opened one.
    bool Valid() const;
    void UpdateGoalProgress(bool immediate);
    // Seconds before the next poll: U[min, max] of the player environment, both ends included.
    float NextPhaseGoalProgressTime() const;
    // Whether a poll waits or is in flight.
    bool get_IsPolling() const { return bool(m_PollRoutine); }

    void OnEnable();
    void OnDisable();

private:
    ScriptRuntime::IEnumeratorRef PollPhaseGoalProgress(float delay, uint32_t generation);
    void OnPollAnswered(uint32_t generation);
    void StopPoll();
    void UpdateDisplays(bool immediate, float delay);

    bool m_PollingEnabled = false;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_PollRoutine;
    uint32_t m_PollGeneration = 0; // a forgotten poll's answer starts nothing
};

void RegisterEventGoalProgressClasses(ScriptRuntime::ImageBuilder& image);
}
