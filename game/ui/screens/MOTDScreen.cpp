#include "game/ui/screens/MOTDScreen.h"

#include "game/core/config/WebSprite.h"
#include "game/features/social/notification/MOTDPanel.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;

BuiltScreen BuildMOTDPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    built.root = GameObject::New(ScriptRuntime::String("MOTDPanel"));
    built.root->AddComponent<ReravUveruv::RectTransform>();
    AddCanvasGroup(built.root);
    const Ref<MOTDPanel> panel = built.root->AddComponent<MOTDPanel>();
    const Ref<GameObject> content = NewPanel("content", built.root);
    built.named["content"] = content;
    const Ref<GameObject> title = NewLabel("title", content, "", style);
    Place(title, Vector2(0.5f, 1), Vector2(0, -30), Vector2(400, 40));
    built.named["title"] = title;
    panel->titleText = title->GetComponent<Text::LumitextUI>();
    const Ref<GameObject> banner = NewButton("banner", content, "", Color(1, 1, 1, 1), style);
    Place(banner, Vector2(0.5f, 0.5f), Vector2(0, 60), Vector2(400, 120));
    built.named["banner"] = banner;
    panel->bannerButton = banner->GetComponent<ReravUveruv::UI::Button>();
    const Ref<GameObject> image = NewPanel("image", banner);
    image->AddComponent<ReravUveruv::UI::Image>();
    built.named["image"] = image;
    panel->bannerImage = image->AddComponent<WebSprite>();
    const Ref<GameObject> body = NewLabel("body", content, "", style);
    Place(body, Vector2(0.5f, 0.5f), Vector2(0, -60), Vector2(400, 120));
    built.named["body"] = body;
    panel->bodyText = body->GetComponent<Text::LumitextUI>();
    const Ref<GameObject> close = NewButton("close", content, "X", Color(0.6f, 0.2f, 0.2f, 1), style);
    Place(close, Vector2(1, 1), Vector2(-24, -24), Vector2(40, 40));
    built.named["close"] = close;
    panel->closeButton = close->GetComponent<ReravUveruv::UI::Button>();
    return built;
}
} // namespace Game::Screens
