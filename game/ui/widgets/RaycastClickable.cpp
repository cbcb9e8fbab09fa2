#include "game/ui/widgets/RaycastClickable.h"

#include "game/core/startup/GameInit.h"
#include "game/platform/PlatformServices.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"

#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>

namespace Game
{
using ReravUveruv::Input;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
constexpr int32_t kSimulatedTouchPointer = -4;

template <class T>
bool Alive(const Ref<T>& object)
{
    return object && !object->IsScriptNull();
}

float Distance(const Vector3& a, const Vector3& b)
{
    const double x = double(a.x) - b.x, y = double(a.y) - b.y, z = double(a.z) - b.z;
    return float(std::sqrt(x * x + y * y + z * z));
}

bool ImmediateModeBusy() { return ReravUveruv::GUI::get_changed() || ReravUveruv::GUIUtility::get_hotControl() != 0; }
}

RaycastClickable::State& RaycastClickable::Detection()
{
    static State* s_State = [] {
        ScriptRuntime::RegisterResetHook("RaycastClickable.detection", [] { Detection() = State(); });
        return new State();
    }();
    return *s_State;
}

bool RaycastClickable::IsPointerOverUI()
{
    const Ref<ReravUveruv::EventSystems::EventSystem> system = ReravUveruv::EventSystems::EventSystem::get_current();
    if (!Alive(system))
        return false;
    if (system->IsPointerOverGameObject(-1) || system->IsPointerOverGameObject(kSimulatedTouchPointer))
        return true;
    const int32_t touches = Input::touchCount();
    for (int32_t i = 0; i < touches; ++i)
        if (system->IsPointerOverGameObject(Input::GetTouch(i).fingerId()))
            return true;
    return false;
}

bool RaycastClickable::ShortAndStill(float now)
{
    const State& state = Detection();
    return now - state.tapBeginTime < kTapSeconds &&
           Distance(state.tapBeginPosition, state.pointerPosition) / ScreenUtl::get_DPI() < kTapInches;
}

bool RaycastClickable::DetectTap()
{
    if (Input::touchCount() != 1)
        return false;
    State& state = Detection();
    const ReravUveruv::Touch touch = Input::GetTouch(0);
    state.pointerPosition = Vector3(touch.position().x, touch.position().y, 0.0f);
    const float now = ReravUveruv::Time::get_time();
    switch (touch.phase())
    {
    case ReravUveruv::TouchPhase::Began:
        state.tapBeginPosition = state.pointerPosition;
        state.tapBeginTime = now;
        return false;
    case ReravUveruv::TouchPhase::Ended:
        return ShortAndStill(now);
    default:
        return false;
    }
}

Ref<RaycastClickable> RaycastClickable::Detect(String filter)
{
    if (ImmediateModeBusy())
        return nullptr;
    State& state = Detection();
    if (!Alive(state.raycastCamera))
        state.raycastCamera = ReravUveruv::Camera::get_main();
    if (!Alive(state.raycastCamera))
        return nullptr;
    const bool wasOverUI = state.wasOverUI;
    state.wasOverUI = IsPointerOverUI();
    if (state.wasOverUI)
        return nullptr; // before the tracking: a press that begins over UI is not recorded

    if (DetectTap() && !wasOverUI)
        return PickAt(state.pointerPosition, filter); // the mouse state stays as it was

    const bool held = Input::GetMouseButton(0);
    if (held)
    {
        state.pointerPosition = Input::mousePosition();
        if (!state.wasMouseDown)
        {
            state.tapBeginPosition = state.pointerPosition;
            state.tapBeginTime = ReravUveruv::Time::get_time();
        }
    }
    const bool wasDown = state.wasMouseDown;
    state.wasMouseDown = held;
    if (wasOverUI || held || !wasDown)
        return nullptr;
    if (!Alive(state.raycastCamera) || !ShortAndStill(ReravUveruv::Time::get_time()))
        return nullptr;
    return PickAt(Input::mousePosition(), filter);
}

Ref<RaycastClickable> RaycastClickable::PickAt(Vector3 screenPoint, const String& filter)
{
    const Ref<ReravUveruv::Camera> camera = Detection().raycastCamera;
    if (!Alive(camera))
        return nullptr;
    const ReravUveruv::Ray ray = camera->ScreenPointToRay(screenPoint);
    // In the order the query gives, not by distance.
    const Ref<ScriptRuntime::Array<ReravUveruv::RaycastHit>> hits =
        ReravUveruv::Physics::RaycastAll(ray, kRayLength, kDefaultRaycastLayers);
    for (const ReravUveruv::RaycastHit& hit : *hits)
    {
        const Ref<ReravUveruv::Collider> collider = hit.get_collider();
        if (!Alive(collider))
            continue;
        const Ref<RaycastClickable> clickable = collider->get_gameObject()->GetComponent<RaycastClickable>();
        if (!Alive(clickable))
            continue;
        if (filter.IsEmpty() || clickable->filterName == filter)
            return clickable;
    }
    return nullptr;
}

void RaycastClickableMgr::LateUpdate()
{
    const Ref<RaycastClickable> clicked = RaycastClickable::Detect();
    if (clicked && ReravUveruv::GUIUtility::get_hotControl() == 0 && OnClicked)
        OnClicked(clicked);
}

void ColliderHider::Start()
{
    if (!GameInit::get_isFullGame())
        return;
    if (const Ref<RaycastClickable> clickable = get_gameObject()->GetComponent<RaycastClickable>())
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(clickable.Get()));
}

void RegisterClickableClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RaycastClickable>("", "RaycastClickable").Field("filterName", &RaycastClickable::filterName);
    ScriptRuntime::ClassBuilder<RaycastClickableMgr> manager = image.Class<RaycastClickableMgr>("", "RaycastClickableMgr");
    SingletonMessages(manager);
    manager.Method<&RaycastClickableMgr::LateUpdate>("LateUpdate");
    image.Class<ColliderHider>("", "ColliderHider").Method<&ColliderHider::Start>("Start");
}
}
