#include "game/ui/framework/AnimatedWidgets.h"

#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/UISoundMgr.h"

#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::UiTexts;

namespace
{
template <class T>
bool Alive(const Ref<T>& object)
{
    return object && ReravUveruv::Object::IsNativeObjectAlive(object.Get());
}

template <class T>
ScriptRuntime::WeakRef<T> WeakOf(T* self)
{
    return ScriptRuntime::WeakRef<T>(Ref<T>(self));
}
}

// [SECTION] Slider

void AnimatedSlider::Start()
{
    slider = get_gameObject()->GetComponent<ReravUveruv::UI::Slider>();
    if (!slider)
        return;
    if (m_PendingSet)
        slider->set_value(m_Value);
    else if (m_PendingAnimate)
    {
        slider->set_value(0.0f);
        m_Value = std::clamp(m_Value, 0.0f, std::max(slider->get_maxValue(), 0.0f));
        AnimateTo(std::move(m_PendingOnComplete), m_PendingClip, m_PendingSeconds);
        m_PendingClip = nullptr;
    }
    else
        m_Value = slider->get_value();
    m_PendingSet = m_PendingAnimate = false;
}

void AnimatedSlider::AnimateToValue(float v, Callback onComplete, Ref<ReravUveruv::AudioClip> loopClip, float seconds)
{
    if (slider)
    {
        m_Value = std::clamp(v, 0.0f, std::max(slider->get_maxValue(), 0.0f));
        AnimateTo(std::move(onComplete), loopClip, seconds);
        return;
    }
    m_PendingAnimate = true;
    m_Value = v;
    m_PendingOnComplete = std::move(onComplete);
    m_PendingClip = loopClip;
    m_PendingSeconds = seconds;
}

void AnimatedSlider::SetValue(float v)
{
    if (slider)
        slider->set_value(v);
    else
        m_PendingSet = true;
    m_Value = v;
}

void AnimatedSlider::SkipAnimation()
{
    if (!m_Tween)
        return;
    m_Tween->Kill();
    EndAnimation();
}

void AnimatedSlider::AnimateTo(Callback onComplete, Ref<ReravUveruv::AudioClip> loopClip, float seconds)
{
    if (m_Tween)
    {
        m_Tween->Kill();
        EndAnimation(); // a replaced animation's callback runs now
    }
    m_OnComplete = std::move(onComplete);
    const float from = slider->get_value();
    const float range = slider->get_maxValue();
    if (seconds == 0.0f)
        seconds = range > 0.0f ? secondsForFullRange * std::fabs(m_Value - from) / range : 0.0f;
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f; // an odd setting jumps at the next frame
    m_Tween = Tween::Tweens::Value(slider, m_Value, seconds);
    const ScriptRuntime::WeakRef<AnimatedSlider> weak = WeakOf(this);
    m_Tween->OnComplete([weak] {
        if (const Ref<AnimatedSlider> self = weak.Lock(); Alive(self))
            self->EndAnimation();
    });
    if (loopClip)
        UISoundMgr::PlayClipPitchedLooped(loopClip, from * kPitchPerValue, m_Value * kPitchPerValue, seconds);
}

void AnimatedSlider::EndAnimation()
{
    if (m_OnComplete)
    {
        const Callback callback = std::move(m_OnComplete);
        m_OnComplete = nullptr;
        callback();
    }
    UISoundMgr::StopPitchedLoop();
    m_Tween = nullptr;
}

// [SECTION] Spinner

void Spinner::Update()
{
    if (!spinning)
        return;
    const float dt = ReravUveruv::Time::get_smoothDeltaTime();
    angles = Vector3(angles.x + speed.x * dt, angles.y + speed.y * dt, angles.z + speed.z * dt);
    for (const Ref<ReravUveruv::Transform>& transform : transforms)
        if (Alive(transform))
            transform->set_localRotation(ReravUveruv::Quaternion::Euler(angles));
}

void Spinner::StartSpin(float x, float y, float z, float seconds)
{
    speed = Vector3(0, 0, 0);
    spinning = true;
    Ramp(Vector3(x, y, z), seconds, kRampUpEase, false);
}

void Spinner::StopSpin(float seconds) { Ramp(Vector3(0, 0, 0), seconds, kRampDownEase, true); }

void Spinner::Ramp(const Vector3& to, float seconds, int32_t ease, bool stopping)
{
    const ScriptRuntime::WeakRef<Spinner> weak = WeakOf(this);
    const float ends[] = {to.x, to.y, to.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        if (m_Ramps[size_t(axis)])
            m_Ramps[size_t(axis)]->Kill();
        auto get = [weak, axis] {
            const Ref<Spinner> self = weak.Lock();
            return Alive(self) ? (&self->speed.x)[axis] : 0.0f;
        };
        auto set = [weak, axis](float value) {
            if (const Ref<Spinner> self = weak.Lock(); Alive(self))
                (&self->speed.x)[axis] = value;
        };
        m_Ramps[size_t(axis)] = Tween::Tweens::To(get, set, ends[axis], seconds, GetInstanceID());
        m_Ramps[size_t(axis)]->SetEase(ease);
    }
    m_Ramps[2]->OnComplete([weak, stopping] {
        const Ref<Spinner> self = weak.Lock();
        if (!Alive(self))
            return;
        if (stopping)
        {
            self->speed = Vector3(0, 0, 0);
            self->spinning = false;
        }
    });
}

