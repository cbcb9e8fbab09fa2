#include "game/features/map/ZoomCamState.h"

#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/Tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using ReravUveruv::Input;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;

ZoomCamState::ZoomCamState(Vector3 position, Vector2 zoomRange, float dampening, float touchMultiplier)
    : m_Position(position), m_ZoomRange(zoomRange), m_Dampening(dampening), m_TouchMultiplier(touchMultiplier)
{
}

void ZoomCamState::DoStandardInput()
{
    if (returning)
    {
        force *= m_Dampening;
        return;
    }
    float amount;
    if (Input::touchCount() == 2 && Input::GetTouch(0).phase() == ReravUveruv::TouchPhase::Moved &&
        Input::GetTouch(1).phase() == ReravUveruv::TouchPhase::Moved)
    {
        const ReravUveruv::Touch a = Input::GetTouch(0);
        const ReravUveruv::Touch b = Input::GetTouch(1);
        const float now = (a.position() - b.position()).magnitude();
        const float before = ((a.position() - a.deltaPosition()) - (b.position() - b.deltaPosition())).magnitude();
        amount = -m_TouchMultiplier * (now - before);
    }
    else
        amount = Input::mouseScrollDelta().y * kScrollScale;
    // A jump too large for a float, or a screen of no size: no push from it.
    if (!std::isfinite(amount))
        amount = 0;
    ApplyForce(amount * ReravUveruv::Time::get_smoothDeltaTime());
}

void ZoomCamState::ApplyForce(float amount)
{
    const float min = m_ZoomRange.x, max = m_ZoomRange.y;
    force += amount;
    if (!std::isfinite(force))
        force = 0;
    const float margin = (max - min) * kOvershootShare;
    m_Zoom = std::clamp(m_Zoom + force, min - margin, max + margin);
    const float dt = ReravUveruv::Time::get_smoothDeltaTime();
    bool outside = false;
    if (m_Zoom > max)
    {
        m_Zoom += kSpringRate * dt * (max - m_Zoom);
        outside = true;
    }
    else if (m_Zoom < min)
    {
        m_Zoom -= kSpringRate * dt * (m_Zoom - min);
        outside = true;
    }
    force *= m_Dampening;
    if (outside)
        force *= m_Dampening;
}

void ZoomCamState::ComputePosition(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform, float scale) const
{
    if (!transform)
        return;
    transform->set_localPosition(m_Position * (m_Zoom * scale));
    if (const ScriptRuntime::Ref<ReravUveruv::Transform> parent = transform->get_parent())
        transform->LookAt(parent->get_position());
}

void ZoomCamState::Return(float zoom, float duration, int32_t ease)
{
    if (zoom == m_Zoom)
        return;
    if (m_Return)
        m_Return->Kill();
    returning = true;
    const std::weak_ptr<ZoomCamState> weak = weak_from_this();
    auto tween = Tween::Tweens::To(
        [weak] { const auto self = weak.lock(); return self ? self->m_Zoom : 0.0f; },
        [weak](float value) { if (const auto self = weak.lock()) self->m_Zoom = value; }, zoom, duration);
    tween->SetEase(ease);
    tween->OnComplete([weak] {
        if (const auto self = weak.lock())
            self->returning = false;
    });
    m_Return = tween;
}
}
