#include "ReravUveruv.UI/Scrollbar.h"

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
void SetAxis(Vector2& v, int32_t axis, float value)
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
        SetAxis(anchorMin, axis, 1 - movement - m_Size);
        SetAxis(anchorMax, axis, 1 - movement);
    }
    else
    {
        SetAxis(anchorMin, axis, movement);
        SetAxis(anchorMax, axis, movement + m_Size);
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

void Scrollbar::OnEnable()
{
    UIBehaviour::OnEnable();
    UpdateCachedReferences();
    Set(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    m_Tracker.Clear();
    UIBehaviour::OnDisable();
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
