#include "ReravUveruv.UI/Button.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace ReravUveruv::UI
{
namespace
{
constexpr char kOnClickFormerName[] = "onClick";
ScriptingObject* MakeOnClickFormerName()
{
    return Serialization::FormerlySerializedAsAttribute::Create(String(kOnClickFormerName)).Get();
}
} // namespace

Button::Button() : m_OnClick(ScriptRuntime::New<ButtonClickedEvent>()) {}

KORVO_COROUTINE IEnumeratorRef Button::OnFinishSubmit()
{
    const float fadeTime = get_colors().get_fadeDuration();
    float elapsedTime = 0.0f;
    while (elapsedTime < fadeTime)
    {
        elapsedTime += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    DoStateTransition(get_currentSelectionState(), false);
}

void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    if (m_OnClick)
        m_OnClick->Invoke();
}

void Button::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::PointerEventData::InputButton::Left)
        return;
    Press();
}

void Button::OnSubmit(EventSystems::BaseEventData*)
{
    Press();
    if (!IsActive() || !IsInteractable())
        return;
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(OnFinishSubmit());
}

void RegisterButtonClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    auto button = image.Class<Button>(ui, "Button");
    image.Class<Button::ButtonClickedEvent>(ui, "ButtonClickedEvent")
        .DeclaringType<Button>()
        .Serializable();
    button.Implements<EventSystems::IPointerClickHandler>()
        .Implements<EventSystems::ISubmitHandler>()
        .Field("m_OnClick", &Button::m_OnClick, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(&MakeOnClickFormerName);
}
} // namespace ReravUveruv::UI
