#include "game/features/map/MapCamera.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace
{
using ReravUveruv::Input;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Clock = ReravUveruv::Time;

constexpr char kScrollAxis[] = "Mouse ScrollWheel";
constexpr char kRayMissedPlane[] = "MapCameraInputController: the screen ray misses the map plane";
constexpr float kScrollForce = -20.0f;
constexpr float kOvershootShare = 0.1f;
constexpr float kSpringRate = 10.0f;

// A value the frame can use: input of any shape (a screen of size 0, huge jumps) never leaves a
// NaN or an infinity in the rig.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(float v) { return std::isfinite(v); }

float ScrollAxis() { return Input::GetAxis(String(kScrollAxis)); }
}

// [SECTION] The map camera

Ref<MapCameraInputController> MapCameraInputController::Create(Ref<ReravUveruv::Camera> camera, Ref<ReravUveruv::Transform> rig,
                                                               ReravUveruv::Plane surface, float minZoom, float maxZoom)
{
    const Ref<MapCameraInputController> made = ScriptRuntime::New<MapCameraInputController>();
    made->camera = std::move(camera);
    made->rig = std::move(rig);
    made->surface = surface;
    made->minZoom = minZoom;
    made->maxZoom = maxZoom;
    made->zoom = minZoom;
    if (made->camera)
        made->cameraOffset = made->camera->get_transform()->get_localPosition();
    return made;
}

bool MapCameraInputController::ProcessInput()
{
    const float now = Clock::get_time();
    const float frame = Clock::get_smoothDeltaTime();
    const int32_t touches = Input::touchCount();
    bool held = false;
    if (touches == 1 || touches == 2)
    {
        ClearVelocities();
        if (touches == 2)
        {
            const Vector2 a = Input::GetTouch(0).position();
            const Vector2 b = Input::GetTouch(1).position();
            if (lastTouchCount == 2)
            {
                PinchZoom(a, b, lastTouch0, lastTouch1);
                if (isTouching)
                    DollyAndTruck();
            }
            lastGestureTime = now;
            lastTouch0 = a;
            lastTouch1 = b;
        }
        else if (now - lastGestureTime > pinchReleaseGuard && isTouching)
            DollyAndTruck();
        lastTouchCount = touches;
        held = true;
    }
    else if (touches == 0)
    {
        const float scroll = ScrollAxis();
        if (Input::GetMouseButton(0))
        {
            ClearVelocities();
            if (isTouching)
                DollyAndTruck();
            lastTouchCount = 1;
            held = true;
        }
        else if (scroll == 0.0f)
        {
            if (lastTouchCount != 0 && frame > 0.0f)
            {
                if (now - lastGestureTime <= pinchReleaseGuard)
                    zoomVelocity = lastZoomDelta * zoomGlideFactor / frame;
                else if (lastTouchCount == 1)
                    velocity = lastDragDelta * dragGlideFactor / frame;
            }
            lastTouchCount = 0;
        }
        else
        {
            ClearVelocities();
            Zoom(-scroll * scrollZoomFactor);
            lastTouchCount = 2;
            lastGestureTime = now;
            held = true;
        }
        if (scroll == 0.0f)
            lastGestureTime = 0.0f;
    }
    else
    {
        // Three fingers or more: held, nothing moves.
        ClearVelocities();
        lastTouchCount = touches;
        held = true;
    }
    if (!Finite(velocity))
        velocity = Vector3::zero();
    if (!Finite(zoomVelocity))
        zoomVelocity = 0.0f;
    lastScreenPoint = CalculateCurrentScreenPoint();
    isTouching = held;
    return held;
}

void MapCameraInputController::Update()
{
    if (!isTouching)
        UpdateVelocities();
}

void MapCameraInputController::ApplyZoom()
{
    if (camera)
        camera->get_transform()->set_localPosition(cameraOffset * zoom);
}

