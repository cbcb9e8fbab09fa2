#pragma once
// The camera controllers of the sector map and the space scene: MapCameraInputController drags the
// map over its plane with one finger or the mouse, zooms about the fingers with two fingers or the
// scroll wheel, and glides after release; ZoomCamState is the ship camera's zoom with a force,
// damping, a soft overshoot and a spring back. Both are plain objects their owners step once per
// frame; they read only Input, Screen and Time.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <cstdint>
#include <memory>

namespace Tween
{
class TweenBase;
}

namespace Game
{
class MapCameraInputController final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MapCameraInputController, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::Camera> camera;
    ScriptRuntime::Ref<ReravUveruv::Transform> rig;
    ReravUveruv::Plane surface;
    float minZoom = 1.0f;
    float maxZoom = 1.0f;

    bool isTouching = false;
    ReravUveruv::Vector2 lastScreenPoint;
    float zoom = 1.0f;
    ReravUveruv::Vector3 cameraOffset;
    ReravUveruv::Vector3 velocity;
    float zoomVelocity = 0.0f;
    float lastGestureTime = 0.0f;
    int32_t lastTouchCount = 0; // 0 idle, 1 dragging, 2 pinching or scrolling
    float lastZoomDelta = 0.0f;
    ReravUveruv::Vector3 lastDragDelta;
    ReravUveruv::Vector2 lastTouch0;
    ReravUveruv::Vector2 lastTouch1;

    float scrollZoomFactor = 2.0f;
    float pinchZoomFactor = 0.1f;
    float dragGlideFactor = 0.25f;
    float zoomGlideFactor = 1.0f;
    float dragDamping = 2.0f;
    float zoomDamping = 2.0f;
    float dragStopThreshold = 1.0f; // on the squared speed
    float zoomStopThreshold = 1.0f;
    float pinchReleaseGuard = 0.2f;

    static ScriptRuntime::Ref<MapCameraInputController> Create(ScriptRuntime::Ref<ReravUveruv::Camera> camera,
                                                               ScriptRuntime::Ref<ReravUveruv::Transform> rig,
                                                               ReravUveruv::Plane surface, float minZoom, float maxZoom);

    // Reads this frame's input and pans or zooms; whether input is held.
    bool ProcessInput();
    // The glide, while nothing is held.
    void Update();

    float get_CurrentZoom() const { return zoom; }
    void SetZoom(float value);
    float get_PercentZoomedOut() const { return (zoom - minZoom) / (maxZoom - minZoom); }
    float get_PercentZoomedIn() const { return 1.0f - get_PercentZoomedOut(); }
    void set_PercentZoomedOut(float share) { SetZoom(PercentZoomedOutToZoomValue(share)); }
    void set_PercentZoomedIn(float share) { SetZoom(PercentZoomedInToZoomValue(share)); }
    float PercentZoomedOutToZoomValue(float share) const { return minZoom + share * (maxZoom - minZoom); }
    float PercentZoomedInToZoomValue(float share) const { return minZoom + (1.0f - share) * (maxZoom - minZoom); }

    void SetPosition(ReravUveruv::Vector3 point);
    void ClearVelocities();
    ReravUveruv::Vector3 ScreenToSurface(ReravUveruv::Vector2 screenPoint) const;
    ReravUveruv::Vector2 CalculateCurrentScreenPoint() const;
    void Zoom(float delta);

private:
    void DollyAndTruck();
    void PinchZoom(ReravUveruv::Vector2 a, ReravUveruv::Vector2 b, ReravUveruv::Vector2 previousA, ReravUveruv::Vector2 previousB);
    void UpdateVelocities();
    void ApplyZoom();
};

// The zoom of the ship camera: pinches and the scroll wheel push a force with damping; the zoom may
// overshoot its range by a tenth and springs back.
class ZoomCamState final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ZoomCamState, ScriptingObject)
public:
    float force = 0.0f;
    bool returning = false;

    static ScriptRuntime::Ref<ZoomCamState> Create(ReravUveruv::Vector3 position, ReravUveruv::Vector2 zoomRange, float dampening,
                                                  float touchMultiplier);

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
    float get_PercentZoomedIn() const { return 1.0f - get_PercentZoomedOut(); }

    void DoStandardInput();
    void ApplyForce(float amount);
    // The transform's local position = Position × Zoom × scale, looking at its parent.
    void ComputePosition(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform, float scale) const;
    // Tweens Zoom to the value (nothing when it is there already); input waits while it runs.
    void Return(float zoom, float duration, int32_t ease);

private:
    ReravUveruv::Vector3 m_Position;
    ReravUveruv::Vector2 m_ZoomRange;
    float m_Dampening = 1.0f;
    float m_Zoom = 1.0f;
    float m_TouchMultiplier = 0.0f;
    std::shared_ptr<Tween::TweenBase> m_Return;
};

// The scene's owner of the map camera.
class SectorMapCamera final : public SingletonViroZizuvadez<SectorMapCamera, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(SectorMapCamera, ReravUveruv::ViroZizuvadez)
public:
    void Awake();
    ScriptRuntime::Ref<ReravUveruv::Camera> get_cam() const { return m_Cam; }

private:
    ScriptRuntime::Ref<ReravUveruv::Camera> m_Cam;
};

struct ZoomControls
{
    ReravUveruv::Vector2 first;
    ReravUveruv::Vector2 second;
};

void RegisterMapCameraClasses(ScriptRuntime::ImageBuilder& image);
}
