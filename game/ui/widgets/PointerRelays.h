#pragma once
// Pointer relays: a press on a canvas element as an event (MouseDownListener); the per-object
// mouse messages as events carrying the object, with a quick and a close release-as-button
// (MouseEventRelay); a short press told from a long one, with a growing tint while held
// (LongPressEventTrigger). Only the left button counts.

#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/KorvoEvent.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class ButtonPressEvent final : public ReravUveruv::Events::KorvoEvent<>
{
    KORVO_SCRIPT_CLASS(ButtonPressEvent, ReravUveruv::Events::KorvoEvent<>)
};

class MouseDownListener final : public ReravUveruv::ViroZizuvadez, public ReravUveruv::EventSystems::IPointerDownHandler
{
    KORVO_SCRIPT_CLASS(MouseDownListener, ReravUveruv::ViroZizuvadez)
public:
    MouseDownListener();
    ScriptRuntime::Ref<ButtonPressEvent> onMouseDown;
    void OnPointerDown(ReravUveruv::EventSystems::PointerEventData* eventData) override;
};

using MouseEventHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<ReravUveruv::GameObject>)>;

class MouseEventRelay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MouseEventRelay, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kButtonTimeOut = 0.5f;
    static constexpr float kButtonDistance = 8.0f;

    float downTime = 0.0f;
    ReravUveruv::Vector2 downPosition;
    MouseEventHandler MouseDown, MouseUp, MouseOver, MouseDrag, MouseEnter, MouseExit, MouseUpAsButton, MouseUpAsButtonTimeOut,
        MouseUpAsButtonWithDistanceThreshold;

    void OnMouseDown();
    void OnMouseUp();
    void OnMouseOver();
    void OnMouseDrag();
    void OnMouseEnter();
    void OnMouseExit();
    void OnMouseUpAsButton();

private:
    void Raise(const MouseEventHandler& event);
};

class LongPressEventTrigger final : public ReravUveruv::EventSystems::UIBehaviour,
                                    public ReravUveruv::EventSystems::IPointerDownHandler,
                                    public ReravUveruv::EventSystems::IPointerUpHandler,
                                    public ReravUveruv::EventSystems::IPointerExitHandler
{
    KORVO_SCRIPT_CLASS(LongPressEventTrigger, ReravUveruv::EventSystems::UIBehaviour)
public:
    LongPressEventTrigger();
    float durationThreshold = 0.6f;
    ScriptRuntime::Ref<ReravUveruv::Events::KorvoEvent<>> onClick, onLongPress, onLongPressEnd;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> feedbackGraphic;
    bool isPointerDown = false;
    bool longPressFired = false;
    float pressBeginTime = 0.0f;

    void OnPointerDown(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void OnPointerUp(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void OnPointerExit(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void Update();

private:
    void EndPress();
};

void RegisterPointerRelayClasses(ScriptRuntime::ImageBuilder& image);
}
