#include "game/ui/screens/StandardPanels.h"

#include "game/core/config/WebSprite.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTile.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/screens/StoreScreens.h"
#include "game/ui/screens/TileParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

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

// The button's rich text label, starting with the text, in place of its plain one (the popup writes
// the texts it shows; the big cancel keeps its own).
Ref<Text::LumitextUI> ButtonLabel(BuiltScreen& built, const std::string& key, const Ref<ReravUveruv::UI::Button>& button, const char* text,
                                  const ScreenStyle& style)
{
    const Ref<GameObject> go = button->get_gameObject();
    go->GetComponentInChildren<ReravUveruv::UI::Text>()->get_gameObject()->SetActive(false);
    const Ref<GameObject> label = NewLabel("label", go, text, style);
    built.named[key] = label;
    const Ref<Text::LumitextUI> rich = label->GetComponent<Text::LumitextUI>();
    rich->set_raycastTarget(false);
    return rich;
}

// The big layout: one wide confirm button with a small cancel below it; the standard one: cancel
// and confirm side by side.
Ref<PopupConfirm> NewLayout(BuiltScreen& built, const char* name, bool big, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    using ReravUveruv::Vector2;
    Ref<PopupConfirm> layout = ScriptRuntime::New<PopupConfirm>();
    layout->root = NewPanel(name, parent);
    built.named[name] = layout->root;
    const std::string prefix = std::string(name) + ".";
    layout->confirmButton = NamedButton(built, prefix + "confirm", "confirm", layout->root, "OK", style);
    layout->cancelButton = NamedButton(built, prefix + "cancel", "cancel", layout->root, "Cancel", style);
    Place(layout->confirmButton->get_gameObject(), Vector2(0.5f, 0), big ? Vector2(0, 60) : Vector2(44, 30), big ? Vector2(150, 30) : Vector2(80, 26));
    Place(layout->cancelButton->get_gameObject(), Vector2(0.5f, 0), big ? Vector2(0, 26) : Vector2(-44, 30), big ? Vector2(96, 22) : Vector2(80, 26));
    layout->confirmLabel = ButtonLabel(built, prefix + "confirm.label", layout->confirmButton, "OK", style);
    layout->cancelLabel = ButtonLabel(built, prefix + "cancel.label", layout->cancelButton, "Cancel", style);
    return layout;
}
} // namespace

