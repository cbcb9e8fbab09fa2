#pragma once
// AddMultiplePopupPanel: how many of an item to use, on a slider between a minimum and a maximum
// with plus and minus buttons; configured through its builder like every popup.

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Slider.h"

namespace Game
{
using Action = ScriptRuntime::Delegate<void()>;
using QuantityAction = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<ScriptingObject>, float)>;

class ItemDisplay;
class AddMultiplePopupPanel;

class AddMultiplePopupBuilder final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AddMultiplePopupBuilder, ScriptingObject)
public:
    ScriptRuntime::String message;
    QuantityAction onConfirm;
    Action onCancel, onFinalize;
    ScriptRuntime::String title;
    ScriptRuntime::String confirmText, cancelText;
    int32_t minimum = 0, maximum = 0;
    ScriptRuntime::Ref<ScriptingObject> item;
    ScriptRuntime::Ref<ScriptingObject> target;
    ScriptRuntime::WeakRef<AddMultiplePopupPanel> panel;

    ScriptRuntime::Ref<AddMultiplePopupBuilder> Message(ScriptRuntime::String text);
    template <class... A>
    ScriptRuntime::Ref<AddMultiplePopupBuilder> TMessage(ScriptRuntime::String key, const A&... arguments)
    {
        return Message(LanguageManager::Get(key, arguments...));
    }
    ScriptRuntime::Ref<AddMultiplePopupBuilder> Title(ScriptRuntime::String text);
    template <class... A>
    ScriptRuntime::Ref<AddMultiplePopupBuilder> TTitle(ScriptRuntime::String key, const A&... arguments)
    {
        return Title(LanguageManager::Get(key, arguments...));
    }
    ScriptRuntime::Ref<AddMultiplePopupBuilder> OnConfirm(QuantityAction action);
    ScriptRuntime::Ref<AddMultiplePopupBuilder> OnCancel(Action action);
    ScriptRuntime::Ref<AddMultiplePopupBuilder> OnFinalize(Action action);
    ScriptRuntime::Ref<AddMultiplePopupBuilder> ConfirmText(ScriptRuntime::String text);
    ScriptRuntime::Ref<AddMultiplePopupBuilder> CancelText(ScriptRuntime::String text);
    ScriptRuntime::Ref<AddMultiplePopupBuilder> Item(ScriptRuntime::Ref<ScriptingObject> shown);
    ScriptRuntime::Ref<AddMultiplePopupBuilder> Target(ScriptRuntime::Ref<ScriptingObject> object);
    ScriptRuntime::Ref<AddMultiplePopupBuilder> Range(int32_t min, int32_t max);
    // Fills the bound panel and opens it; nothing when no panel is registered.
    ScriptRuntime::Ref<AddMultiplePopupPanel> Show();
};

class AddMultiplePopupPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(AddMultiplePopupPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 8;

    ScriptRuntime::Ref<Text::LumitextUI> titleText, messageText, cancelLabel, confirmLabel;
    ScriptRuntime::Ref<ItemDisplay> itemDisplay;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> slider;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> cancelButton, confirmButton, minusButton, plusButton;
    ScriptRuntime::Ref<ScriptingObject> target;
    QuantityAction onConfirm;
    Action onCancel, onFinalize;

    int32_t get_Layer() override { return kLayer; }
    static ScriptRuntime::Ref<AddMultiplePopupBuilder> Build();
    static bool IsAvailable();
    void Start();
    void OnConfirmClick();
    void OnCancelClick();
    void OnEscapePressed() override { OnCancelClick(); }
    // The slider's value written without a fractional part when whole.
    static ScriptRuntime::String QuantityText(float value);

private:
    void Step(float delta);
};

void RegisterQuantityPopupClasses(ScriptRuntime::ImageBuilder& image);
}
