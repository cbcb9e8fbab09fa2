#include "game/ui/screens/MailScreens.h"

#include "game/features/social/mail/MailPanel.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/ui/screens/TileParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/LayoutGroup.h"

namespace Game::Screens
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;

namespace
{
Ref<Text::LumitextUI> PlacedText(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style,
                                 Vector2 anchor, Vector2 size = Vector2(160, 20))
{
    const Ref<Text::LumitextUI> text = Parts::NewText(built, name, parent, style);
    Place(text->get_gameObject(), anchor, Vector2(0, 0), size);
    return text;
}

Ref<UIL::Button> PlacedButton(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 size)
{
    const Ref<UIL::Button> button = Parts::NewTileButton(built, name, parent);
    Place(button->get_gameObject(), anchor, Vector2(0, 0), size);
    return button;
}

Ref<MailItemPrefab> BuildMailItem(BuiltScreen& built, const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    const Ref<GameObject> root = Parts::Named(built, "item", NewPanel("MailItem", parent));
    Place(root, Vector2(0.5f, 1), Vector2(0, -20), Vector2(170, 36));
    const Ref<MailItemPrefab> item = root->AddComponent<MailItemPrefab>();
    item->openButton = PlacedButton(built, "item.open", root, Vector2(0.5f, 0.5f), Vector2(170, 36));
    // The entry's parts lie on its open button, which covers the entry: a touch on any of them
    // opens the message.
    const Ref<GameObject> face = item->openButton->get_gameObject();
    item->rewardMark = Parts::NewImage(built, "item.rewardMark", face)->get_gameObject();
    Place(item->rewardMark, Vector2(0.05f, 0.5f), Vector2(0, 0), Vector2(10, 10));
    item->durationText = PlacedText(built, "item.duration", face, style, Vector2(0.75f, 0.25f), Vector2(80, 14));
    if (refs == TileRefs::Full)
    {
        item->titleText = PlacedText(built, "item.title", face, style, Vector2(0.5f, 0.75f), Vector2(140, 16));
        item->fromText = PlacedText(built, "item.from", face, style, Vector2(0.35f, 0.25f), Vector2(100, 14));
    }
    return item;
}
}

BuiltScreen BuildMailPanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    built.root = NewCanvas("MailPanel", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    AddCanvasGroup(built.root);
    const Ref<MailPanel> panel = built.root->AddComponent<MailPanel>();
    const Ref<GameObject>& root = built.root;
    panel->closeButton = PlacedButton(built, "close", root, Vector2(0.92f, 0.95f), Vector2(24, 24));
    NameHudPanelClose(panel->closeButton);
    panel->headerText = PlacedText(built, "header", root, style, Vector2(0.5f, 0.95f));

    panel->listView = Parts::NewGroup(built, "list", root);
    const Ref<GameObject> content = Parts::Named(built, "list.content", NewPanel("content", panel->listView->get_gameObject()));
    Place(content, Vector2(0.5f, 0.5f), Vector2(0, -10), Vector2(176, 280));
    const Ref<UIL::VerticalLayoutGroup> layout = content->AddComponent<UIL::VerticalLayoutGroup>();
    layout->set_spacing(2);
    layout->set_childForceExpandHeight(false);
    panel->listContainer = content->get_transform();

    panel->detailView = Parts::NewGroup(built, "detail", root);
    const Ref<GameObject> detail = panel->detailView->get_gameObject();
    panel->detailTitle = PlacedText(built, "detail.title", detail, style, Vector2(0.5f, 0.85f));
    panel->detailFrom = PlacedText(built, "detail.from", detail, style, Vector2(0.5f, 0.78f));
    panel->detailBody = PlacedText(built, "detail.body", detail, style, Vector2(0.5f, 0.6f), Vector2(160, 80));
    panel->rewardsArea = Parts::Named(built, "detail.rewards", NewPanel("rewards", detail));
    Place(panel->rewardsArea, Vector2(0.5f, 0.35f), Vector2(0, 0), Vector2(170, 40));
    const BuiltScreen row = BuildRewardRow(style, TileRefs::Full, panel->rewardsArea);
    Parts::Adopt(built, "detail.rewards.row.", row);
    panel->rewardRow = row.root->GetComponent<RewardScrollView>();
    panel->primaryButton = PlacedButton(built, "detail.primary", detail, Vector2(0.72f, 0.1f), Vector2(70, 24));
    panel->primaryLabel = PlacedText(built, "detail.primary.label", panel->primaryButton->get_gameObject(), style, Vector2(0.5f, 0.5f),
                                     Vector2(70, 20));
    panel->secondaryGroup = Parts::NewGroup(built, "detail.secondary", detail);
    panel->secondaryButton = PlacedButton(built, "detail.secondary.button", panel->secondaryGroup->get_gameObject(), Vector2(0.28f, 0.1f),
                                          Vector2(70, 24));
    panel->secondaryLabel = PlacedText(built, "detail.secondary.label", panel->secondaryButton->get_gameObject(), style,
                                       Vector2(0.5f, 0.5f), Vector2(70, 20));

    const Ref<GameObject> templates = Parts::Named(built, "templates", NewPanel("templates", root));
    templates->SetActive(false);
    panel->itemTemplate = BuildMailItem(built, style, refs, templates);
    return built;
}
} // namespace Game::Screens
