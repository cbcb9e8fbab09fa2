#include "ReravUveruv.UI/EventSystem/InputModules.h"

#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"
#include "ReravUveruv.UI/EventSystem/Raycasters.h"

#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Time.h"

#include <string>

namespace ReravUveruv::EventSystems
{
namespace
{
using FramePressState = PointerEventData::FramePressState;
using InputButton = PointerEventData::InputButton;

bool SameObject(const Ref<GameObject>& a, const Ref<GameObject>& b)
{
    const bool aNull = IsNullObject(a.Get());
    const bool bNull = IsNullObject(b.Get());
    return aNull || bNull ? aNull == bNull : a.Get() == b.Get();
}
Vector2 MousePosition2D() { return Vector2(Input::mousePosition()); }
} // namespace

// [SECTION] Mouse state

bool MouseButtonEventData::PressedThisFrame() const
{
    return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
}

bool MouseButtonEventData::ReleasedThisFrame() const
{
    return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
}

bool MouseState::AnyPressesThisFrame() const
{
    for (const Ref<ButtonState>& state : m_TrackedButtons)
        if (state->eventData->PressedThisFrame())
            return true;
    return false;
}

bool MouseState::AnyReleasesThisFrame() const
{
    for (const Ref<ButtonState>& state : m_TrackedButtons)
        if (state->eventData->ReleasedThisFrame())
            return true;
    return false;
}

Ref<ButtonState> MouseState::GetButtonState(InputButton button)
{
    for (const Ref<ButtonState>& state : m_TrackedButtons)
        if (state->button == button)
            return state;
    Ref<ButtonState> created = ScriptRuntime::New<ButtonState>();
    created->button = button;
    created->eventData = ScriptRuntime::New<MouseButtonEventData>();
    m_TrackedButtons.push_back(created);
    return created;
}

void MouseState::SetButtonState(InputButton button, FramePressState stateForMouseButton, Ref<PointerEventData> data)
{
    Ref<ButtonState> state = GetButtonState(button);
    state->eventData->buttonState = stateForMouseButton;
    state->eventData->buttonData = std::move(data);
}

// [SECTION] PointerInputModule

bool PointerInputModule::GetPointerData(int32_t id, Ref<PointerEventData>& data, bool create)
{
    auto found = m_PointerData.find(id);
    if (found != m_PointerData.end())
    {
        data = found->second;
        return false;
    }
    if (!create)
    {
        data = nullptr;
        return false;
    }
    data = PointerEventData::Create(m_EventSystem);
    data->pointerId = id;
    m_PointerData.emplace(id, data);
    return true;
}

void PointerInputModule::RemovePointerData(const PointerEventData* data) { m_PointerData.erase(data->pointerId); }

Ref<PointerEventData> PointerInputModule::GetLastPointerEventData(int32_t id)
{
    Ref<PointerEventData> data;
    GetPointerData(id, data, false);
    return data;
}

Ref<PointerEventData> PointerInputModule::GetTouchPointerEventData(const Touch& input, bool& pressed, bool& released)
{
    Ref<PointerEventData> pointerData;
    const bool created = GetPointerData(input.fingerId(), pointerData, true);
    pointerData->Reset();
    pressed = created || input.phase() == TouchPhase::Began;
    released = input.phase() == TouchPhase::Canceled || input.phase() == TouchPhase::Ended;
    if (created)
        pointerData->position = input.position();
    pointerData->delta = pressed ? Vector2::zero() : input.position() - pointerData->position;
    pointerData->position = input.position();
    pointerData->button = InputButton::Left;
    m_EventSystem->RaycastAll(pointerData.Get(), m_RaycastResultCache);
    pointerData->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache.clear();
    return pointerData;
}

void PointerInputModule::CopyFromTo(const PointerEventData& from, PointerEventData& to)
{
    to.position = from.position;
    to.delta = from.delta;
    to.scrollDelta = from.scrollDelta;
    to.pointerCurrentRaycast = from.pointerCurrentRaycast;
    to.pointerEnter = from.pointerEnter;
}

FramePressState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    const bool pressed = Input::GetMouseButtonDown(buttonId);
    const bool released = Input::GetMouseButtonUp(buttonId);
    if (pressed && released)
        return FramePressState::PressedAndReleased;
    if (pressed)
        return FramePressState::Pressed;
    if (released)
        return FramePressState::Released;
    return FramePressState::NotChanged;
}

