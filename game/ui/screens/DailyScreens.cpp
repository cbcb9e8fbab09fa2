#include "game/ui/screens/DailyScreens.h"

#include "game/core/protocol/StoreProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/DailyActivityPanel.h"
#include "game/features/store/DailyActivityPrefab.h"
#include "game/features/store/DailyRewardsPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/screens/TileScreens.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Masking.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/TextRendering.h"

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;

namespace
{
const Color kDailyBackdrop(0.06f, 0.08f, 0.14f, 0.97f), kDailyEntry(0.14f, 0.18f, 0.3f, 1), kDailyButton(0.25f, 0.45f, 0.8f, 1),
    kDailyClose(0.6f, 0.2f, 0.2f, 1), kDailyTab(0.22f, 0.3f, 0.5f, 1), kDailyBar(0.2f, 0.22f, 0.3f, 1), kDailyFill(0.95f, 0.75f, 0.2f, 1),
    kDailyHighlight(0.95f, 0.75f, 0.2f, 0.35f), kDailyShade(0, 0, 0, 0.55f);

Ref<GameObject> DailyPlaced(const Ref<GameObject>& go, Vector2 anchor, Vector2 offset, Vector2 size)
{
    Place(go, anchor, offset, size);
    return go;
}

Ref<Text::LumitextUI> DailyText(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style, Vector2 anchor,
                                Vector2 offset, Vector2 size, Text::TextAlignmentOptions alignment = Text::TextAlignmentOptions::Center)
{
    const Ref<Text::LumitextUI> text = NewText(built, name, parent, style);
    Place(text->get_gameObject(), anchor, offset, size);
    text->set_alignment(int32_t(alignment));
    text->set_raycastTarget(false);
    return text;
}

// A label that shows the localised text of the key.
Ref<Text::LumitextUI> DailyKeyedText(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style,
                                     const char* key, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<Text::LumitextUI> text = DailyText(built, name, parent, style, anchor, offset, size);
    text->get_gameObject()->AddComponent<LocalizedText>()->key = ScriptRuntime::String(key);
    return text;
}

Ref<UIL::Image> DailyFill(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const Color& color)
{
    const Ref<UIL::Image> image = NewImage(built, name, parent);
    image->set_color(color);
    return image;
}

// The backdrop across the root, the close button at the top right and the title under the key.
Ref<UIL::Button> DailyFrame(BuiltScreen& built, const ScreenStyle& style, const char* titleKey)
{
    const Ref<GameObject>& root = built.root;
    const Ref<UIL::Image> backdrop = root->AddComponent<UIL::Image>();
    backdrop->set_color(kDailyBackdrop);
    const Ref<UIL::Button> close = NewTileButton(built, "close", root);
    close->get_targetGraphic()->set_color(kDailyClose);
    NameHudPanelClose(close);
    Place(close->get_gameObject(), Vector2(1, 1), Vector2(-14, -14), Vector2(20, 20));
    DailyKeyedText(built, "title", root, style, titleKey, Vector2(0.5f, 1), Vector2(-8, -14), Vector2(130, 18));
    return close;
}

Ref<UIL::Button> DailyButton(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<UIL::Button> button = NewTileButton(built, name, parent);
    button->get_targetGraphic()->set_color(kDailyButton);
    Place(button->get_gameObject(), anchor, offset, size);
    return button;
}

// A reward card under the parent, its parts named under the key.
Ref<ItemDisplay> DailyCard(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const ScreenStyle& style,
                           Vector2 anchor, Vector2 offset)
{
    const BuiltScreen card = BuildItemDisplay(style, TileRefs::Full, parent);
    Adopt(built, key + ".", card);
    Named(built, key, card.root);
    Place(card.root, anchor, offset, Vector2(64, 64));
    // The rarity's pips in a row along the card's top edge, each filled in the rarity's gold.
    for (int i = 0; i < 5; ++i)
    {
        const std::string mark = "rarity." + std::to_string(i);
        Place(card.Find(mark), Vector2(0.5f, 1), Vector2(float(i - 2) * 9, -7), Vector2(7, 7));
        card.Find(mark)->GetComponent<UIL::Image>()->set_color(kDailyBar);
        card.Find(mark + ".fill")->GetComponent<UIL::Image>()->set_color(kDailyFill);
    }
    return card.root->GetComponent<ItemDisplay>();
}

Ref<UIL::Toggle> DailyTab(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const Ref<UIL::ToggleGroup>& group,
                          const ScreenStyle& style, const char* key, float x)
{
    const Ref<UIL::Image> image = NewImage(built, name, parent);
    image->set_color(kDailyTab);
    Place(image->get_gameObject(), Vector2(0.5f, 1), Vector2(x, -36), Vector2(80, 16));
    const Ref<UIL::Toggle> toggle = image->get_gameObject()->AddComponent<UIL::Toggle>();
    toggle->set_targetGraphic(image);
    toggle->set_group(group);
    DailyKeyedText(built, (std::string(name) + ".label").c_str(), image->get_gameObject(), style, key, Vector2(0.5f, 0.5f), Vector2(0, 0),
                   Vector2(80, 16));
    return toggle;
}

Ref<DailyActivityPrefab> BuildDailyEntry(BuiltScreen& built, const ScreenStyle& style, const Ref<GameObject>& parent)
{
    ScreenStyle small = style;
    small.fontSize = 9;
    const Ref<GameObject> root = Named(built, "entry", NewPanel("DailyActivityEntry", parent));
    Place(root, Vector2(0.5f, 1), Vector2(0, -32), Vector2(168, 64));
    // Stacked by the list's column at its full height: the entries past the list's end are cut off.
    const Ref<UIL::LayoutElement> element = root->AddComponent<UIL::LayoutElement>();
    element->set_minHeight(64);
    element->set_preferredHeight(64);
    const Ref<DailyActivityPrefab> entry = root->AddComponent<DailyActivityPrefab>();
    entry->entryGroup = AddCanvasGroup(root);
    entry->frameGraphic = DailyFill(built, "entry.frame", root, kDailyEntry);
    Place(entry->frameGraphic->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(168, 64));
    const Ref<UIL::Image> icon = NewImage(built, "entry.icon", root);
    Place(icon->get_gameObject(), Vector2(0, 1), Vector2(13, -13), Vector2(18, 18));
    entry->iconImage = icon->get_gameObject()->AddComponent<WebSprite>();
    // The texts, the bar and the button between the icon and the reward card, each text shrinking
    // to its line.
    const auto left = Text::TextAlignmentOptions::Left;
    const auto line = [&](const char* name, float y, float height) {
        const Ref<Text::LumitextUI> text = DailyText(built, name, root, small, Vector2(0, 1), Vector2(62, y), Vector2(72, height), left);
        text->set_enableAutoSizing(true);
        text->set_fontSizeMin(6);
        text->set_fontSizeMax(float(small.fontSize));
        return text;
    };
    entry->descriptionText = line("entry.description", -11, 20);
    entry->descriptionText->set_enableWordWrapping(true); // two lines for a long task
    entry->statusText = line("entry.status", -26, 10);
    entry->timerText = line("entry.timer", -36, 9);

    const Ref<UIL::Image> bar = DailyFill(built, "entry.bar", root, kDailyBar);
    Place(bar->get_gameObject(), Vector2(0, 0), Vector2(62, 25), Vector2(72, 4));
    const Ref<GameObject> fillArea = NewPanel("fillArea", bar->get_gameObject());
    fillArea->GetComponent<ReravUveruv::RectTransform>()->set_anchorMin(Vector2(0, 0));
    fillArea->GetComponent<ReravUveruv::RectTransform>()->set_anchorMax(Vector2(1, 1));
    fillArea->GetComponent<ReravUveruv::RectTransform>()->set_sizeDelta(Vector2(0, 0));
    const Ref<UIL::Image> fill = DailyFill(built, "entry.bar.fill", fillArea, kDailyFill);
    entry->progressBar = bar->get_gameObject()->AddComponent<UIL::Slider>();
    entry->progressBar->set_fillRect(ReravUveruv::As<ReravUveruv::RectTransform>(fill->get_transform().Get()));
    entry->progressBar->set_interactable(false);

    entry->rewardDisplay = DailyCard(built, "entry.reward", root, style, Vector2(1, 1), Vector2(-34, -32));
    entry->actionButton = DailyButton(built, "entry.action", root, Vector2(0, 0), Vector2(56, 11), Vector2(56, 16));
    entry->buttonText = DailyText(built, "entry.action.label", entry->actionButton->get_gameObject(), small, Vector2(0.5f, 0.5f),
                                  Vector2(0, 0), Vector2(56, 16));
    entry->videoButton = DailyButton(built, "entry.video", root, Vector2(0, 0), Vector2(56, 11), Vector2(56, 16));
    entry->videoButton->get_gameObject()->SetActive(false);
    entry->claimedMark = NewGroup(built, "entry.claimed", root);
    Place(entry->claimedMark->get_gameObject(), Vector2(0, 0), Vector2(56, 11), Vector2(16, 16));
    entry->claimedCheck = DailyFill(built, "entry.claimed.check", entry->claimedMark->get_gameObject(), Color(0, 0, 0, 0));
    Place(entry->claimedCheck->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(14, 14));
    entry->claimedMark->get_gameObject()->SetActive(false);
    return entry;
}

Ref<DailyRewardItem> BuildDailyRewardItem(BuiltScreen& built, const std::string& prefix, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> root = Named(built, prefix, NewPanel(prefix.c_str(), parent));
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(64, 64));
    const Ref<DailyRewardItem> item = root->AddComponent<DailyRewardItem>();
    item->claimableObject = DailyFill(built, (prefix + ".claimable").c_str(), root, kDailyHighlight)->get_gameObject();
    Place(item->claimableObject, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(68, 68));
    item->claimableObject->SetActive(false);
    item->rewardDisplay = DailyCard(built, prefix + ".reward", root, style, Vector2(0.5f, 0.5f), Vector2(0, 0));
    // Claimed: the day shaded, with a check mark in the corner.
    item->claimedOverlay = DailyFill(built, (prefix + ".claimedOverlay").c_str(), root, kDailyShade)->get_gameObject();
    Place(item->claimedOverlay, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(64, 64));
    item->claimedObject = DailyFill(built, (prefix + ".claimed").c_str(), root, kDailyFill)->get_gameObject();
    Place(item->claimedObject, Vector2(1, 1), Vector2(-5, -5), Vector2(8, 8));
    for (const Ref<GameObject>& shown : {item->claimedOverlay, item->claimedObject})
        shown->SetActive(false);
    ScreenStyle small = style;
    small.fontSize = 8;
    const Ref<ReravUveruv::CanvasGroup> vip = NewGroup(built, (prefix + ".vip").c_str(), root);
    Place(vip->get_gameObject(), Vector2(0, 1), Vector2(9, -5), Vector2(18, 10));
    item->vipSection = vip->get_gameObject();
    const Ref<UIL::Image> badge = DailyFill(built, (prefix + ".vip.reached").c_str(), item->vipSection, kDailyFill);
    Place(badge->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(18, 10));
    item->vipReachedObject = badge->get_gameObject();
    item->vipLevelText = DailyText(built, (prefix + ".vip.level").c_str(), item->vipSection, small, Vector2(0.5f, 0.5f), Vector2(0, 0),
                                   Vector2(18, 10));
    item->vipSection->SetActive(false);
    return item;
}
} // namespace

