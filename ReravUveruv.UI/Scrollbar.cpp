#include "ReravUveruv.UI/Scrollbar.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/SetPropertyUtility.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace ReravUveruv::UI
{
namespace
{
using EventSystems::AxisEventData;
using EventSystems::MoveDirection;
using EventSystems::PointerEventData;

void SetScrollbarAxis(Vector2& v, int32_t axis, float value)
{
    if (axis == 0)
        v.x = value;
    else
        v.y = value;
}
} // namespace

Scrollbar::Scrollbar() : m_OnValueChanged(ScriptRuntime::New<ScrollEvent>()) {}

void Scrollbar::set_handleRect(Ref<RectTransform> value)
{
    if (!SetPropertyUtility::SetClass(m_HandleRect, std::move(value)))
        return;
    UpdateCachedReferences();
    UpdateVisuals();
}

void Scrollbar::set_direction(Direction value)
{
    if (!SetPropertyUtility::SetStruct(m_Direction, value))
        return;
    UpdateVisuals();
}

float Scrollbar::get_value()
{
    if (m_NumberOfSteps > 1)
    {
        const float steps = float(m_NumberOfSteps - 1);
        return Mathf::Round(m_Value * steps) / steps;
    }
    return m_Value;
}

void Scrollbar::set_size(float value)
{
    if (!SetPropertyUtility::SetStruct(m_Size, Mathf::Clamp01(value)))
        return;
    UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (!SetPropertyUtility::SetStruct(m_NumberOfSteps, value))
        return;
    Set(m_Value, true);
    UpdateVisuals();
}

void Scrollbar::Set(float input, bool sendCallback)
{
    const float before = m_Value;
    m_Value = Mathf::Clamp01(input);
    // The raw value before against the stepped value now: with steps, the same input twice can
    // notify twice.
    const float stepped = get_value();
    if (before == stepped)
        return;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Invoke(stepped);
}

void Scrollbar::SetDirection(Direction direction, bool includeRectLayouts)
{
    const Axis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    Ref<RectTransform> own = As<RectTransform>(get_transform().Get());
    if (get_axis() != oldAxis)
        RectTransformUtility::FlipLayoutAxes(own, true, true);
    if (get_reverseValue() != oldReverse)
        RectTransformUtility::FlipLayoutOnAxis(own, int32_t(get_axis()), true, true);
}

void Scrollbar::UpdateCachedReferences()
{
    m_ContainerRect = nullptr;
    if (!m_HandleRect)
        return;
    Ref<Transform> parent = m_HandleRect->get_parent();
    if (parent)
        m_ContainerRect = parent->GetComponent<RectTransform>();
}

void Scrollbar::UpdateVisuals()
{
    m_Tracker.Clear();
    if (!m_ContainerRect)
        return;
    m_Tracker.Add(Ref<Object>(this), m_HandleRect, DrivenTransformProperties(kHandleDrivenProperties));
    Vector2 anchorMin = Vector2::zero();
    Vector2 anchorMax = Vector2::one();
    const float movement = get_value() * (1 - m_Size);
    const int32_t axis = int32_t(get_axis());
    if (get_reverseValue())
    {
        SetScrollbarAxis(anchorMin, axis, 1 - movement - m_Size);
        SetScrollbarAxis(anchorMax, axis, 1 - movement);
    }
    else
    {
        SetScrollbarAxis(anchorMin, axis, movement);
        SetScrollbarAxis(anchorMax, axis, movement + m_Size);
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

// [SECTION] Pointer

bool Scrollbar::MayDrag(PointerEventData* eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerEventData::InputButton::Left;
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData* eventData) { eventData->useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData* eventData)
{
    m_PointerDownAndNotDragging = false;
    if (!MayDrag(eventData) || !m_ContainerRect)
        return;
    m_DragOffset = Vector2::zero();
    Vector2 localMousePos;
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position, eventData->get_enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                 eventData->get_pressEventCamera(), localMousePos))
        m_DragOffset = localMousePos - m_HandleRect->get_rect().center();
}

void Scrollbar::OnDrag(PointerEventData* eventData)
{
    if (!MayDrag(eventData) || !m_ContainerRect)
        return;
    UpdateDrag(eventData);
}

void Scrollbar::UpdateDrag(PointerEventData* eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left || !m_ContainerRect)
        return;
    Vector2 localCursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_ContainerRect, eventData->position,
                                                                  eventData->get_pressEventCamera(), localCursor))
        return;
    const Rect container = m_ContainerRect->get_rect();
    const Vector2 handleCenterRelativeToContainerCorner = localCursor - m_DragOffset - container.position();
    const Vector2 handleCorner =
        handleCenterRelativeToContainerCorner - (m_HandleRect->get_rect().size() - m_HandleRect->get_sizeDelta()) * 0.5f;
    const float parentSize = get_axis() == Axis::Horizontal ? container.width() : container.height();
    const float remainingSize = parentSize * (1 - m_Size);
    // A handle as large as its container has nowhere to go.
    if (remainingSize <= 0)
        return;
    switch (m_Direction)
    {
    case Direction::LeftToRight:
        Set(handleCorner.x / remainingSize);
        break;
    case Direction::RightToLeft:
        Set(1.0f - handleCorner.x / remainingSize);
        break;
    case Direction::BottomToTop:
        Set(handleCorner.y / remainingSize);
        break;
    case Direction::TopToBottom:
        Set(1.0f - handleCorner.y / remainingSize);
        break;
    }
}