MouseState& PointerInputModule::GetMousePointerEventData(int32_t)
{
    Ref<PointerEventData> leftData;
    const bool created = GetPointerData(kMouseLeftId, leftData, true);
    leftData->Reset();
    if (created)
        leftData->position = MousePosition2D();
    const Vector2 pos = MousePosition2D();
    leftData->delta = pos - leftData->position;
    leftData->position = pos;
    leftData->scrollDelta = Input::mouseScrollDelta();
    leftData->button = InputButton::Left;
    m_EventSystem->RaycastAll(leftData.Get(), m_RaycastResultCache);
    leftData->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache.clear();

    Ref<PointerEventData> rightData;
    GetPointerData(kMouseRightId, rightData, true);
    CopyFromTo(*leftData, *rightData);
    rightData->button = InputButton::Right;

    Ref<PointerEventData> middleData;
    GetPointerData(kMouseMiddleId, middleData, true);
    CopyFromTo(*leftData, *middleData);
    middleData->button = InputButton::Middle;

    m_MouseState.SetButtonState(InputButton::Left, StateForMouseButton(0), leftData);
    m_MouseState.SetButtonState(InputButton::Right, StateForMouseButton(1), rightData);
    m_MouseState.SetButtonState(InputButton::Middle, StateForMouseButton(2), middleData);
    return m_MouseState;
}

bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    return (pressPos - currentPos).sqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessMove(PointerEventData* pointerEvent)
{
    HandlePointerExitAndEnter(pointerEvent, pointerEvent->pointerCurrentRaycast.m_GameObject);
}

void PointerInputModule::ProcessDrag(PointerEventData* pointerEvent)
{
    const bool moving = pointerEvent->IsPointerMoving();
    if (moving && !IsNullObject(pointerEvent->pointerDrag.Get()) && !pointerEvent->dragging &&
        ShouldStartDrag(pointerEvent->pressPosition, pointerEvent->position, float(m_EventSystem->get_pixelDragThreshold()),
                        pointerEvent->useDragThreshold))
    {
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_beginDragHandler());
        pointerEvent->dragging = true;
    }
    if (pointerEvent->dragging && moving && !IsNullObject(pointerEvent->pointerDrag.Get()))
    {
        if (!SameObject(pointerEvent->get_pointerPress(), pointerEvent->pointerDrag))
        {
            ExecuteEvents::Execute(pointerEvent->get_pointerPress(), pointerEvent, ExecuteEvents::get_pointerUpHandler());
            pointerEvent->eligibleForClick = false;
            pointerEvent->set_pointerPress(nullptr);
            pointerEvent->rawPointerPress = nullptr;
        }
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_dragHandler());
    }
}

bool PointerInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    Ref<PointerEventData> lastPointer = GetLastPointerEventData(pointerId);
    return lastPointer.Get() != nullptr && !IsNullObject(lastPointer->pointerEnter.Get());
}

void PointerInputModule::ClearSelection()
{
    Ref<BaseEventData> baseEventData = GetBaseEventData();
    // Exit handlers may not touch the table while it is walked: take it first.
    std::map<int32_t, Ref<PointerEventData>> pointers;
    pointers.swap(m_PointerData);
    for (auto& entry : pointers)
        HandlePointerExitAndEnter(entry.second.Get(), nullptr);
    m_PointerData.clear();
    if (!IsNullObject(m_EventSystem.Get()))
        m_EventSystem->SetSelectedGameObject(nullptr, baseEventData.Get());
}

void PointerInputModule::DeselectIfSelectionChanged(const Ref<GameObject>& currentOverGo, BaseEventData* pointerEvent)
{
    Ref<GameObject> selectHandlerGO = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (!SameObject(selectHandlerGO, m_EventSystem->get_currentSelectedGameObject()))
        m_EventSystem->SetSelectedGameObject(nullptr, pointerEvent);
}