BuiltScreen BuildConfirmationPopup(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<ConfirmationPopupPanel> popup = NewPanelRoot<ConfirmationPopupPanel>(built, "ConfirmationPopup", true);
    const Ref<GameObject> content = NewPanel("content", built.root);
    built.named["content"] = content;
    // The title across the top and the message under it, wrapping within the popup.
    const auto label = [&](const char* name, ReravUveruv::Vector2 offset, ReravUveruv::Vector2 size) {
        const Ref<GameObject> go = NewLabel(name, content, "", style);
        Place(go, ReravUveruv::Vector2(0.5f, 1), offset, size);
        built.named[name] = go;
        const Ref<Text::LumitextUI> text = go->GetComponent<Text::LumitextUI>();
        text->set_enableWordWrapping(true);
        text->set_raycastTarget(false);
        return text;
    };
    popup->titleText = label("title", ReravUveruv::Vector2(0, -24), ReravUveruv::Vector2(160, 24));
    popup->messageText = label("message", ReravUveruv::Vector2(0, -76), ReravUveruv::Vector2(160, 72));
    popup->bigLayout = NewLayout(built, "big", true, content, style);
    popup->standardLayout = NewLayout(built, "standard", false, content, style);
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
BuiltScreen BuildNotificationPopup(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<NotificationPopupPanel> popup = NewPanelRoot<NotificationPopupPanel>(built, "NotificationPopup", true);
    // The root stretches over the screen and draws nothing, so the game stays tappable around the
    // banner; its group fades the banner.
    const Ref<ReravUveruv::RectTransform> rect = built.root->GetComponent<ReravUveruv::RectTransform>();
    rect->set_anchorMin(ReravUveruv::Vector2(0, 0));
    rect->set_anchorMax(ReravUveruv::Vector2(1, 1));
    rect->set_sizeDelta(ReravUveruv::Vector2(0, 0));
    popup->fadeGroup = built.root->GetComponent<ReravUveruv::CanvasGroup>();
    // The banner under the top bar is the button: a tap anywhere on it ends the entry.
    const Ref<GameObject> button = NewButton("button", built.root, "", Color(0.1f, 0.15f, 0.3f, 0.9f), style);
    Place(button, ReravUveruv::Vector2(0.5f, 1), ReravUveruv::Vector2(0, -48), ReravUveruv::Vector2(168, 44));
    button->GetComponentInChildren<ReravUveruv::UI::Text>()->get_gameObject()->SetActive(false); // the title is its own label
    built.named["button"] = button;
    popup->button = button->GetComponent<ReravUveruv::UI::Button>();
    // The icon on the left: its web sprite keeps it clear until an entry's image loads.
    const Ref<GameObject> icon = NewPanel("icon", button);
    icon->AddComponent<ReravUveruv::CanvasRenderer>();
    icon->AddComponent<ReravUveruv::UI::Image>()->set_raycastTarget(false);
    Place(icon, ReravUveruv::Vector2(0, 0.5f), ReravUveruv::Vector2(22, 0), ReravUveruv::Vector2(32, 32));
    built.named["icon"] = icon;
    popup->iconImage = icon->AddComponent<WebSprite>();
    // The title beside it, left-aligned and centred on the banner's height, wrapping within it.
    ScreenStyle titleStyle = style;
    titleStyle.fontSize = 10;
    const Ref<GameObject> title = NewLabel("title", button, "", titleStyle);
    Place(title, ReravUveruv::Vector2(0, 0.5f), ReravUveruv::Vector2(44 + 59, 0), ReravUveruv::Vector2(118, 40));
    built.named["title"] = title;
    popup->titleText = title->GetComponent<Text::LumitextUI>();
    popup->titleText->set_alignment(int32_t(Text::TextAlignmentOptions::Left));
    popup->titleText->set_enableWordWrapping(true);
    popup->titleText->set_raycastTarget(false);
    return built;
}

BuiltScreen BuildPurchasePopupPanel(const ScreenStyle& style)
{
    using ReravUveruv::Vector2;
    BuiltScreen built;
    const Ref<PurchasePopupPanel> popup = NewPanelRoot<PurchasePopupPanel>(built, "PurchasePopup", true);
    const Ref<ReravUveruv::RectTransform> rect = built.root->GetComponent<ReravUveruv::RectTransform>();
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    const Ref<GameObject> window = NewPanel("window", built.root);
    window->AddComponent<ReravUveruv::CanvasRenderer>();
    window->AddComponent<ReravUveruv::UI::Image>()->set_color(Color(0.08f, 0.1f, 0.18f, 0.95f));
    Place(window, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(168, 220));
    built.named["window"] = window;
    const auto label = [&](const char* name, Vector2 offset, Vector2 size) {
        const Ref<GameObject> go = NewLabel(name, window, "", style);
        Place(go, Vector2(0.5f, 1), offset, size);
        built.named[name] = go;
        return go->GetComponent<Text::LumitextUI>();
    };
    popup->titleText = label("title", Vector2(0, -16), Vector2(150, 24));
    popup->timerText = label("timer", Vector2(0, -38), Vector2(150, 16));
    popup->messageText = label("message", Vector2(0, -76), Vector2(150, 56));
    popup->messageText->set_enableWordWrapping(true);
    popup->limitText = label("limit", Vector2(0, -116), Vector2(150, 16));

    const Ref<GameObject> defaults = Parts::Named(built, "default", NewPanel("default", window));
    Place(defaults, Vector2(0.5f, 0.5f), Vector2(0, -34), Vector2(150, 28));
    popup->defaultGroup = defaults;
    const Ref<GameObject> exchange = Parts::Named(built, "exchange", NewPanel("exchange", defaults));
    popup->exchangeGroup = exchange->get_transform();
    popup->exchangeAmountText = Parts::NewText(built, "exchange.amount", exchange, style);
    popup->exchangeIcon = Parts::NewWebSprite(built, "exchange.icon", exchange);

    const Ref<GameObject> footer = Parts::Named(built, "footer", NewPanel("footer", window));
    Place(footer, Vector2(0.5f, 0), Vector2(0, 44), Vector2(150, 36));
    popup->footerGroup = footer;
    popup->confirmButton = Parts::NewBuyButton(built, "confirm", footer, style);
    Place(popup->confirmButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(36, 0), Vector2(72, 32));
    popup->watchVideoButton = Parts::NewBuyButton(built, "watchVideo", footer, style);
    Place(popup->watchVideoButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(-36, 0), Vector2(72, 32));
    popup->watchVideoGroup = popup->watchVideoButton->get_transform();
    popup->cancelButton = NamedButton(built, "cancel", "cancel", window, "Cancel", style);
    Place(popup->cancelButton->get_gameObject(), Vector2(0.5f, 0), Vector2(0, 14), Vector2(96, 22));

    // The currency store opens inside the popup, over the default and footer groups.
    const Ref<GameObject> store = Parts::Named(built, "store", NewPanel("store", window));
    Place(store, Vector2(0.5f, 0.5f), Vector2(0, -20), Vector2(150, 96));
    popup->storeGroup = store;
    const Ref<GameObject> storeContent = Parts::Named(built, "store.content", NewPanel("store.content", store));
    popup->storeInsert = store->AddComponent<LayoutInsert>();
    popup->storeInsert->content = ReravUveruv::As<ReravUveruv::RectTransform>(storeContent->get_transform().Get());
    popup->insertCellWidth = 72;
    popup->insertCellHeight = 44;
    popup->insertSpacing = 4;
    // The insert's two plain tiles, one and two cells high, which a store front's layout names.
    const Ref<GameObject> templates = Parts::Named(built, "store.templates", NewPanel("store.templates", store));
    templates->SetActive(false);
    const ReravUveruv::Vector2 cell(float(popup->insertCellWidth), float(popup->insertCellHeight));
    popup->storeInsert->itemPrefabs = ScriptRuntime::NewArray<Ref<StoreContentPrefab>>(2);
    (*popup->storeInsert->itemPrefabs)[0] = BuildStoreTile(built, "tile_1x1", templates, style, cell);
    (*popup->storeInsert->itemPrefabs)[1] =
        BuildStoreTile(built, "tile_1x2", templates, style, Vector2(cell.x, 2 * cell.y + float(popup->insertSpacing)));
    return built;
}
} // namespace Game::Screens