// [SECTION] Red alert

void AlertAnimation::ShowDecorations(bool shown)
{
    for (const Ref<ReravUveruv::UI::Graphic>& decoration : {decorationA, decorationB})
        if (Alive(decoration))
            decoration->get_gameObject()->SetActive(shown);
}

void AlertAnimation::AnimSetup()
{
    if (Alive(alert) && Alive(scanlineAnchor))
    {
        const Ref<ReravUveruv::Transform> banner = alert->get_transform();
        banner->SetParent(scanlineAnchor->get_transform());
        banner->set_localPosition(Vector3(0, 0, 0));
        banner->set_localScale(Vector3(1, 1, 1));
    }
    if (Alive(scanlines))
    {
        ReravUveruv::Color color = scanlines->get_color();
        color.a = 0.0f;
        scanlines->set_color(color);
    }
    ShowDecorations(true);
}

void AlertAnimation::AminateScanlines()
{
    if (Alive(alert) && Alive(scanlineAnchor))
    {
        alert->get_transform()->SetParent(scanlineAnchor->get_transform());
        alert->get_transform()->set_localPosition(Vector3(0, 0, 0));
    }
    if (!Alive(scanlines))
        return;
    // Speed-based: scanlineSpeed is the alpha change per second.
    std::shared_ptr<Tween::Tweener<float>> fade = Tween::Tweens::Fade(Ref<ReravUveruv::UI::Graphic>(scanlines.Get()), scanlineAlpha, scanlineSpeed);
    fade->SetSpeedBased();
    fade->SetLoops(-1, Tween::LoopType::Yoyo).SetId(Texts::kAlertScanlineId);
    scanlineSequence = fade;
}

Tween::TweenRef AlertAnimation::MoveScaleAlert()
{
    ShowDecorations(false);
    if (!Alive(alert))
        return nullptr;
    const Ref<ReravUveruv::Transform> banner = alert->get_transform();
    if (Alive(centreAnchor))
        banner->SetParent(centreAnchor->get_transform());
    const std::shared_ptr<Tween::Sequence> move = Tween::Sequence::Create();
    move->Insert(0, Tween::Tweens::LocalMove(banner, Vector3(0, 0, 0), kMoveSeconds))
        .Insert(0, Tween::Tweens::Scale(banner, Vector3(kMovedScale, kMovedScale, kMovedScale), kMoveSeconds));
    move->SetId(Texts::kAlertMoveId);
    moveSequence = move;
    return move;
}

void AlertAnimation::AlertResolutionAmin()
{
    moveSequence = nullptr;
    const std::shared_ptr<Tween::Sequence> resolution = Tween::Sequence::Create();
    if (Alive(alertMaterial))
        resolution->Append(Tween::Tweens::MaterialColor(alertMaterial, Texts::kAlertColorProperty,
                                                        Green(alertMaterial->get_color().a), kResolutionSeconds));
    for (const Ref<ReravUveruv::UI::Image>& graphic : alertGraphics)
        if (Alive(graphic))
            resolution->Append(Tween::Tweens::Color(Ref<ReravUveruv::UI::Graphic>(graphic.Get()), Green(graphic->get_color().a),
                                                    kResolutionSeconds));
    resolution->SetId(Texts::kAlertResolutionId);
    resolutionSequence = resolution;
}

void AlertAnimation::AnimCleanup()
{
    scanlineSequence = moveSequence = resolutionSequence = nullptr;
    for (const char* id : {Texts::kAlertScanlineId, Texts::kAlertMoveId, Texts::kAlertResolutionId})
        Tween::Tweens::KillId(id);
}

// [SECTION] Sprite animation

void SpriteAnimation::Start()
{
    animator = get_gameObject()->GetComponent<ReravUveruv::Animator>();
    if (animator)
        animator->Play(String(Texts::kSpriteAnimationState));
}

void RegisterAnimatedWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AnimatedSlider>("", "AnimatedSlider")
        .Field("secondsForFullRange", &AnimatedSlider::secondsForFullRange)
        .Method<&AnimatedSlider::Start>("Start");
    image.Class<Spinner>("", "Spinner")
        .Field("speed", &Spinner::speed)
        .Field("spinOnStart", &Spinner::spinOnStart)
        .Field("spinning", &Spinner::spinning)
        .Field("angles", &Spinner::angles)
        .Method<&Spinner::Start>("Start")
        .Method<&Spinner::Update>("Update");
    image.Class<AlertAnimation>("", "AlertAnimation")
        .Field("alert", &AlertAnimation::alert)
        .Field("alertMaterial", &AlertAnimation::alertMaterial)
        .Field("scanlineAnchor", &AlertAnimation::scanlineAnchor)
        .Field("centreAnchor", &AlertAnimation::centreAnchor)
        .Field("scanlines", &AlertAnimation::scanlines)
        .Field("scanlineAlpha", &AlertAnimation::scanlineAlpha)
        .Field("scanlineSpeed", &AlertAnimation::scanlineSpeed)
        .Field("decorationA", &AlertAnimation::decorationA)
        .Field("decorationB", &AlertAnimation::decorationB);
    image.Class<SpriteAnimation>("", "SpriteAnimation").Field("animator", &SpriteAnimation::animator).Method<&SpriteAnimation::Start>("Start");
}
}