String PointerInputModule::ToString()
{
    std::string text = "<b>Pointer Input Module of type: </b>" + GetScriptingClass()->name + "\n";
    for (const auto& entry : m_PointerData)
    {
        if (entry.second.Get() == nullptr)
            continue;
        text += "<B>Pointer:</b> " + std::to_string(entry.first) + "\n" + entry.second->ToString() + "\n";
    }
    return String(text);
}

void PointerInputModule::ProcessPress(PointerEventData* pointerEvent, bool pressed, bool released, bool touch)
{
    Ref<GameObject> currentOverGo = pointerEvent->pointerCurrentRaycast.m_GameObject;
    if (pressed)
    {
        pointerEvent->eligibleForClick = true;
        pointerEvent->delta = Vector2::zero();
        pointerEvent->dragging = false;
        pointerEvent->useDragThreshold = true;
        pointerEvent->pressPosition = pointerEvent->position;
        pointerEvent->pointerPressRaycast = pointerEvent->pointerCurrentRaycast;

        DeselectIfSelectionChanged(currentOverGo, pointerEvent);

        if (touch && pointerEvent->pointerEnter.Get() != currentOverGo.Get())
        {
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
            pointerEvent->pointerEnter = currentOverGo;
        }

        Ref<GameObject> newPressed =
            ExecuteEvents::ExecuteHierarchy(currentOverGo, pointerEvent, ExecuteEvents::get_pointerDownHandler());
        if (IsNullObject(newPressed.Get()))
            newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);

        const float time = Time::get_unscaledTime();
        if (SameObject(newPressed, pointerEvent->get_lastPress()))
        {
            const float diffTime = time - pointerEvent->clickTime;
            pointerEvent->clickCount = diffTime < StandaloneInputModule::kDoubleClickTime ? pointerEvent->clickCount + 1 : 1;
        }
        else
        {
            pointerEvent->clickCount = 1;
        }
        pointerEvent->set_pointerPress(newPressed);
        pointerEvent->rawPointerPress = currentOverGo;
        pointerEvent->clickTime = time;

        pointerEvent->pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
        if (!IsNullObject(pointerEvent->pointerDrag.Get()))
            ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_initializePotentialDrag());
    }

    if (released)
    {
        ExecuteEvents::Execute(pointerEvent->get_pointerPress(), pointerEvent, ExecuteEvents::get_pointerUpHandler());
        Ref<GameObject> pointerUpHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        if (!IsNullObject(pointerEvent->get_pointerPress().Get()) &&
            SameObject(pointerEvent->get_pointerPress(), pointerUpHandler) && pointerEvent->eligibleForClick)
            ExecuteEvents::Execute(pointerEvent->get_pointerPress(), pointerEvent, ExecuteEvents::get_pointerClickHandler());
        else if (!IsNullObject(pointerEvent->pointerDrag.Get()) && pointerEvent->dragging)
            ExecuteEvents::ExecuteHierarchy(currentOverGo, pointerEvent, ExecuteEvents::get_dropHandler());

        pointerEvent->eligibleForClick = false;
        pointerEvent->set_pointerPress(nullptr);
        pointerEvent->rawPointerPress = nullptr;

        if (!IsNullObject(pointerEvent->pointerDrag.Get()) && pointerEvent->dragging)
            ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_endDragHandler());
        pointerEvent->dragging = false;
        pointerEvent->pointerDrag = nullptr;

        if (touch)
        {
            ExecuteEvents::ExecuteHierarchy(pointerEvent->pointerEnter, pointerEvent, ExecuteEvents::get_pointerExitHandler());
            pointerEvent->pointerEnter = nullptr;
        }
        else if (currentOverGo.Get() != pointerEvent->pointerEnter.Get())
        {
            HandlePointerExitAndEnter(pointerEvent, nullptr);
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        }
    }
}

void PointerInputModule::ProcessTouches()
{
    for (int32_t i = 0; i < Input::touchCount(); ++i)
    {
        const Touch input = Input::GetTouch(i);
        if (input.type() == TouchType::Indirect)
            continue;
        bool pressed = false;
        bool released = false;
        Ref<PointerEventData> pointer = GetTouchPointerEventData(input, pressed, released);
        ProcessPress(pointer.Get(), pressed, released, true);
        if (!released)
        {
            ProcessMove(pointer.Get());
            ProcessDrag(pointer.Get());
        }
        else
        {
            RemovePointerData(pointer.Get());
        }
    }
}

