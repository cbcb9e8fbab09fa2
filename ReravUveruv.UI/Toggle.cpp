#include "ReravUveruv.UI/Toggle.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Mathf.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace ReravUveruv::UI
{
using EventSystems::IsNullObject;

namespace
{
bool Exists(const ScriptingObject* object) { return !IsNullObject(static_cast<const ReravUveruv::Object*>(object)); }

constexpr char kIsActiveFormerName[] = "m_IsActive";
ScriptingObject* MakeIsActiveFormerName()
{
    return Serialization::FormerlySerializedAsAttribute::Create(String(kIsActiveFormerName)).Get();
}
ScriptingObject* MakeIsOnTooltip() { return TooltipAttribute::Create(String(Toggle::kIsOnTooltip)).Get(); }
ScriptingObject* MakeRequireRectTransform()
{
    return RequireComponent::Create(ScriptRuntime::ClassOf<RectTransform>()).Get();
}
} // namespace

// [SECTION] Toggle

Toggle::Toggle() : onValueChanged(ScriptRuntime::New<ToggleEvent>()) {}

void Toggle::set_group(Ref<ToggleGroup> value)
{
    SetToggleGroup(std::move(value), true);
    PlayEffect(true);
}

void Toggle::Set(bool value, bool sendCallback)
{
    if (m_IsOn == value)
        return;
    m_IsOn = value;
    if (Exists(m_Group.Get()) && IsActive())
    {
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(Ref<Toggle>(this));
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback && onValueChanged)
        onValueChanged->Invoke(m_IsOn);
}

void Toggle::SetToggleGroup(Ref<ToggleGroup> newGroup, bool setMemberValue)
{
    // A destroyed group still lets go of this toggle.
    const Ref<ToggleGroup> oldGroup = m_Group;
    if (oldGroup.Get() != nullptr)
        oldGroup->UnregisterToggle(Ref<Toggle>(this));
    if (setMemberValue)
        m_Group = newGroup;
    if (Exists(m_Group.Get()) && IsActive())
        m_Group->RegisterToggle(Ref<Toggle>(this));
    if (Exists(newGroup.Get()) && newGroup.Get() != oldGroup.Get() && m_IsOn && IsActive())
        newGroup->NotifyToggleOn(Ref<Toggle>(this));
}

void Toggle::PlayEffect(bool instant)
{
    if (!Exists(graphic.Get()))
        return;
    graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeDuration, true);
}

void Toggle::InternalToggle()
{
    if (!IsActive() || !IsInteractable())
        return;
    set_isOn(!m_IsOn);
}

void Toggle::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::PointerEventData::InputButton::Left)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(EventSystems::BaseEventData*) { InternalToggle(); }

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetToggleGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::OnDidApplyAnimationProperties()
{
    if (Exists(graphic.Get()))
    {
        Ref<CanvasRenderer> renderer = graphic->get_canvasRenderer();
        const bool oldValue = !Mathf::Approximately(Exists(renderer.Get()) ? renderer->GetAlpha() : 0.0f, 0.0f);
        if (m_IsOn != oldValue)
        {
            m_IsOn = oldValue;
            Set(!oldValue, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

// [SECTION] ToggleGroup

void ToggleGroup::ValidateToggleIsInGroup(const Ref<Toggle>& toggle)
{
    if (toggle.Get() != nullptr && std::find(m_Toggles.begin(), m_Toggles.end(), toggle) != m_Toggles.end())
        return;
    const std::string toggleText = toggle.Get() != nullptr ? toggle->ToString().ToUTF8() : std::string("null");
    const std::string message = "Toggle " + toggleText + " is not part of ToggleGroup " + ToString().ToUTF8();
    ScriptRuntime::ThrowCorlibException("ArgumentException", message.c_str());
}

void ToggleGroup::VisitReferences(ScriptingReferenceVisitor& visitor) const
{
    for (const Ref<Toggle>& toggle : m_Toggles)
        visitor.Visit(toggle.Get());
}

void ToggleGroup::RegisterToggle(Ref<Toggle> toggle)
{
    if (std::find(m_Toggles.begin(), m_Toggles.end(), toggle) == m_Toggles.end())
        m_Toggles.push_back(std::move(toggle));
}

void ToggleGroup::UnregisterToggle(Ref<Toggle> toggle)
{
    auto at = std::find(m_Toggles.begin(), m_Toggles.end(), toggle);
    if (at != m_Toggles.end())
        m_Toggles.erase(at);
}

void ToggleGroup::NotifyToggleOn(Ref<Toggle> toggle)
{
    ValidateToggleIsInGroup(toggle);
    // By index, re-reading the count: a listener may change the group.
    for (size_t i = 0; i < m_Toggles.size(); ++i)
    {
        const Ref<Toggle> other = m_Toggles[i];
        if (other.Get() != toggle.Get())
            other->set_isOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn()
{
    return std::any_of(m_Toggles.begin(), m_Toggles.end(), [](const Ref<Toggle>& t) { return t->get_isOn(); });
}

KORVO_COROUTINE IEnumeratorRef ToggleGroup::ActiveToggles()
{
    for (size_t i = 0; i < m_Toggles.size(); ++i)
    {
        const Ref<Toggle> toggle = m_Toggles[i];
        if (toggle->get_isOn())
            co_yield toggle.Get();
    }
}

void ToggleGroup::SetAllTogglesOff()
{
    const bool oldAllowSwitchOff = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    for (size_t i = 0; i < m_Toggles.size(); ++i)
    {
        const Ref<Toggle> toggle = m_Toggles[i];
        toggle->set_isOn(false);
    }
    m_AllowSwitchOff = oldAllowSwitchOff;
}

// [SECTION] Registration

void RegisterToggleClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    image.Class<ToggleGroup>(ui, "ToggleGroup")
        .Attribute<DisallowMultipleComponent>()
        .NativeReferences<&ToggleGroup::VisitReferences, &ToggleGroup::DropReferences>()
        .Field("m_AllowSwitchOff", &ToggleGroup::m_AllowSwitchOff, kPrivate)
        .FieldAttribute<SerializeField>();
    auto toggle = image.Class<Toggle>(ui, "Toggle");
    image.Enum<Toggle::ToggleTransition>(ui, "ToggleTransition").DeclaringType<Toggle>();
    image.Class<Toggle::ToggleEvent>(ui, "ToggleEvent").DeclaringType<Toggle>().Serializable();
    toggle.Attribute<RequireComponent>(&MakeRequireRectTransform)
        .Implements<EventSystems::IPointerClickHandler>()
        .Implements<EventSystems::ISubmitHandler>()
        .Implements<ICanvasElement>()
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic)
        .Field("m_Group", &Toggle::m_Group, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Field("m_IsOn", &Toggle::m_IsOn, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(&MakeIsActiveFormerName)
        .FieldAttribute<TooltipAttribute>(&MakeIsOnTooltip);
}
} // namespace ReravUveruv::UI
