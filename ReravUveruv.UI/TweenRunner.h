#pragma once
// Colour and float tweens and the runner that plays one tween at a time on a host behaviour, in a
// coroutine of its own that stays on the host between tweens. A tween value names its target event,
// its start and end, its duration and whether it runs in real time; each step hands the event the
// value at the elapsed fraction.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>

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

// One tween as its coroutine runs it: steps once per frame by the frame's scaled or real delta time,
// then reports the target value.
template <ITweenValue T>
class TweenSteps
{
public:
    void Begin(const T& info)
    {
        m_Tween = info;
        m_Active = true;
        m_Begun = false;
        m_Elapsed = 0.0f;
        m_SteppedFrame = -1;
        ++m_Generation;
    }
    void End()
    {
        m_Tween = T{}; // lets the target event go
        m_Active = false;
        ++m_Generation;
    }
    bool Active() const { return m_Active; }
    // Whether the runner's coroutine has taken the steps on.
    bool Driven() const { return m_Driven; }
    void SetDriven() { m_Driven = true; }
    // Whether the frame's step is still to come (a tween started in a frame takes its next step in
    // the next one, as a coroutine started then would).
    bool Due() const { return m_Active && m_SteppedFrame != Time::get_frameCount(); }

    // One resume of the tween's coroutine; the tween ends after its last. A tween its own report
    // replaced runs on as the new one.
    void Step()
    {
        const uint32_t generation = m_Generation;
        m_SteppedFrame = Time::get_frameCount();
        if (!m_Begun)
        {
            m_Begun = true;
            if (!m_Tween.ValidTarget())
                return End();
        }
        // A copy reports, so that a report starting another tween does not rewrite the one running.
        T running = m_Tween;
        if (m_Elapsed < running.get_duration())
        {
            m_Elapsed += running.get_ignoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
            running.TweenValue(TweenClamp01(m_Elapsed / running.get_duration()));
            return;
        }
        running.TweenValue(1.0f);
        if (generation == m_Generation)
            End();
    }

private:
    T m_Tween{};
    bool m_Driven = false;
    bool m_Active = false;
    bool m_Begun = false;
    float m_Elapsed = 0.0f;
    int32_t m_SteppedFrame = -1;
    uint32_t m_Generation = 0;
};

// The runner's coroutine: it steps the runner's tweens, one at a time, and stays on its host between
// them, so a fade starts without a new coroutine. Its frame owns the steps (and so the tween's
// target), which go with it once the host's coroutines are stopped.
template <ITweenValue T>
KORVO_COROUTINE IEnumeratorRef RunTweens(std::shared_ptr<TweenSteps<T>> steps)
{
    steps->SetDriven();
    while (true)
    {
        if (steps->Due())
            steps->Step();
        co_yield nullptr;
    }
}

// Plays one tween at a time on its host. The host is a back-pointer: the host usually owns the runner.
template <ITweenValue T>
class TweenRunner
{
public:
    void Init(Ref<ViroZizuvadez> coroutineContainer) { m_CoroutineContainer = WeakRef<ViroZizuvadez>(coroutineContainer); }

    // A new tween replaces the running one where it was. Its first step runs at once, as a started
    // coroutine's does; the runner's coroutine takes the later ones.
    void StartTween(T info)
    {
        Ref<ViroZizuvadez> host = m_CoroutineContainer.Lock();
        if (!host)
        {
            Debug::LogWarning(Ref<ScriptingObject>(String(kTweenHostMissing).Get()));
            return;
        }
        const std::shared_ptr<TweenSteps<T>> steps = Running();
        if (steps)
            steps->End();
        else if (m_Tween)
        {
            host->StopCoroutine(m_Tween);
            m_Tween = nullptr;
        }
        if (!host->get_gameObject()->get_activeInHierarchy())
        {
            info.TweenValue(1.0f);
            return;
        }
        if (!steps)
        {
            auto made = std::make_shared<TweenSteps<T>>();
            made->Begin(info);
            m_Steps = made;
            m_Tween = RunTweens<T>(std::move(made));
            host->StartCoroutine(m_Tween);
            return;
        }
        steps->Begin(info);
        try
        {
            steps->Step();
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            // As the coroutine's own step reports it: the tween ends, the caller goes on.
            steps->End();
            Debug::LogException(Ref<ScriptingException>(thrown.GetException()), Ref<Object>(host.Get()));
        }
    }

private:
    // The steps of the runner's coroutine while it runs on its host (held for the caller's step: a
    // report that stops the host's coroutines leaves them to it).
    std::shared_ptr<TweenSteps<T>> Running() const
    {
        auto* driver = dynamic_cast<ScriptRuntime::CoroutineEnumerator*>(m_Tween.Get());
        if (!driver || driver->IsFinished())
            return nullptr;
        std::shared_ptr<TweenSteps<T>> steps = m_Steps.lock();
        return steps && steps->Driven() ? steps : nullptr;
    }

    WeakRef<ViroZizuvadez> m_CoroutineContainer;
    IEnumeratorRef m_Tween;
    std::weak_ptr<TweenSteps<T>> m_Steps;
};
} // namespace ReravUveruv::UI::CoroutineTween
