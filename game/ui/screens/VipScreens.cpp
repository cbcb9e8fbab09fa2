#include "game/ui/screens/VipScreens.h"

#include "game/features/store/VipPanel.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Slider.h"

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;

namespace
{
Ref<GameObject> VipNamed(BuiltScreen& built, const char* name, const Ref<GameObject>& go)
{
    built.named[name] = go;
    return go;
}

Ref<Text::LumitextUI> VipLabel(BuiltScreen& built, const char* key, const char* name, const Ref<GameObject>& parent,
                               Vector2 anchor, Vector2 offset, Vector2 size, const ScreenStyle& style)
{
    const Ref<GameObject> go = VipNamed(built, key, NewLabel(name, parent, "", style));
    Place(go, anchor, offset, size);
    return go->GetComponent<Text::LumitextUI>();
}

// A column that stacks its children from the top, each its own preferred height.
void VipColumn(const Ref<GameObject>& go, float spacing)
{
    const Ref<ReravUveruv::UI::VerticalLayoutGroup> column = go->AddComponent<ReravUveruv::UI::VerticalLayoutGroup>();
    column->set_spacing(spacing);
    column->set_childForceExpandHeight(false);
}
} // namespace

BuiltScreen BuildVipPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    built.root = GameObject::New(ScriptRuntime::String("VipPanel"));
    built.root->AddComponent<ReravUveruv::RectTransform>();
    AddCanvasGroup(built.root);
    const Ref<VipPanel> panel = built.root->AddComponent<VipPanel>();
    const Ref<ReravUveruv::RectTransform> rect = built.root->GetComponent<ReravUveruv::RectTransform>();
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));

    const Ref<GameObject> window = VipNamed(built, "window", NewPanel("window", built.root));
    window->AddComponent<ReravUveruv::CanvasRenderer>();
    window->AddComponent<ReravUveruv::UI::Image>()->set_color(Color(0.06f, 0.08f, 0.16f, 0.96f));
    Place(window, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(172, 300));

    const Ref<GameObject> close = VipNamed(built, "close", NewButton("close", window, "X", Color(0.6f, 0.2f, 0.2f, 1), style));
    Place(close, Vector2(1, 1), Vector2(-14, -14), Vector2(22, 22));
    panel->closeButton = close->GetComponent<ReravUveruv::UI::Button>();
    panel->levelText = VipLabel(built, "level", "level", window, Vector2(0.5f, 1), Vector2(0, -16), Vector2(120, 22), style);

    const Ref<GameObject> vipGroup = VipNamed(built, "vipGroup", NewPanel("vipGroup", window));
    Place(vipGroup, Vector2(0.5f, 1), Vector2(0, -46), Vector2(156, 30));
    panel->vipGroup = vipGroup;
    const Ref<GameObject> slider = VipNamed(built, "slider", NewPanel("slider", vipGroup));
    Place(slider, Vector2(0.5f, 1), Vector2(0, -6), Vector2(150, 8));
    slider->AddComponent<ReravUveruv::CanvasRenderer>();
    slider->AddComponent<ReravUveruv::UI::Image>()->set_color(Color(0.2f, 0.22f, 0.3f, 1));
    const Ref<GameObject> fillArea = NewPanel("fillArea", slider);
    const Ref<GameObject> fill = NewPanel("fill", fillArea);
    fill->AddComponent<ReravUveruv::CanvasRenderer>();
    fill->AddComponent<ReravUveruv::UI::Image>()->set_color(Color(0.95f, 0.75f, 0.2f, 1));
    panel->progressSlider = slider->AddComponent<ReravUveruv::UI::Slider>();
    panel->progressSlider->set_fillRect(fill->GetComponent<ReravUveruv::RectTransform>());
    panel->progressSlider->set_interactable(false);
    panel->progressText = VipLabel(built, "progress", "progress", vipGroup, Vector2(0.5f, 0), Vector2(0, 8), Vector2(150, 14), style);

    const Ref<GameObject> nonVipGroup = VipNamed(built, "nonVipGroup", NewPanel("nonVipGroup", window));
    Place(nonVipGroup, Vector2(0.5f, 1), Vector2(0, -46), Vector2(156, 30));
    panel->nonVipGroup = nonVipGroup;

    const Ref<GameObject> list = VipNamed(built, "list", NewPanel("list", window));
    Place(list, Vector2(0.5f, 0.5f), Vector2(0, -14), Vector2(156, 196));
    VipColumn(list, 4);
    panel->listContainer = list->get_transform();

    const Ref<GameObject> buy = VipNamed(built, "buy", NewButton("buy", window, "Buy", Color(0.25f, 0.45f, 0.8f, 1), style));
    Place(buy, Vector2(0.5f, 0), Vector2(0, 16), Vector2(96, 22));
    panel->buyButton = buy->GetComponent<ReravUveruv::UI::Button>();

    // The items the list is filled with, copied from here (the holder stays inactive).
    const Ref<GameObject> prefabs = VipNamed(built, "prefabs", NewPanel("prefabs", window));
    prefabs->SetActive(false);
    const Ref<GameObject> small = VipNamed(built, "small", NewPanel("small", prefabs));
    Place(small, Vector2(0.5f, 1), Vector2(0, -20), Vector2(148, 40));
    small->AddComponent<ReravUveruv::UI::LayoutElement>()->set_preferredHeight(40); // stacked by the item's column
    const Ref<VipBenefitsItemSm> smallItem = small->AddComponent<VipBenefitsItemSm>();
    smallItem->headingText = VipLabel(built, "heading", "heading", small, Vector2(0.5f, 1), Vector2(0, -7), Vector2(148, 14), style);
    smallItem->bodyText = VipLabel(built, "body", "body", small, Vector2(0.5f, 0), Vector2(0, 13), Vector2(148, 26), style);
    smallItem->bodyText->set_enableWordWrapping(true);

    const Ref<GameObject> large = VipNamed(built, "large", NewPanel("large", prefabs));
    Place(large, Vector2(0.5f, 1), Vector2(0, -30), Vector2(156, 60));
    large->AddComponent<ReravUveruv::UI::LayoutElement>()->set_preferredHeight(60); // stacked by the list's column
    const Ref<VipBenefitsItemLg> largeItem = large->AddComponent<VipBenefitsItemLg>();
    const Ref<GameObject> highlight = VipNamed(built, "highlight", NewPanel("highlight", large));
    highlight->AddComponent<ReravUveruv::CanvasRenderer>();
    highlight->AddComponent<ReravUveruv::UI::Image>()->set_color(Color(0.95f, 0.75f, 0.2f, 0.25f));
    largeItem->highlight = AddCanvasGroup(highlight);
    largeItem->titleText = VipLabel(built, "title", "title", large, Vector2(0, 1), Vector2(40, -9), Vector2(76, 16), style);
    largeItem->thresholdText = VipLabel(built, "threshold", "threshold", large, Vector2(1, 1), Vector2(-40, -9), Vector2(76, 16), style);
    const Ref<GameObject> container = VipNamed(built, "container", NewPanel("container", large));
    Place(container, Vector2(0.5f, 0), Vector2(0, 22), Vector2(148, 40));
    VipColumn(container, 2);
    largeItem->container = container->get_transform();
    largeItem->smallItemPrefab = smallItem;
    panel->itemPrefab = largeItem;
    return built;
}
} // namespace Game::Screens
