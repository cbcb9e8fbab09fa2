#pragma once
// The fleet screens' part builders: each part placed at an anchor of its parent with an offset and
// a size, buttons in the screen's action colour.

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Text.h"

#include <string>

namespace Game::Screens
{
struct FleetParts
{
    const ScreenStyle& style;
    ReravUveruv::Color action;

    Ref<ReravUveruv::GameObject> Panel(const char* name, const Ref<ReravUveruv::GameObject>& parent) const { return NewPanel(name, parent); }
    Ref<ReravUveruv::GameObject> Panel(const char* name, const Ref<ReravUveruv::GameObject>& parent, ReravUveruv::Vector2 anchor,
                                       ReravUveruv::Vector2 offset, ReravUveruv::Vector2 size) const
    {
        const Ref<ReravUveruv::GameObject> panel = NewPanel(name, parent);
        Place(panel, anchor, offset, size);
        return panel;
    }
    Ref<ReravUveruv::UI::Button> Button(const char* name, const Ref<ReravUveruv::GameObject>& parent, const char* text, ReravUveruv::Vector2 anchor,
                                        ReravUveruv::Vector2 offset, ReravUveruv::Vector2 size = ReravUveruv::Vector2(64, 18)) const
    {
        const Ref<ReravUveruv::GameObject> button = NewButton(name, parent, text, action, style);
        Place(button, anchor, offset, size);
        // The label fits the fleet screens' small buttons.
        button->GetComponentInChildren<ReravUveruv::UI::Text>()->set_fontSize(9);
        return button->GetComponent<ReravUveruv::UI::Button>();
    }
    Ref<Text::LumitextUI> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent, ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 offset,
                                ReravUveruv::Vector2 size = ReravUveruv::Vector2(160, 16)) const
    {
        const Ref<ReravUveruv::GameObject> label = NewLabel(name, parent, "", style);
        Place(label, anchor, offset, size);
        return label->GetComponent<Text::LumitextUI>();
    }
    // The field sits alone in its holder, so the driver's click on its parent lands on no button
    // beside it.
    Ref<ReravUveruv::UI::InputField> Input(const char* name, const Ref<ReravUveruv::GameObject>& parent, const char* hint,
                                           ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 offset,
                                           ReravUveruv::Vector2 size = ReravUveruv::Vector2(110, 18)) const
    {
        const Ref<ReravUveruv::GameObject> holder = Panel((std::string(name) + "Holder").c_str(), parent, anchor, offset, size);
        const Ref<ReravUveruv::GameObject> input = NewInputField(name, holder, hint, style);
        Place(input, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), size);
        return input->GetComponent<ReravUveruv::UI::InputField>();
    }
    // The rows the list's code puts under the object stack from its top, each at its own size.
    static void StackRows(const Ref<ReravUveruv::GameObject>& rows)
    {
        const Ref<ReravUveruv::UI::VerticalLayoutGroup> layout = rows->AddComponent<ReravUveruv::UI::VerticalLayoutGroup>();
        layout->set_spacing(2);
        layout->set_childForceExpandHeight(false);
        layout->set_childForceExpandWidth(false);
        layout->set_childAlignment(ReravUveruv::TextAnchor::UpperCenter);
    }
    // A column of rows at the top of its parent.
    Ref<ReravUveruv::Transform> Column(const char* name, const Ref<ReravUveruv::GameObject>& parent, ReravUveruv::Vector2 offset,
                                       ReravUveruv::Vector2 size) const
    {
        const Ref<ReravUveruv::GameObject> column = Panel(name, parent, ReravUveruv::Vector2(0.5f, 1), offset, size);
        StackRows(column);
        return column->get_transform();
    }
    // A popup over its parent, hidden until its button opens it.
    Ref<ReravUveruv::GameObject> Popup(const char* name, const Ref<ReravUveruv::GameObject>& parent) const
    {
        const Ref<ReravUveruv::GameObject> popup = NewPanel(name, parent);
        popup->SetActive(false);
        return popup;
    }
};
}
