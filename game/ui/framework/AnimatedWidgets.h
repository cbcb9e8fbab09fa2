#pragma once
// Widgets that move on the tween kit: a slider driven to a value over a time that follows the
// distance (with an optional pitched loop rising with the bar), a spinner whose speeds ramp up and
// down, the red-alert banner's scan lines, move and resolution, and a sprite animation's start.

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"

#include "Kits/Tween/Tween.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Game
{
class AnimatedSlider final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AnimatedSlider, ReravUveruv::ViroZizuvadez)
public:
    using Callback = std::function<void()>;
    static constexpr float kPitchPerValue = 2.5f;

    float secondsForFullRange = 2.0f;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> slider;

    void Start();
    float get_value() const { return m_Value; }
    void set_value(float v) { AnimateToValue(v); }
    float get_maxValue() const { return slider ? slider->get_maxValue() : 0.0f; }
    void AnimateToValue(float v) { AnimateToValue(v, nullptr, nullptr, 0.0f); }
    // Before start the request is kept (v unclamped) and made at start. seconds 0: the time for the
    // distance at secondsForFullRange per full range.
    void AnimateToValue(float v, Callback onComplete, ScriptRuntime::Ref<ReravUveruv::AudioClip> loopClip, float seconds);
    // A jump without animation; a running tween is not stopped.
    void SetValue(float v);
    // Ends the running tween where the bar is: its callback runs and the pitched loop stops.
    void SkipAnimation();
    bool IsAnimating() const { return bool(m_Tween); }

private:
    void AnimateTo(Callback onComplete, ScriptRuntime::Ref<ReravUveruv::AudioClip> loopClip, float seconds);
    void EndAnimation();

    float m_Value = 0.0f;
    bool m_PendingSet = false;
    bool m_PendingAnimate = false;
    Callback m_PendingOnComplete;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> m_PendingClip;
    float m_PendingSeconds = 0.0f;
    Tween::TweenRef m_Tween;
    Callback m_OnComplete;
};

class Spinner final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Spinner, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kRampUpEase = 2;   // InSine
    static constexpr int32_t kRampDownEase = 3; // OutSine

    std::vector<ScriptRuntime::Ref<ReravUveruv::Transform>> transforms; // empty entries skipped
    ReravUveruv::Vector3 speed{0, 0, 0};                                // degrees per second
    bool spinOnStart = true;
    bool spinning = false;
    ReravUveruv::Vector3 angles{0, 0, 0};

    void Start() { spinning = spinOnStart; }
    void Update();
    // From standing to these speeds over the seconds.
    void StartSpin(float x, float y, float z, float seconds);
    // From the speeds reached down to none over the seconds; then still.
    void StopSpin(float seconds);

private:
    void Ramp(const ReravUveruv::Vector3& to, float seconds, int32_t ease, bool stopping);
    std::array<Tween::TweenRef, 3> m_Ramps;
};

class AlertAnimation final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AlertAnimation, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kMoveSeconds = 1.0f;
    static constexpr float kMovedScale = 0.5f;
    static constexpr float kResolutionSeconds = 5.0f;
    // The resolved alert's green (0, 255, 23 of 255), with the alpha given.
    static ReravUveruv::Color Green(float alpha) { return ReravUveruv::Color(0.0f, 1.0f, 23.0f / 255.0f, alpha); }

    ScriptRuntime::Ref<ReravUveruv::GameObject> alert;
    ScriptRuntime::Ref<ReravUveruv::GameObject> secondary; // a scene setting these steps do not use
    ScriptRuntime::Ref<ReravUveruv::Material> alertMaterial;
    ScriptRuntime::Ref<ReravUveruv::GameObject> scanlineAnchor;
    ScriptRuntime::Ref<ReravUveruv::GameObject> centreAnchor;
    std::vector<ScriptRuntime::Ref<ReravUveruv::UI::Image>> alertGraphics;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> scanlines;
    float scanlineAlpha = 0.7f;
    float scanlineSpeed = 2.0f; // alpha per second
    Tween::TweenRef scanlineSequence, moveSequence, resolutionSequence;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> decorationA, decorationB;

    void AnimSetup();
    void AminateScanlines();
    Tween::TweenRef MoveScaleAlert();
    void AlertResolutionAmin();
    void AnimCleanup();

private:
    void ShowDecorations(bool shown);
};

class SpriteAnimation final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SpriteAnimation, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Animator> animator;
    void Start();
};

void RegisterAnimatedWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