// [SECTION] StandaloneInputModule

void StandaloneInputModule::UpdateModule()
{
    m_PrevMousePosition = m_CurMousePosition;
    m_CurMousePosition = MousePosition2D();
}

bool StandaloneInputModule::IsModuleSupported()
{
    return m_ForceModuleActive || Input::mousePresent() || Input::touchSupported();
}

bool StandaloneInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    return m_ForceModuleActive || Input::GetButtonDown(m_SubmitButton) ||
           Input::GetButtonDown(m_CancelButton) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_HorizontalAxis), 0.0f) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_VerticalAxis), 0.0f) ||
           (m_CurMousePosition - m_PrevMousePosition).sqrMagnitude() > 0.0f || Input::GetMouseButtonDown(0) ||
           Input::touchCount() > 0;
}

void StandaloneInputModule::ActivateModule()
{
    BaseInputModule::ActivateModule();
    m_CurMousePosition = MousePosition2D();
    m_PrevMousePosition = m_CurMousePosition;
    Ref<GameObject> toSelect = m_EventSystem->get_currentSelectedGameObject();
    if (IsNullObject(toSelect.Get()))
        toSelect = m_EventSystem->get_firstSelectedGameObject();
    m_EventSystem->SetSelectedGameObject(toSelect, GetBaseEventData().Get());
}

void StandaloneInputModule::DeactivateModule()
{
    BaseInputModule::DeactivateModule();
    ClearSelection();
}

void StandaloneInputModule::Process()
{
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (m_EventSystem->get_sendNavigationEvents())
    {
        if (!usedEvent)
            usedEvent |= SendMoveEventToSelectedObject();
        if (!usedEvent)
            SendSubmitEventToSelectedObject();
    }
    if (!ProcessTouchEvents())
        ProcessMouseEvent(0);
}

bool StandaloneInputModule::ProcessTouchEvents()
{
    ProcessTouches();
    return Input::touchCount() > 0;
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    Ref<GameObject> selected = m_EventSystem->get_currentSelectedGameObject();
    if (IsNullObject(selected.Get()))
        return false;
    Ref<BaseEventData> data = GetBaseEventData();
    ExecuteEvents::Execute(selected, data.Get(), ExecuteEvents::get_updateSelectedHandler());
    return data->get_used();
}

Vector2 StandaloneInputModule::GetRawMoveVector()
{
    Vector2 move(Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis));
    if (Input::GetButtonDown(m_HorizontalAxis))
    {
        if (move.x < 0)
            move.x = -1.0f;
        if (move.x > 0)
            move.x = 1.0f;
    }
    if (Input::GetButtonDown(m_VerticalAxis))
    {
        if (move.y < 0)
            move.y = -1.0f;
        if (move.y > 0)
            move.y = 1.0f;
    }
    return move;
}

bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    const float time = Time::get_unscaledTime();
    const Vector2 movement = GetRawMoveVector();
    if (Mathf::Approximately(movement.x, 0.0f) && Mathf::Approximately(movement.y, 0.0f))
    {
        m_MoveRepeatCount = 0;
        return false;
    }
    bool allow = Input::GetButtonDown(m_HorizontalAxis) || Input::GetButtonDown(m_VerticalAxis);
    const bool similarDir = Vector2::Dot(movement, m_PrevMove) > 0;
    if (!allow)
    {
        if (similarDir && m_MoveRepeatCount == 1)
            allow = time > m_LastActionTime + m_RepeatDelay;
        else
            allow = time > m_LastActionTime + 1.0f / m_InputActionsPerSecond;
    }
    if (!allow)
        return false;

    Ref<AxisEventData> axisEventData = GetAxisEventData(movement.x, movement.y, 0.6f);
    if (axisEventData->get_moveDir() != MoveDirection::None)
    {
        ExecuteEvents::Execute(m_EventSystem->get_currentSelectedGameObject(), axisEventData.Get(),
                               ExecuteEvents::get_moveHandler());
        if (!similarDir)
            m_MoveRepeatCount = 0;
        ++m_MoveRepeatCount;
        m_LastActionTime = time;
        m_PrevMove = movement;
    }
    else
    {
        m_MoveRepeatCount = 0;
    }
    return axisEventData->get_used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    if (IsNullObject(m_EventSystem->get_currentSelectedGameObject().Get()))
        return false;
    Ref<BaseEventData> data = GetBaseEventData();
    if (Input::GetButtonDown(m_SubmitButton))
        ExecuteEvents::Execute(m_EventSystem->get_currentSelectedGameObject(), data.Get(), ExecuteEvents::get_submitHandler());
    if (Input::GetButtonDown(m_CancelButton))
        ExecuteEvents::Execute(m_EventSystem->get_currentSelectedGameObject(), data.Get(), ExecuteEvents::get_cancelHandler());
    return data->get_used();
}