BuiltScreen BuildDailyActivityPanel(const ScreenStyle& style)
{
    namespace Keys = Protocol::DailyScreen;
    BuiltScreen built;
    const Ref<DailyActivityPanel> panel = NewStretchedRoot<DailyActivityPanel>(built, "DailyActivityPanel");
    const Ref<GameObject>& root = built.root;
    panel->closeButton = DailyFrame(built, style, Keys::kTitleKey);

    const Ref<GameObject> tabs = Named(built, "tabs", NewPanel("tabs", root));
    const Ref<UIL::ToggleGroup> group = tabs->AddComponent<UIL::ToggleGroup>();
    group->set_allowSwitchOff(false);
    panel->dailyTab = DailyTab(built, "tab.daily", tabs, group, style, Keys::kDailyTabKey, -42);
    panel->achievementTab = DailyTab(built, "tab.achievements", tabs, group, style, Keys::kAchievementTabKey, 42);
    panel->achievementTab->set_isOn(false);
    panel->dailyTab->set_isOn(true);

    ScreenStyle small = style;
    small.fontSize = 10;
    const Ref<GameObject> frame = Named(built, "timerFrame", DailyPlaced(NewPanel("timerFrame", root), Vector2(0.5f, 1), Vector2(0, -54),
                                                                         Vector2(168, 14)));
    panel->refreshTimerText = DailyText(built, "timer", frame, small, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(168, 14));

    const Ref<GameObject> list = Named(built, "list", NewPanel("list", root));
    Place(list, Vector2(0.5f, 1), Vector2(0, -64 - 126), Vector2(168, 252));
    list->AddComponent<UIL::RectMask2D>(); // the entries past its end are cut off
    const Ref<UIL::VerticalLayoutGroup> column = list->AddComponent<UIL::VerticalLayoutGroup>();
    column->set_spacing(3);
    column->set_childForceExpandHeight(false);
    panel->listContainer = list->get_transform();

    panel->emptyNotice = NewGroup(built, "empty", root);
    Place(panel->emptyNotice->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(168, 40));
    DailyKeyedText(built, "empty.label", panel->emptyNotice->get_gameObject(), style, Keys::kEmptyKey, Vector2(0.5f, 0.5f), Vector2(0, 0),
                   Vector2(168, 40));

    const Ref<GameObject> templates = Named(built, "templates", NewPanel("templates", root));
    templates->SetActive(false);
    panel->entryTemplate = BuildDailyEntry(built, style, templates);
    root->SetActive(true);
    return built;
}

