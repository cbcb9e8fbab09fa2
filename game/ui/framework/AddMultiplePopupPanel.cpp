#include "game/ui/framework/AddMultiplePopupPanel.h"

#include "game/core/protocol/UiProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cmath>
#include <sstream>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Ui = Protocol::Ui;

namespace
{
// The item (or archetype) with the count in the colour; without either only the count.
void ShowItem(const Ref<ItemDisplay>& display, const Ref<ScriptingObject>& item, int32_t count, ReravUveruv::Color color, String text)
{
    if (const Ref<Item> owned = Ref<Item>(dynamic_cast<Item*>(item.Get())))
        display->Set(owned, count, color, text, false, ItemDisplay::ClickAction());
    else if (const Ref<EquipmentArchetype> archetype = Ref<EquipmentArchetype>(dynamic_cast<EquipmentArchetype*>(item.Get())))
        display->Set(archetype, count, color, text, false, ItemDisplay::ClickAction());
    else
    {
        display->SetQuantity(text);
        if (display->quantityLabel)
            display->quantityLabel->set_color(color);
    }
}
}

#define KORVO_QUANTITY_STEP(Step, Type, member)                                   \
    Ref<AddMultiplePopupBuilder> AddMultiplePopupBuilder::Step(Type value)        \
    {                                                                             \
        member = value;                                                           \
        return Ref<AddMultiplePopupBuilder>(this);                                \
    }
KORVO_QUANTITY_STEP(Message, String, message)
KORVO_QUANTITY_STEP(Title, String, title)
KORVO_QUANTITY_STEP(OnConfirm, QuantityAction, onConfirm)
KORVO_QUANTITY_STEP(OnCancel, Action, onCancel)
KORVO_QUANTITY_STEP(OnFinalize, Action, onFinalize)
KORVO_QUANTITY_STEP(ConfirmText, String, confirmText)
KORVO_QUANTITY_STEP(CancelText, String, cancelText)
KORVO_QUANTITY_STEP(Item, Ref<ScriptingObject>, item)
KORVO_QUANTITY_STEP(Target, Ref<ScriptingObject>, target)
#undef KORVO_QUANTITY_STEP

Ref<AddMultiplePopupBuilder> AddMultiplePopupBuilder::Range(int32_t min, int32_t max)
{
    minimum = min;
    maximum = max;
    return Ref<AddMultiplePopupBuilder>(this);
}

namespace
{
void SetQuantityLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}
}

Ref<AddMultiplePopupPanel> AddMultiplePopupBuilder::Show()
{
    const Ref<AddMultiplePopupPanel> popup = panel.Lock();
    if (!popup || !ReravUveruv::Object::IsNativeObjectAlive(popup.Get()))
        return nullptr;
    SetQuantityLabel(popup->messageText, message);
    SetQuantityLabel(popup->titleText, title);
    popup->onConfirm = onConfirm;
    popup->onCancel = onCancel;
    popup->onFinalize = onFinalize;
    SetQuantityLabel(popup->confirmLabel, confirmText);
    SetQuantityLabel(popup->cancelLabel, cancelText);
    if (popup->slider)
    {
        popup->slider->set_minValue(float(minimum));
        popup->slider->set_maxValue(float(maximum));
        popup->slider->set_value(float(minimum));
    }
    if (popup->itemDisplay)
        ShowItem(popup->itemDisplay, item, minimum, UIColor::Get(1), AddMultiplePopupPanel::QuantityText(float(minimum)));
    popup->target = target;
    popup->Open();
    return popup ? popup : nullptr;
}

Ref<AddMultiplePopupBuilder> AddMultiplePopupPanel::Build()
{
    Ref<AddMultiplePopupBuilder> builder = ScriptRuntime::New<AddMultiplePopupBuilder>();
    builder->title = String(u"");
    builder->confirmText = LanguageManager::Get(String(Ui::kConfirmKey));
    builder->cancelText = LanguageManager::Get(String(Ui::kCancelKey));
    builder->panel = ScriptRuntime::WeakRef<AddMultiplePopupPanel>(UIMgr::get_Instance()->FindPanel<AddMultiplePopupPanel>().Get());
    return builder;
}

bool AddMultiplePopupPanel::IsAvailable() { return bool(UIMgr::get_Instance()->FindPanel<AddMultiplePopupPanel>()); }

String AddMultiplePopupPanel::QuantityText(float value)
{
    std::ostringstream text;
    if (value == std::floor(value) && std::fabs(value) < 1e9f)
        text << int64_t(value);
    else
        text << value;
    return String(text.str());
}

void AddMultiplePopupPanel::Step(float delta)
{
    if (!slider)
        return;
    slider->set_value(slider->get_value() + delta);
    if (itemDisplay)
        itemDisplay->SetQuantity(QuantityText(slider->get_value()));
}

void AddMultiplePopupPanel::Start()
{
    const ScriptRuntime::WeakRef<AddMultiplePopupPanel> weak(this);
    auto wire = [&weak](const Ref<ReravUveruv::UI::Button>& button, auto call) {
        if (button)
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, call] {
                if (const Ref<AddMultiplePopupPanel> panel = weak.Lock(); panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                    call(*panel);
            }));
    };
    auto cancel = [](AddMultiplePopupPanel& panel) { panel.OnCancelClick(); };
    wire(backButton, cancel);
    wire(cancelButton, cancel);
    wire(confirmButton, [](AddMultiplePopupPanel& panel) { panel.OnConfirmClick(); });
    wire(plusButton, [](AddMultiplePopupPanel& panel) { panel.Step(1); });
    wire(minusButton, [](AddMultiplePopupPanel& panel) { panel.Step(-1); });
    if (slider)
        slider->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<float>::From([weak](float value) {
            if (const Ref<AddMultiplePopupPanel> panel = weak.Lock(); panel && panel->itemDisplay)
                panel->itemDisplay->SetQuantity(QuantityText(value));
        }));
}

void AddMultiplePopupPanel::OnConfirmClick()
{
    const QuantityAction confirm = onConfirm;
    const Action finalize = onFinalize;
    const Ref<ScriptingObject> chosenTarget = target;
    const float value = slider ? slider->get_value() : 0.0f;
    Close();
    if (confirm)
        confirm(chosenTarget, value);
    if (finalize)
        finalize();
}

void AddMultiplePopupPanel::OnCancelClick()
{
    const Action cancel = onCancel;
    Close();
    if (cancel)
        cancel();
}

void RegisterQuantityPopupClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AddMultiplePopupBuilder>("", "AddMultiplePopupBuilder");
    image.Class<AddMultiplePopupPanel>("", "AddMultiplePopupPanel")
        .Field("itemDisplay", &AddMultiplePopupPanel::itemDisplay)
        .Field("slider", &AddMultiplePopupPanel::slider)
        .Field("cancelButton", &AddMultiplePopupPanel::cancelButton)
        .Field("confirmButton", &AddMultiplePopupPanel::confirmButton)
        .Field("minusButton", &AddMultiplePopupPanel::minusButton)
        .Field("plusButton", &AddMultiplePopupPanel::plusButton)
        .Method<&AddMultiplePopupPanel::Start>("Start");
}
}