void Scrollbar::OnPointerDown(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    m_PointerDownAndNotDragging = true;
    m_ClickRepeatRoutine = StartCoroutine(ClickRepeat(Ref<PointerEventData>(eventData)));
}

KORVO_COROUTINE IEnumeratorRef Scrollbar::ClickRepeat(Ref<PointerEventData> eventData)
{
    while (m_PointerDownAndNotDragging)
    {
        Vector2 localMousePos;
        if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position, eventData->get_enterEventCamera()) &&
            RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                     eventData->get_pressEventCamera(), localMousePos))
        {
            const float axisCoordinate = get_axis() == Axis::Horizontal ? localMousePos.x : localMousePos.y;
            if (axisCoordinate < 0)
                Set(get_value() - m_Size);
            else
                Set(get_value() + m_Size);
        }
        co_yield ScriptRuntime::New<WaitForEndOfFrame>();
    }
    m_ClickRepeatRoutine = nullptr;
}

void Scrollbar::OnPointerUp(PointerEventData* eventData)
{
    Selectable::OnPointerUp(eventData);
    m_PointerDownAndNotDragging = false;
}

// [SECTION] Keys

void Scrollbar::OnMove(AxisEventData* eventData)
{
    if (!IsActive() || !IsInteractable())
    {
        Selectable::OnMove(eventData);
        return;
    }
    const bool reverse = get_reverseValue();
    switch (eventData->get_moveDir())
    {
    case MoveDirection::Left:
        if (get_axis() == Axis::Horizontal && !FindSelectableOnLeft())
            Set(reverse ? get_value() + get_stepSize() : get_value() - get_stepSize());
        else
            Selectable::OnMove(eventData);
        break;
    case MoveDirection::Right:
        if (get_axis() == Axis::Horizontal && !FindSelectableOnRight())
            Set(reverse ? get_value() - get_stepSize() : get_value() + get_stepSize());
        else
            Selectable::OnMove(eventData);
        break;
    case MoveDirection::Up:
        if (get_axis() == Axis::Vertical && !FindSelectableOnUp())
            Set(reverse ? get_value() - get_stepSize() : get_value() + get_stepSize());
        else
            Selectable::OnMove(eventData);
        break;
    case MoveDirection::Down:
        if (get_axis() == Axis::Vertical && !FindSelectableOnDown())
            Set(reverse ? get_value() + get_stepSize() : get_value() - get_stepSize());
        else
            Selectable::OnMove(eventData);
        break;
    default:
        break;
    }
}

Ref<Selectable> Scrollbar::FindSelectableOnLeft()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Horizontal)
        return nullptr;
    return Selectable::FindSelectableOnLeft();
}

Ref<Selectable> Scrollbar::FindSelectableOnRight()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Horizontal)
        return nullptr;
    return Selectable::FindSelectableOnRight();
}

Ref<Selectable> Scrollbar::FindSelectableOnUp()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Vertical)
        return nullptr;
    return Selectable::FindSelectableOnUp();
}

Ref<Selectable> Scrollbar::FindSelectableOnDown()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Vertical)
        return nullptr;
    return Selectable::FindSelectableOnDown();
}

// [SECTION] Lifecycle

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    Set(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    UIBehaviour::OnRectTransformDimensionsChange();
    if (IsActive())
        UpdateVisuals();
}

void RegisterScrollbarClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    auto scrollbar = image.Class<Scrollbar>(ui, "Scrollbar");
    image.Enum<Scrollbar::Direction>(ui, "Direction").DeclaringType<Scrollbar>();
    image.Enum<Scrollbar::Axis>(ui, "Axis").DeclaringType<Scrollbar>();
    image.Class<ScrollEvent>(ui, "ScrollEvent").DeclaringType<Scrollbar>().Serializable();
    scrollbar
        .Implements<EventSystems::IBeginDragHandler>()
        .Implements<EventSystems::IDragHandler>()
        .Implements<EventSystems::IInitializePotentialDragHandler>()
        .Implements<ICanvasElement>()
        .Attribute<RequireComponent>(
            []() -> ScriptingObject* { return RequireComponent::Create(ClassOf<RectTransform>(), nullptr, nullptr).Get(); })
        .Field("m_HandleRect", &Scrollbar::m_HandleRect, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Direction", &Scrollbar::m_Direction, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Value", &Scrollbar::m_Value, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Size", &Scrollbar::m_Size, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_NumberOfSteps", &Scrollbar::m_NumberOfSteps, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_OnValueChanged", &Scrollbar::m_OnValueChanged, kPrivate)
        .FieldAttribute<SerializeField>();
}
} // namespace ReravUveruv::UI