void MapCameraInputController::SetZoom(float value)
{
    if (!Finite(value))
        return;
    zoom = std::clamp(value, minZoom, maxZoom);
    ApplyZoom();
}

void MapCameraInputController::SetPosition(Vector3 point)
{
    if (rig)
        rig->set_position(point);
    lastScreenPoint = CalculateCurrentScreenPoint();
}

void MapCameraInputController::ClearVelocities()
{
    zoomVelocity = 0.0f;
    velocity = Vector3::zero();
}

Vector3 MapCameraInputController::ScreenToSurface(Vector2 screenPoint) const
{
    if (!camera)
        return Vector3::zero();
    const ReravUveruv::Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    float distance = 0.0f;
    if (!surface.Raycast(ray, distance))
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(kRayMissedPlane).Get()));
    return ray.GetPoint(distance);
}

Vector2 MapCameraInputController::CalculateCurrentScreenPoint() const
{
    const int32_t touches = Input::touchCount();
    if (touches <= 0)
    {
        const Vector3 mouse = Input::mousePosition();
        return Vector2(mouse.x, mouse.y);
    }
    Vector2 sum;
    for (int32_t i = 0; i < touches; ++i)
        sum = sum + Input::GetTouch(i).position();
    return sum / float(touches);
}

void MapCameraInputController::DollyAndTruck()
{
    const Vector3 before = ScreenToSurface(lastScreenPoint);
    const Vector3 after = ScreenToSurface(CalculateCurrentScreenPoint());
    const Vector3 delta = before - after;
    if (!Finite(delta) || !rig)
        return;
    lastDragDelta = delta;
    rig->set_position(rig->get_position() + delta);
}

void MapCameraInputController::PinchZoom(Vector2 a, Vector2 b, Vector2 previousA, Vector2 previousB)
{
    const auto flat = [this](Vector2 point) {
        const Vector3 on = ScreenToSurface(point);
        return Vector2(on.x, on.y);
    };
    const float now = Vector2::Distance(flat(a), flat(b));
    const float before = Vector2::Distance(flat(previousA), flat(previousB));
    const float delta = -pinchZoomFactor * (now - before);
    if (Finite(delta))
        Zoom(delta);
}

void MapCameraInputController::Zoom(float delta)
{
    const Vector2 centre(float(ReravUveruv::Screen::get_width() / 2), float(ReravUveruv::Screen::get_height() / 2));
    const Vector2 focus = CalculateCurrentScreenPoint();
    const Vector3 focusBefore = ScreenToSurface(focus);
    const Vector3 centreBefore = ScreenToSurface(centre);
    if (Finite(delta))
        zoom = std::clamp(zoom + delta, minZoom, maxZoom);
    ApplyZoom();
    const Vector3 focusAfter = ScreenToSurface(focus);
    const Vector3 centreAfter = ScreenToSurface(centre);
    const Vector3 move = (focusBefore - focusAfter) - (centreBefore - centreAfter);
    if (rig && Finite(move))
        rig->set_position(rig->get_position() + move);
    lastZoomDelta = delta;
}

void MapCameraInputController::UpdateVelocities()
{
    const float frame = Clock::get_smoothDeltaTime();
    if (velocity.sqrMagnitude() > dragStopThreshold)
    {
        if (rig)
            rig->set_position(rig->get_position() + velocity * frame);
        velocity = velocity - velocity * (dragDamping * frame);
    }
    if (std::fabs(zoomVelocity) > zoomStopThreshold)
    {
        Zoom(frame * zoomVelocity);
        zoomVelocity -= zoomVelocity * zoomDamping * frame;
    }
}

// [SECTION] The ship camera's zoom

Ref<ZoomCamState> ZoomCamState::Create(Vector3 position, Vector2 zoomRange, float dampening, float touchMultiplier)
{
    const Ref<ZoomCamState> made = ScriptRuntime::New<ZoomCamState>();
    made->m_Position = position;
    made->m_ZoomRange = zoomRange;
    made->m_Dampening = dampening;
    made->m_TouchMultiplier = touchMultiplier;
    return made;
}

