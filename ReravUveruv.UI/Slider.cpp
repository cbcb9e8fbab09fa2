#include "ReravUveruv.UI/Slider.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/Image.h"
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

float& SliderAxisOf(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
} // namespace

Slider::Slider() : m_OnValueChanged(ScriptRuntime::New<SliderEvent>()) {}

// [SECTION] Properties

void Slider::set_fillRect(Ref<RectTransform> value)
{
    if (!SetPropertyUtility::SetClass(m_FillRect, std::move(value)))
        return;
    UpdateCachedReferences();
    UpdateVisuals();
}

void Slider::set_handleRect(Ref<RectTransform> value)
{
    if (!SetPropertyUtility::SetClass(m_HandleRect, std::move(value)))
        return;
    UpdateCachedReferences();
    UpdateVisuals();
}

void Slider::set_direction(Direction value)
{
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

void Slider::set_minValue(float value)
{
    if (!SetPropertyUtility::SetStruct(m_MinValue, value))
        return;
    Set(m_Value);
    UpdateVisuals();
}

void Slider::set_maxValue(float value)
{
    if (!SetPropertyUtility::SetStruct(m_MaxValue, value))
        return;
    Set(m_Value);
    UpdateVisuals();
}

void Slider::set_wholeNumbers(bool value)
{
    if (!SetPropertyUtility::SetStruct(m_WholeNumbers, value))
        return;
    Set(m_Value);
    UpdateVisuals();
}

float Slider::get_value() { return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value; }

float Slider::get_normalizedValue()
{
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0;
    return Mathf::Clamp01(Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value()));
}

void Slider::set_normalizedValue(float value) { set_value(Mathf::Lerp(m_MinValue, m_MaxValue, Mathf::Clamp01(value))); }

float Slider::ClampValue(float input)
{
    const float clamped = Mathf::Clamp(input, m_MinValue, m_MaxValue);
    return m_WholeNumbers ? Mathf::Round(clamped) : clamped;
}

void Slider::Set(float input, bool sendCallback)
{
    const float value = ClampValue(input);
    if (m_Value == value)
        return;
    m_Value = value;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Invoke(value);
}

void Slider::SetDirection(Direction direction, bool includeRectLayouts)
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

// [SECTION] Visuals

void Slider::UpdateCachedReferences()
{
    if (m_FillRect)
    {
        m_FillTransform = m_FillRect->get_transform();
        m_FillImage = m_FillRect->GetComponent<Image>();
        Ref<Transform> parent = m_FillTransform->get_parent();
        if (parent)
            m_FillContainerRect = parent->GetComponent<RectTransform>();
    }
    else
    {
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (m_HandleRect)
    {
        m_HandleTransform = m_HandleRect->get_transform();
        Ref<Transform> parent = m_HandleTransform->get_parent();
        if (parent)
            m_HandleContainerRect = parent->GetComponent<RectTransform>();
    }
    else
        m_HandleContainerRect = nullptr;
}

void Slider::UpdateVisuals()
{
    m_Tracker.Clear();
    const int32_t axis = int32_t(get_axis());
    if (m_FillContainerRect)
    {
        m_Tracker.Add(Ref<Object>(this), m_FillRect, DrivenTransformProperties(kAnchorsDrivenProperties));
        Vector2 anchorMin = Vector2::zero();
        Vector2 anchorMax = Vector2::one();
        if (m_FillImage && m_FillImage->get_type() == Image::Type::Filled)
            m_FillImage->set_fillAmount(get_normalizedValue());
        else if (get_reverseValue())
            SliderAxisOf(anchorMin, axis) = 1 - get_normalizedValue();
        else
            SliderAxisOf(anchorMax, axis) = get_normalizedValue();
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (m_HandleContainerRect)
    {
        m_Tracker.Add(Ref<Object>(this), m_HandleRect, DrivenTransformProperties(kAnchorsDrivenProperties));
        Vector2 anchorMin = Vector2::zero();
        Vector2 anchorMax = Vector2::one();
        const float v = get_reverseValue() ? 1 - get_normalizedValue() : get_normalizedValue();
        SliderAxisOf(anchorMin, axis) = v;
        SliderAxisOf(anchorMax, axis) = v;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

// [SECTION] Pointer

bool Slider::MayDrag(PointerEventData* eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerEventData::InputButton::Left;
}

void Slider::OnInitializePotentialDrag(PointerEventData* eventData) { eventData->useDragThreshold = false; }

void Slider::OnPointerDown(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    m_DragOffset = Vector2::zero();
    if (m_HandleContainerRect &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position, eventData->get_enterEventCamera()))
    {
        Vector2 localMousePos;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                     eventData->get_pressEventCamera(), localMousePos))
            m_DragOffset = localMousePos;
    }
    else
        UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnDrag(PointerEventData* eventData)
{
    if (MayDrag(eventData))
        UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::UpdateDrag(PointerEventData* eventData, Ref<Camera> camera)
{
    Ref<RectTransform> clickRect = m_HandleContainerRect ? m_HandleContainerRect : m_FillContainerRect;
    if (!clickRect)
        return;
    const int32_t axis = int32_t(get_axis());
    Vector2 size = clickRect->get_rect().size();
    const float length = SliderAxisOf(size, axis);
    if (!(length > 0))
        return;
    Vector2 localCursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData->position, camera, localCursor))
        return;
    localCursor = localCursor - clickRect->get_rect().position();
    Vector2 grabbed = localCursor - m_DragOffset;
    const float fraction = Mathf::Clamp01(SliderAxisOf(grabbed, axis) / length);
    set_normalizedValue(get_reverseValue() ? 1 - fraction : fraction);
}

// [SECTION] Keys

void Slider::OnMove(AxisEventData* eventData)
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

Ref<Selectable> Slider::FindSelectableOnLeft()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Horizontal)
        return nullptr;
    return Selectable::FindSelectableOnLeft();
}