BuiltScreen BuildDailyRewardsPanel(const ScreenStyle& style)
{
    namespace Keys = Protocol::DailyRewards;
    BuiltScreen built;
    const Ref<DailyRewardsPanel> panel = NewStretchedRoot<DailyRewardsPanel>(built, "DailyRewardsPanel");
    const Ref<GameObject>& root = built.root;
    panel->closeButton = DailyFrame(built, style, Keys::kTitleKey);
    ScreenStyle small = style;
    small.fontSize = 10;
    panel->statusText = DailyText(built, "status", root, small, Vector2(0.5f, 1), Vector2(0, -32), Vector2(168, 12));
    panel->vipLevelText = DailyText(built, "vipLevel", root, small, Vector2(0, 1), Vector2(24, -14), Vector2(36, 12));
    panel->featuredItem = BuildDailyRewardItem(built, "featured", root, style);
    Place(panel->featuredItem->get_gameObject(), Vector2(0.5f, 1), Vector2(0, -78), Vector2(64, 64));

    // The calendar scrolls inside its view: two days a row, the container's top at the view's.
    const Ref<GameObject> view = Named(built, "view", NewPanel("view", root));
    Place(view, Vector2(0.5f, 1), Vector2(0, -116 - 82), Vector2(170, 164));
    view->AddComponent<UIL::RectMask2D>();
    const Ref<GameObject> list = Named(built, "list", NewPanel("list", view));
    const Ref<ReravUveruv::RectTransform> rect = list->GetComponent<ReravUveruv::RectTransform>();
    Place(list, Vector2(0.5f, 1), Vector2(0, 0), Vector2(170, 164));
    rect->set_pivot(Vector2(0.5f, 1));
    const Ref<UIL::GridLayoutGroup> grid = list->AddComponent<UIL::GridLayoutGroup>();
    grid->set_cellSize(Vector2(64, 64));
    grid->set_spacing(Vector2(8, 4));
    grid->set_constraint(UIL::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->set_constraintCount(2);
    grid->set_childAlignment(ReravUveruv::TextAnchor::UpperCenter);
    panel->listContainer = rect;

    panel->claimButton = DailyButton(built, "claim", root, Vector2(0.5f, 0), Vector2(0, 18), Vector2(96, 22));
    DailyKeyedText(built, "claim.label", panel->claimButton->get_gameObject(), style, Keys::kClaimKey, Vector2(0.5f, 0.5f), Vector2(0, 0),
                   Vector2(96, 24));

    const Ref<GameObject> templates = Named(built, "templates", NewPanel("templates", root));
    templates->SetActive(false);
    panel->entryTemplate = BuildDailyRewardItem(built, "day", templates, style);
    root->SetActive(true);
    return built;
}
} // namespace Game::Screens
