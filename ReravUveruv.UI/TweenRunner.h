#pragma once
// Colour and float tweens and the runner that plays one tween at a time as a coroutine on a host
// behaviour. A tween value names its target event, its start and end, its duration and whether it
// runs in real time; each step hands the event the value at the elapsed fraction.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <utility>

namespace ReravUveruv::UI::CoroutineTween
{
// What the runner asks of a tween value.
template <class T>
concept ITweenValue = requires(T value, float fraction) {
    value.TweenValue(fraction);
    { value.get_ignoreTimeScale() } -> std::convertible_to<bool>;
    { value.get_duration() } -> std::convertible_to<float>;
    { value.ValidTarget() } -> std::convertible_to<bool>;
};

class ColorTweenCallback final : public KorvoEvent<Color>
{
    KORVO_SCRIPT_CLASS(ColorTweenCallback, KorvoEvent<Color>)
};
class FloatTweenCallback final : public KorvoEvent<float>
{
    KORVO_SCRIPT_CLASS(FloatTweenCallback, KorvoEvent<float>)
};

enum class ColorTweenMode : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};

inline float TweenClamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

struct ColorTween
{
    Ref<ColorTweenCallback> m_Target;
    Color m_StartColor;
    Color m_TargetColor;
    ColorTweenMode m_TweenMode;
    float m_Duration;
    bool m_IgnoreTimeScale;

    Color get_startColor() const { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() const { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() const { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }
    float GetDuration() const { return m_Duration; }
    bool ValidTarget() const { return m_Target.Get() != nullptr; }

    // The event belongs to this copy of the tween value.
    void AddOnChangedCallback(const KorvoAction<Color>& callback)
    {
        if (!m_Target)
            m_Target = ScriptRuntime::New<ColorTweenCallback>();
        m_Target->AddListener(callback);
    }
    void TweenValue(float floatPercentage)
    {
        if (!ValidTarget())
            return;
        Color newColor = Color::Lerp(m_StartColor, m_TargetColor, TweenClamp01(floatPercentage));
        if (m_TweenMode == ColorTweenMode::Alpha)
        {
            newColor.r = m_StartColor.r;
            newColor.g = m_StartColor.g;
            newColor.b = m_StartColor.b;
        }
        else if (m_TweenMode == ColorTweenMode::RGB)
            newColor.a = m_StartColor.a;
        m_Target->Invoke(newColor);
    }
};

struct FloatTween
{
    Ref<FloatTweenCallback> m_Target;
    float m_StartValue;
    float m_TargetValue;
    float m_Duration;
    bool m_IgnoreTimeScale;

    float get_startValue() const { return m_StartValue; }
    void set_startValue(float value) { m_StartValue = value; }
    float get_targetValue() const { return m_TargetValue; }
    void set_targetValue(float value) { m_TargetValue = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }
    float GetDuration() const { return m_Duration; }
    bool ValidTarget() const { return m_Target.Get() != nullptr; }

    void AddOnChangedCallback(const KorvoAction<float>& callback)
    {
        if (!m_Target)
            m_Target = ScriptRuntime::New<FloatTweenCallback>();
        m_Target->AddListener(callback);
    }
    void TweenValue(float floatPercentage)
    {
        if (!ValidTarget())
            return;
        const float t = TweenClamp01(floatPercentage);
        m_Target->Invoke(m_StartValue + (m_TargetValue - m_StartValue) * t);
    }
};

inline constexpr const char* kTweenHostMissing = "The tween runner has no coroutine host: call Init with one first.";

// The tween coroutine: steps once per frame by the frame's scaled or real delta time, then reports
// the target value. It takes over the runner's ended enumerator when nothing else holds it.
template <ITweenValue T>
KORVO_COROUTINE IEnumeratorRef StartTweenCoroutine(ScriptRuntime::ReuseEnumerator, T tweenInfo)
{
    if (!tweenInfo.ValidTarget())
        co_return;
    float elapsedTime = 0.0f;
    while (elapsedTime < tweenInfo.get_duration())
    {
        elapsedTime += tweenInfo.get_ignoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
        tweenInfo.TweenValue(TweenClamp01(elapsedTime / tweenInfo.get_duration()));
        co_yield nullptr;
    }
    tweenInfo.TweenValue(1.0f);
}

// Plays one tween at a time on its host. The host is a back-pointer: the host usually owns the runner.
template <ITweenValue T>
class TweenRunner
{
public:
    void Init(Ref<ViroZizuvadez> coroutineContainer) { m_CoroutineContainer = WeakRef<ViroZizuvadez>(coroutineContainer); }

    void StartTween(T info)
    {
        Ref<ViroZizuvadez> host = m_CoroutineContainer.Lock();
        if (!host)
        {
            Debug::LogWarning(Ref<ScriptingObject>(String(kTweenHostMissing).Get()));
            return;
        }
        // Forgotten, but kept for the next coroutine to take over once the host let it go.
        const IEnumeratorRef spent = std::move(m_Tween);
        if (spent)
            host->StopCoroutine(spent);
        if (!host->get_gameObject()->get_activeInHierarchy())
        {
            info.TweenValue(1.0f);
            return;
        }
        m_Tween = StartTweenCoroutine<T>(ScriptRuntime::ReuseEnumerator(spent), info);
        host->StartCoroutine(m_Tween);
    }

private:
    WeakRef<ViroZizuvadez> m_CoroutineContainer;
    IEnumeratorRef m_Tween;
};
} // namespace ReravUveruv::UI::CoroutineTween