Ref<Selectable> Slider::FindSelectableOnRight()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Horizontal)
        return nullptr;
    return Selectable::FindSelectableOnRight();
}

Ref<Selectable> Slider::FindSelectableOnUp()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Vertical)
        return nullptr;
    return Selectable::FindSelectableOnUp();
}

Ref<Selectable> Slider::FindSelectableOnDown()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Vertical)
        return nullptr;
    return Selectable::FindSelectableOnDown();
}

// [SECTION] Lifecycle

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    if (IsActive())
        UpdateVisuals();
}

void Slider::OnDidApplyAnimationProperties()
{
    m_Value = ClampValue(m_Value);
    float oldNormalizedValue = get_normalizedValue();
    const int32_t axis = int32_t(get_axis());
    if (m_FillContainerRect)
    {
        if (m_FillImage && m_FillImage->get_type() == Image::Type::Filled)
            oldNormalizedValue = m_FillImage->get_fillAmount();
        else
        {
            Vector2 anchorMin = m_FillRect->get_anchorMin();
            Vector2 anchorMax = m_FillRect->get_anchorMax();
            oldNormalizedValue = get_reverseValue() ? 1 - SliderAxisOf(anchorMin, axis) : SliderAxisOf(anchorMax, axis);
        }
    }
    else if (m_HandleContainerRect)
    {
        Vector2 anchorMin = m_HandleRect->get_anchorMin();
        oldNormalizedValue = get_reverseValue() ? 1 - SliderAxisOf(anchorMin, axis) : SliderAxisOf(anchorMin, axis);
    }
    UpdateVisuals();
    if (oldNormalizedValue != get_normalizedValue())
        m_OnValueChanged->Invoke(m_Value);
}

// [SECTION] Registration

void RegisterSliderClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    auto slider = image.Class<Slider>(ui, "Slider");
    image.Enum<Slider::Direction>(ui, "Direction").DeclaringType<Slider>();
    image.Enum<Slider::Axis>(ui, "Axis").DeclaringType<Slider>();
    image.Class<SliderEvent>(ui, "SliderEvent").DeclaringType<Slider>().Serializable();
    slider.Implements<EventSystems::IDragHandler>()
        .Implements<EventSystems::IInitializePotentialDragHandler>()
        .Implements<ICanvasElement>()
        .Attribute<RequireComponent>(
            []() -> ScriptingObject* { return RequireComponent::Create(ClassOf<RectTransform>(), nullptr, nullptr).Get(); })
        .Field("m_FillRect", &Slider::m_FillRect, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_HandleRect", &Slider::m_HandleRect, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Direction", &Slider::m_Direction, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_MinValue", &Slider::m_MinValue, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_MaxValue", &Slider::m_MaxValue, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_WholeNumbers", &Slider::m_WholeNumbers, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Value", &Slider::m_Value, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_OnValueChanged", &Slider::m_OnValueChanged, kPrivate)
        .FieldAttribute<SerializeField>();
}
} // namespace ReravUveruv::UI
