#include "game/ui/screens/MOTDScreen.h"

#include "game/core/config/WebSprite.h"
#include "game/features/social/notification/MOTDPanel.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;

namespace
{
Ref<Text::LumitextUI> MotdLabel(const Ref<GameObject>& label, float size, Text::TextAlignmentOptions alignment)
{
    const Ref<Text::LumitextUI> text = label->GetComponent<Text::LumitextUI>();
    text->set_fontSize(size);
    text->set_alignment(int32_t(alignment));
    text->set_raycastTarget(false);
    text->set_enableWordWrapping(true);
    text->set_color(Color(0.93f, 0.95f, 1.0f, 1));
    return text;
}
}

BuiltScreen BuildMOTDPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    // The panel over the whole screen, its window in the middle: the title, the banner under it,
    // the text, and the close button in the window's corner.
    built.root = GameObject::New(ScriptRuntime::String("MOTDPanel"));
    const Ref<ReravUveruv::RectTransform> rect = built.root->AddComponent<ReravUveruv::RectTransform>();
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    AddCanvasGroup(built.root);
    const Ref<MOTDPanel> panel = built.root->AddComponent<MOTDPanel>();
    const Ref<GameObject> content = NewPanel("content", built.root);
    Place(content, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(170, 250));
    content->AddComponent<ReravUveruv::UI::Image>()->set_color(Color(0.08f, 0.11f, 0.18f, 1));
    built.named["content"] = content;
    const Ref<GameObject> title = NewLabel("title", content, "", style);
    Place(title, Vector2(0.5f, 1), Vector2(0, -16), Vector2(130, 20));
    built.named["title"] = title;
    panel->titleText = MotdLabel(title, 11, Text::TextAlignmentOptions::Center);
    // The banner's button shows nothing of its own: only its picture, when there is one.
    const Ref<GameObject> banner = NewButton("banner", content, "", Color(1, 1, 1, 0), style);
    Place(banner, Vector2(0.5f, 1), Vector2(0, -62), Vector2(156, 64));
    built.named["banner"] = banner;
    panel->bannerButton = banner->GetComponent<ReravUveruv::UI::Button>();
    const Ref<GameObject> image = NewPanel("image", banner);
    image->AddComponent<ReravUveruv::UI::Image>();
    built.named["image"] = image;
    panel->bannerImage = image->AddComponent<WebSprite>();
    const Ref<GameObject> body = NewLabel("body", content, "", style);
    Place(body, Vector2(0.5f, 1), Vector2(0, -146), Vector2(156, 92));
    built.named["body"] = body;
    panel->bodyText = MotdLabel(body, 9, Text::TextAlignmentOptions::TopLeft);
    const Ref<GameObject> close = NewButton("close", content, "X", Color(0.6f, 0.2f, 0.2f, 1), style);
    Place(close, Vector2(1, 1), Vector2(-12, -12), Vector2(16, 16));
    built.named["close"] = close;
    panel->closeButton = close->GetComponent<ReravUveruv::UI::Button>();
    close->GetComponentInChildren<ReravUveruv::UI::Text>()->set_fontSize(10);
    return built;
}
} // namespace Game::Screens
