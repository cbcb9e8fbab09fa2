#include "game/ui/widgets/PointerRelays.h"

#include "game/util/Liveness.h"
#include "game/util/SafeEvent.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"

#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::EventSystems::PointerEventData;
using ScriptRuntime::Ref;

namespace
{
bool IsLeft(const PointerEventData* eventData)
{
    return eventData != nullptr && eventData->button == PointerEventData::InputButton::Left;
}
const Color kTintClear(1, 1, 1, 0), kTintFull(1, 1, 1, 1);
}

// [SECTION] MouseDownListener

MouseDownListener::MouseDownListener() : onMouseDown(ScriptRuntime::New<ButtonPressEvent>()) {}

void MouseDownListener::OnPointerDown(PointerEventData*)
{
    if (onMouseDown)
        onMouseDown->Invoke();
}

// [SECTION] MouseEventRelay

void MouseEventRelay::Raise(const MouseEventHandler& event) { RaiseEvent(event, get_gameObject()); }

void MouseEventRelay::OnMouseDown()
{
    downTime = ReravUveruv::Time::get_time();
    const ReravUveruv::Vector3 mouse = ReravUveruv::Input::mousePosition();
    downPosition = ReravUveruv::Vector2(mouse.x, mouse.y);
    Raise(MouseDown);
}

void MouseEventRelay::OnMouseUp()
{
    downTime = 0;
    Raise(MouseUp);
}

void MouseEventRelay::OnMouseOver() { Raise(MouseOver); }
void MouseEventRelay::OnMouseDrag() { Raise(MouseDrag); }
void MouseEventRelay::OnMouseEnter() { Raise(MouseEnter); }
void MouseEventRelay::OnMouseExit() { Raise(MouseExit); }

void MouseEventRelay::OnMouseUpAsButton()
{
    Raise(MouseUpAsButton);
    if (MouseUpAsButtonTimeOut && ReravUveruv::Time::get_time() - downTime < kButtonTimeOut)
        Raise(MouseUpAsButtonTimeOut);
    if (MouseUpAsButtonWithDistanceThreshold &&
        ReravUveruv::Vector3::Distance(ReravUveruv::Input::mousePosition(), ReravUveruv::Vector3(downPosition.x, downPosition.y, 0)) <
            kButtonDistance)
        Raise(MouseUpAsButtonWithDistanceThreshold);
    downTime = 0;
}

// [SECTION] LongPressEventTrigger

LongPressEventTrigger::LongPressEventTrigger()
    : onClick(ScriptRuntime::New<ReravUveruv::Events::KorvoEvent<>>()),
      onLongPress(ScriptRuntime::New<ReravUveruv::Events::KorvoEvent<>>()),
      onLongPressEnd(ScriptRuntime::New<ReravUveruv::Events::KorvoEvent<>>())
{
}

void LongPressEventTrigger::OnPointerDown(PointerEventData* eventData)
{
    if (!IsLeft(eventData))
        return;
    pressBeginTime = ReravUveruv::Time::get_time();
    isPointerDown = true;
    longPressFired = false;
}

void LongPressEventTrigger::Update()
{
    if (!isPointerDown || longPressFired)
        return;
    const float held = ReravUveruv::Time::get_time() - pressBeginTime;
    if (IsLive(feedbackGraphic))
        feedbackGraphic->set_color(Color::Lerp(kTintClear, kTintFull, std::clamp(held, 0.0f, 1.0f)));
    if (held > durationThreshold)
    {
        longPressFired = true;
        if (onLongPress)
            onLongPress->Invoke();
    }
}

void LongPressEventTrigger::EndPress()
{
    if (IsLive(feedbackGraphic))
        feedbackGraphic->set_color(kTintClear);
    isPointerDown = longPressFired = false;
}

void LongPressEventTrigger::OnPointerUp(PointerEventData* eventData)
{
    if (!IsLeft(eventData))
        return;
    const bool wasLong = longPressFired, wasDown = isPointerDown;
    // The state ends first: a listener may start a new press or destroy this component.
    const Ref<LongPressEventTrigger> self(this);
    if (wasLong && onLongPressEnd)
        onLongPressEnd->Invoke();
    else if (wasDown && onClick)
        onClick->Invoke();
    if (ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
        EndPress();
}

void LongPressEventTrigger::OnPointerExit(PointerEventData* eventData)
{
    if (!IsLeft(eventData))
        return;
    const Ref<LongPressEventTrigger> self(this);
    if (longPressFired && onLongPressEnd)
        onLongPressEnd->Invoke();
    if (ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
        EndPress();
}

// [SECTION] Registration

void RegisterPointerRelayClasses(ScriptRuntime::ImageBuilder& image)
{
    namespace ES = ReravUveruv::EventSystems;
    image.Class<ButtonPressEvent>("", "ButtonPressEvent");
    image.Class<MouseDownListener>("", "MouseDownListener")
        .Implements<ES::IPointerDownHandler>()
        .Field("onMouseDown", &MouseDownListener::onMouseDown);
    image.Class<MouseEventRelay>("", "MouseEventRelay")
        .Field("downTime", &MouseEventRelay::downTime)
        .Field("downPosition", &MouseEventRelay::downPosition)
        .Method<&MouseEventRelay::OnMouseDown>("OnMouseDown")
        .Method<&MouseEventRelay::OnMouseUp>("OnMouseUp")
        .Method<&MouseEventRelay::OnMouseOver>("OnMouseOver")
        .Method<&MouseEventRelay::OnMouseDrag>("OnMouseDrag")
        .Method<&MouseEventRelay::OnMouseEnter>("OnMouseEnter")
        .Method<&MouseEventRelay::OnMouseExit>("OnMouseExit")
        .Method<&MouseEventRelay::OnMouseUpAsButton>("OnMouseUpAsButton");
    image.Class<LongPressEventTrigger>("", "LongPressEventTrigger")
        .Implements<ES::IPointerDownHandler>()
        .Implements<ES::IPointerUpHandler>()
        .Implements<ES::IPointerExitHandler>()
        .Field("durationThreshold", &LongPressEventTrigger::durationThreshold)
        .Field("onClick", &LongPressEventTrigger::onClick)
        .Field("onLongPress", &LongPressEventTrigger::onLongPress)
        .Field("onLongPressEnd", &LongPressEventTrigger::onLongPressEnd)
        .Field("feedbackGraphic", &LongPressEventTrigger::feedbackGraphic)
        .Field("isPointerDown", &LongPressEventTrigger::isPointerDown)
        .Field("longPressFired", &LongPressEventTrigger::longPressFired)
        .Field("pressBeginTime", &LongPressEventTrigger::pressBeginTime)
        .Method<&LongPressEventTrigger::Update>("Update");
}
}