void StandaloneInputModule::ProcessMouseEvent(int32_t id)
{
    MouseState& mouseData = GetMousePointerEventData(id);
    Ref<MouseButtonEventData> leftButtonData = mouseData.GetButtonState(InputButton::Left)->eventData;

    ProcessMousePress(leftButtonData.Get());
    ProcessMove(leftButtonData->buttonData.Get());
    ProcessDrag(leftButtonData->buttonData.Get());

    for (InputButton other : {InputButton::Right, InputButton::Middle})
    {
        Ref<MouseButtonEventData> buttonData = mouseData.GetButtonState(other)->eventData;
        ProcessMousePress(buttonData.Get());
        ProcessDrag(buttonData->buttonData.Get());
    }

    PointerEventData* left = leftButtonData->buttonData.Get();
    if (!Mathf::Approximately(left->scrollDelta.sqrMagnitude(), 0.0f))
    {
        Ref<GameObject> scrollHandler = ExecuteEvents::GetEventHandler<IScrollHandler>(left->pointerCurrentRaycast.m_GameObject);
        ExecuteEvents::ExecuteHierarchy(scrollHandler, left, ExecuteEvents::get_scrollHandler());
    }
}

void StandaloneInputModule::ProcessMousePress(MouseButtonEventData* data)
{
    ProcessPress(data->buttonData.Get(), data->PressedThisFrame(), data->ReleasedThisFrame(), false);
}

// [SECTION] TouchInputModule

void TouchInputModule::UpdateModule()
{
    m_PrevMousePosition = m_CurMousePosition;
    m_CurMousePosition = MousePosition2D();
}

bool TouchInputModule::IsModuleSupported() { return m_ForceModuleActive || touchSupported; }

bool TouchInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    if (m_ForceModuleActive)
        return true;
    if (UseFakeInput())
        return Input::GetMouseButtonDown(0) || (m_CurMousePosition - m_PrevMousePosition).sqrMagnitude() > 0.0f;
    return Input::touchCount() > 0;
}

void TouchInputModule::DeactivateModule()
{
    BaseInputModule::DeactivateModule();
    ClearSelection();
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouches();
}

void TouchInputModule::FakeTouches()
{
    MouseState& pointerData = GetMousePointerEventData(0);
    Ref<MouseButtonEventData> leftPressData = pointerData.GetButtonState(InputButton::Left)->eventData;
    PointerEventData* fake = leftPressData->buttonData.Get();
    if (leftPressData->PressedThisFrame())
        fake->delta = Vector2::zero();
    ProcessTouchPress(fake, leftPressData->PressedThisFrame(), leftPressData->ReleasedThisFrame());
    if (Input::GetMouseButton(0))
    {
        ProcessMove(fake);
        ProcessDrag(fake);
    }
}

String TouchInputModule::ToString()
{
    std::string text = UseFakeInput() ? "Input: Faked" : "Input: Touch";
    text += "\n";
    if (UseFakeInput())
    {
        Ref<PointerEventData> pointerData = GetLastPointerEventData(kMouseLeftId);
        if (pointerData.Get() != nullptr)
            text += pointerData->ToString();
    }
    else
    {
        for (const auto& entry : m_PointerData)
            if (entry.second.Get() != nullptr)
                text += "Pointer: " + std::to_string(entry.first) + "\n" + entry.second->ToString() + "\n";
    }
    return String(text);
}
} // namespace ReravUveruv::EventSystems