void ZoomCamState::DoStandardInput()
{
    if (returning)
    {
        force *= m_Dampening;
        return;
    }
    float amount = 0.0f;
    const bool pinch = Input::touchCount() == 2 && Input::GetTouch(0).phase() == ReravUveruv::TouchPhase::Moved &&
                       Input::GetTouch(1).phase() == ReravUveruv::TouchPhase::Moved;
    if (pinch)
    {
        const ReravUveruv::Touch a = Input::GetTouch(0);
        const ReravUveruv::Touch b = Input::GetTouch(1);
        const float now = Vector2::Distance(a.position(), b.position());
        const float before = Vector2::Distance(a.position() - a.deltaPosition(), b.position() - b.deltaPosition());
        amount = -m_TouchMultiplier * (now - before);
    }
    else
        amount = ScrollAxis() * kScrollForce;
    if (Finite(amount))
        ApplyForce(amount * Clock::get_smoothDeltaTime());
}

void ZoomCamState::ApplyForce(float amount)
{
    if (Finite(amount))
        force += amount;
    const float low = m_ZoomRange.x, high = m_ZoomRange.y;
    const float margin = (high - low) * kOvershootShare;
    m_Zoom = std::clamp(m_Zoom + force, low - margin, high + margin);
    const float frame = Clock::get_smoothDeltaTime();
    bool outside = false;
    if (m_Zoom > high)
    {
        m_Zoom += kSpringRate * frame * (high - m_Zoom);
        outside = true;
    }
    else if (m_Zoom < low)
    {
        m_Zoom -= kSpringRate * frame * (m_Zoom - low);
        outside = true;
    }
    force *= m_Dampening;
    if (outside)
        force *= m_Dampening;
    if (!Finite(force))
        force = 0.0f;
}

void ZoomCamState::ComputePosition(const Ref<ReravUveruv::Transform>& transform, float scale) const
{
    if (!transform)
        return;
    transform->set_localPosition(m_Position * (m_Zoom * scale));
    if (const Ref<ReravUveruv::Transform> parent = transform->get_parent())
        transform->LookAt(parent->get_position());
}

void ZoomCamState::Return(float zoom, float duration, int32_t ease)
{
    if (zoom == m_Zoom)
        return;
    returning = true;
    if (m_Return)
        m_Return->Kill();
    // Weak: the state owns the tween.
    const ScriptRuntime::WeakRef<ZoomCamState> weak(this);
    m_Return = Tween::Tweens::To(
        [weak, zoom] {
            const Ref<ZoomCamState> self = weak.Lock();
            return self ? self->m_Zoom : zoom;
        },
        [weak](float value) {
            if (const Ref<ZoomCamState> self = weak.Lock())
                self->m_Zoom = value;
        },
        zoom, duration);
    m_Return->SetEase(ease).OnComplete([weak] {
        if (const Ref<ZoomCamState> self = weak.Lock())
            self->returning = false;
    });
}

// [SECTION] The map camera's owner

void SectorMapCamera::Awake()
{
    SingletonViroZizuvadez::Awake();
    m_Cam = GetComponent<ReravUveruv::Camera>();
}

void RegisterMapCameraClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MapCameraInputController>("", "MapCameraInputController")
        .Field("zoom", &MapCameraInputController::zoom)
        .Field("lastZoomDelta", &MapCameraInputController::lastZoomDelta);
    image.Class<ZoomCamState>("", "ZoomCamState").Field("force", &ZoomCamState::force).Field("returning", &ZoomCamState::returning);
    ScriptRuntime::ClassBuilder<SectorMapCamera> camera = image.Class<SectorMapCamera>("", "SectorMapCamera");
    SingletonMessages(camera);
}
}
