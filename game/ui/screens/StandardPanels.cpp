#include "game/ui/screens/StandardPanels.h"

#include "game/ui/framework/Popups.h"

#include "ReravUveruv.UI/Button.h"

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ScriptRuntime::String;

namespace
{
// A root rect with its canvas group and the panel, before any content.
template <class T>
Ref<T> NewPanelRoot(BuiltScreen& built, const char* name, bool active)
{
    built.root = GameObject::New(String(name));
    if (!active)
        built.root->SetActive(false);
    built.root->AddComponent<ReravUveruv::RectTransform>();
    AddCanvasGroup(built.root);
    return built.root->AddComponent<T>();
}

Ref<ReravUveruv::UI::Button> NamedButton(BuiltScreen& built, const std::string& key, const char* name,
                                         const Ref<GameObject>& parent, const char* label, const ScreenStyle& style)
{
    const Ref<GameObject> button = NewButton(name, parent, label, Color(0.25f, 0.45f, 0.8f, 1), style);
    built.named[key] = button;
    return button->GetComponent<ReravUveruv::UI::Button>();
}

Ref<PopupConfirm> NewLayout(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    Ref<PopupConfirm> layout = ScriptRuntime::New<PopupConfirm>();
    layout->root = NewPanel(name, parent);
    built.named[name] = layout->root;
    const std::string prefix = std::string(name) + ".";
    layout->confirmButton = NamedButton(built, prefix + "confirm", "confirm", layout->root, "OK", style);
    layout->cancelButton = NamedButton(built, prefix + "cancel", "cancel", layout->root, "Cancel", style);
    return layout;
}
} // namespace

BuiltScreen BuildConfirmationPopup(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<ConfirmationPopupPanel> popup = NewPanelRoot<ConfirmationPopupPanel>(built, "ConfirmationPopup", true);
    const Ref<GameObject> content = NewPanel("content", built.root);
    built.named["content"] = content;
    popup->bigLayout = NewLayout(built, "big", content, style);
    popup->standardLayout = NewLayout(built, "standard", content, style);
    const Ref<GameObject> rewards = NewPanel("rewards", content);
    built.named["rewards"] = rewards;
    popup->rewardView = rewards->AddComponent<RewardScrollView>();
    return built;
}

BuiltScreen BuildErrorPanel(const ScreenStyle& style, bool active)
{
    BuiltScreen built;
    const Ref<ErrorPanel> panel = NewPanelRoot<ErrorPanel>(built, "ErrorPanel", active);
    const Ref<GameObject> content = NewPanel("content", built.root);
    built.named["content"] = content;
    panel->firstButton = NamedButton(built, "first", "first", content, "OK", style);
    panel->secondButton = NamedButton(built, "second", "second", content, "Retry", style);
    panel->supportButton = NamedButton(built, "support", "support", content, "Support", style);
    return built;
}
} // namespace Game::Screens
