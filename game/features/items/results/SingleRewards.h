#pragma once
// The small reward presentations: SingleRewardsPanel (layer 8) shows one reward's name for a while
// and closes itself, running a tied challenge result's exit animation as it closes;
// MultiRewardsPanel (layer 6) is a panel with nothing of its own but its layer; CollectibleReward
// flies out to a spot, waits to be tapped and then flies into its target, firing its animator's
// collect trigger on arrival.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Animator.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Time.h"

#include <functional>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Reward;

class SingleRewardsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(SingleRewardsPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 8;
    // What a tied conflict challenge result does as the panel closes (its exit animation).
    using ChallengeOuttro = std::function<void()>;

    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    float showSeconds = 2.5f;
    ScriptRuntime::Ref<Reward> reward;
    ChallengeOuttro challengeResult;

    int32_t get_Layer() override { return kLayer; }
    void Set(const ScriptRuntime::Ref<Reward>& shown, ChallengeOuttro result);
    void Start();
    void OnEnter() override;
    void OnExit() override;

private:
    ScriptRuntime::IEnumeratorRef CloseAfter(float seconds, uint32_t generation);
    void CloseNow() { Close(); }
    uint32_t m_Generation = 0;
};

class MultiRewardsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MultiRewardsPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    int32_t get_Layer() override { return kLayer; }
};

class CollectibleReward final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CollectibleReward, ReravUveruv::ViroZizuvadez)
public:
    using Vector3 = ReravUveruv::Vector3;
    static constexpr float kArrivedSqrDistance = 1e-10f;

    ScriptRuntime::Ref<ReravUveruv::Animator> animator;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> collectButton;
    ScriptRuntime::String showTrigger = ScriptRuntime::String("Show");
    ScriptRuntime::String collectTrigger = ScriptRuntime::String("Collect");
    float displayDuration = 2.0f;
    float collectDuration = 0.5f;
    ScriptRuntime::Ref<ReravUveruv::Transform> target;
    bool collected = false;

    void Display(float dx, float dy, const ScriptRuntime::Ref<ReravUveruv::Transform>& flyTarget);
    void Collect();
    void AnimateTo(Vector3 position, float duration);
    void Start();
    void Update();
    bool Moving() const { return m_Moving; }
    const ScriptRuntime::String& PendingTrigger() const { return m_PendingTrigger; }

private:
    void Fire(const ScriptRuntime::String& trigger);

    Vector3 m_Start, m_End;
    float m_StartTime = 0.0f, m_Duration = 0.0f;
    bool m_Moving = false;
    ScriptRuntime::String m_PendingTrigger;
};

void RegisterSingleRewardClasses(ScriptRuntime::ImageBuilder& image);
}
