#pragma once
// Button: a selectable that raises its click event when tapped with the left button or submitted.
// A submit shows the pressed look for one fade of real time.

#include "ReravUveruv.UI/Selectable.h"

#include "Runtime/ScriptApi/KorvoEvent.h"

namespace ReravUveruv::UI
{
class Button : public Selectable, public EventSystems::IPointerClickHandler, public EventSystems::ISubmitHandler
{
    KORVO_SCRIPT_CLASS(Button, Selectable)
public:
    class ButtonClickedEvent final : public KorvoEvent<>
    {
        KORVO_SCRIPT_CLASS(ButtonClickedEvent, KorvoEvent<>)
    };

    Button();

    Ref<ButtonClickedEvent> get_onClick() const { return m_OnClick; }
    void set_onClick(Ref<ButtonClickedEvent> value) { m_OnClick = std::move(value); }

    // Invokes the click event when active and interactable.
    void Press();
    void OnPointerClick(EventSystems::PointerEventData* eventData) override;
    void OnSubmit(EventSystems::BaseEventData* eventData) override;

    Ref<ButtonClickedEvent> m_OnClick;

private:
    // Shows the pressed look for one fade of real time, then the current state again. The first
    // step already counts the current frame, so a fade of 0 ends within the submit.
    IEnumeratorRef OnFinishSubmit();
};

void RegisterButtonClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
