#pragma once
// The zoom state of the space camera that follows the player's ship: pinch or scroll pushes a zoom
// force with damping, a soft overshoot of a tenth of the range and a spring back; a return tween
// takes the zoom to a value while input is ignored. A plain object; its owner calls it once per
// frame. It is held by a shared pointer (its return tween holds a weak one).

#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Transform.h"

#include <cstdint>
#include <memory>

namespace Tween
{
class TweenBase;
}

namespace Game
{
class ZoomCamState : public std::enable_shared_from_this<ZoomCamState>
{
public:
    static constexpr float kScrollScale = -20.0f;
    static constexpr float kOvershootShare = 0.1f;
    static constexpr float kSpringRate = 10.0f;

    ZoomCamState(ReravUveruv::Vector3 position, ReravUveruv::Vector2 zoomRange, float dampening, float touchMultiplier);

    float force = 0;
    bool returning = false;

    ReravUveruv::Vector3 get_Position() const { return m_Position; }
    void set_Position(ReravUveruv::Vector3 value) { m_Position = value; }
    ReravUveruv::Vector2 get_ZoomRange() const { return m_ZoomRange; }
    void set_ZoomRange(ReravUveruv::Vector2 value) { m_ZoomRange = value; }
    float get_Dampening() const { return m_Dampening; }
    void set_Dampening(float value) { m_Dampening = value; }
    float get_Zoom() const { return m_Zoom; }
    void set_Zoom(float value) { m_Zoom = value; }
    float get_TouchMultiplier() const { return m_TouchMultiplier; }
    void set_TouchMultiplier(float value) { m_TouchMultiplier = value; }
    float get_PercentZoomedOut() const { return (m_Zoom - m_ZoomRange.x) / (m_ZoomRange.y - m_ZoomRange.x); }
    float get_PercentZoomedIn() const { return 1 - get_PercentZoomedOut(); }

    // Two moving touches pinch; otherwise the scroll wheel; nothing but damping while returning.
    void DoStandardInput();
    void ApplyForce(float amount);
    // The transform's local position = Position × Zoom × scale, looking at its parent.
    void ComputePosition(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform, float scale) const;
    // Tweens the zoom to the value with the kit ease; nothing when it is already there.
    void Return(float zoom, float duration, int32_t ease);

private:
    ReravUveruv::Vector3 m_Position;
    ReravUveruv::Vector2 m_ZoomRange;
    float m_Dampening;
    float m_Zoom = 1.0f;
    float m_TouchMultiplier;
    std::shared_ptr<Tween::TweenBase> m_Return;
};
}
