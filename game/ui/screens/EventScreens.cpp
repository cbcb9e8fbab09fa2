#include "game/ui/screens/EventScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/EventModule.h"
#include "game/features/events/EventRewardPages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/ExpeditionPanel.h"
#include "game/features/fleets/SquadronFactionEventModule.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/BuyButton.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/screens/TileScreens.h"
#include "game/ui/widgets/Widgets.h"

#include "Runtime/ScriptApi/ParticleSystem.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Masking.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include <string>

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::TextAnchor;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;
namespace Keys = Protocol::EventScreen;
using namespace Parts;

namespace
{
const Color kEventSheetColor(0.06f, 0.08f, 0.14f, 1);
const Color kEventBarColor(0.12f, 0.16f, 0.28f, 1);
const Color kEventButtonColor(0.2f, 0.35f, 0.6f, 1);
const Color kEventCloseColor(0.7f, 0.2f, 0.2f, 1);
const Color kEventLitColor(0.93f, 0.65f, 0.04f, 1);

Ref<GameObject> EventPlaced(const Ref<GameObject>& go, Vector2 anchor, Vector2 offset, Vector2 size)
{
    Place(go, anchor, offset, size);
    return go;
}

Ref<GameObject> EventObject(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent)
{
    return Named(built, key, NewPanel(key.c_str(), parent));
}

// A rect of the colour (an image) at that place of the parent.
Ref<UIL::Image> EventSheet(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, Color color, Vector2 anchor,
                      Vector2 offset, Vector2 size)
{
    const Ref<UIL::Image> image = NewImage(built, key.c_str(), parent);
    image->set_color(color);
    Place(image->get_gameObject(), anchor, offset, size);
    return image;
}

// A label of the UI library: the texts the event screens' code writes.
Ref<UIL::Text> EventText(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const ScreenStyle& style,
                         Vector2 anchor, Vector2 offset, Vector2 size, int32_t fontSize, TextAnchor alignment = TextAnchor::MiddleCenter)
{
    const Ref<GameObject> go = EventPlaced(EventObject(built, key, parent), anchor, offset, size);
    go->AddComponent<ReravUveruv::CanvasRenderer>();
    const Ref<UIL::Text> text = go->AddComponent<UIL::Text>();
    text->set_fontSize(fontSize);
    text->set_alignment(alignment);
    if (style.font)
        text->set_font(style.font);
    return text;
}

// A button of the colour with a label that shows the localised text of the key (none: no label).
Ref<UIL::Button> EventButton(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const ScreenStyle& style,
                             const char* textKey, Color color, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<UIL::Button> button = NewTileButton(built, key.c_str(), parent);
    button->get_gameObject()->GetComponent<UIL::Image>()->set_color(color);
    Place(button->get_gameObject(), anchor, offset, size);
    if (textKey)
    {
        ScreenStyle small = style;
        small.fontSize = 9;
        const Ref<Text::LumitextUI> label = NewText(built, (key + ".label").c_str(), button->get_gameObject(), small);
        label->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
        label->get_gameObject()->AddComponent<LocalizedText>()->key = ScriptRuntime::String(textKey);
    }
    return button;
}

// A rarity row of marks side by side at that place: unlit marks dark, lit ones gold.
void LayRarityRow(const Ref<RarityDisplay>& rarity, Vector2 anchor, Vector2 offset, Vector2 size)
{
    Place(rarity->get_gameObject(), anchor, offset, size);
    const Ref<UIL::HorizontalLayoutGroup> row = rarity->get_gameObject()->AddComponent<UIL::HorizontalLayoutGroup>();
    row->set_spacing(2);
    for (size_t i = 0; i < rarity->fills->GetLength(); ++i)
    {
        (*rarity->marks)[i]->GetComponent<UIL::Image>()->set_color(Color(0.25f, 0.25f, 0.3f, 1));
        (*rarity->fills)[i]->GetComponent<UIL::Image>()->set_color(Color(0.95f, 0.75f, 0.2f, 1));
    }
}

// The panel's root over the whole screen: its rect, canvas group and dark sheet.
Ref<GameObject> EventPanelRoot(BuiltScreen& built, const char* name)
{
    built.root = GameObject::New(ScriptRuntime::String(name));
    const Ref<ReravUveruv::RectTransform> rect = built.root->AddComponent<ReravUveruv::RectTransform>();
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    AddCanvasGroup(built.root);
    built.root->AddComponent<ReravUveruv::CanvasRenderer>();
    built.root->AddComponent<UIL::Image>()->set_color(kEventSheetColor);
    return built.root;
}

// The header every event screen shares, on the panel's root, in a bar along its top.
void AddEventHeader(BuiltScreen& built, const ScreenStyle& style)
{
    const Ref<EventsPanelHeader> header = built.root->AddComponent<EventsPanelHeader>();
    const Ref<GameObject> bar = EventSheet(built, "header", built.root, kEventBarColor, Vector2(0.5f, 1), Vector2(0, -22), Vector2(180, 44))->get_gameObject();
    header->backButton = EventButton(built, "header.back", bar, style, nullptr, Color(1, 1, 1, 1), Vector2(0, 1), Vector2(13, -12), Vector2(18, 18));
    header->closeButton = EventButton(built, "header.close", bar, style, nullptr, kEventCloseColor, Vector2(1, 1), Vector2(-13, -12), Vector2(18, 18));
    NameHudPanelClose(header->closeButton);
    header->rulesButton = EventButton(built, "header.rules", bar, style, nullptr, kEventButtonColor, Vector2(1, 1), Vector2(-35, -12), Vector2(16, 16));
    header->titleText = EventText(built, "header.title", bar, style, Vector2(0.5f, 1), Vector2(0, -12), Vector2(110, 18), 12);
    header->timeLabelText = EventText(built, "header.timeLabel", bar, style, Vector2(0.5f, 1), Vector2(-30, -32), Vector2(80, 14), 9,
                                      TextAnchor::MiddleRight);
    header->timeValueText = EventText(built, "header.timeValue", bar, style, Vector2(0.5f, 1), Vector2(42, -32), Vector2(60, 14), 9,
                                      TextAnchor::MiddleLeft);
    header->contentIcon = NewWebSprite(built, "header.icon", bar);
    Place(header->contentIcon->get_gameObject(), Vector2(0, 1), Vector2(13, -32), Vector2(14, 14));
    header->iconGraphic = header->contentIcon->get_gameObject()->GetComponent<UIL::Image>();
}

// An event screen's root with its panel and the header.
template <class T>
Ref<T> NewEventPanel(BuiltScreen& built, const char* name, const ScreenStyle& style)
{
    const Ref<T> panel = EventPanelRoot(built, name)->AddComponent<T>();
    AddEventHeader(built, style);
    return panel;
}

// The row templates of the panel's lists, inactive under "templates" (the caller moves it out of
// the panel, so a find of rows under the panel meets the listed ones only).
Ref<GameObject> EventTemplates(BuiltScreen& built)
{
    const auto found = built.named.find("templates");
    if (found != built.named.end())
        return found->second;
    const Ref<GameObject> templates = EventObject(built, "templates", built.root);
    templates->SetActive(false);
    return templates;
}

// The holder of the panel's ranking and rewards pages, over the whole panel. Entering the panel
// turns its children on: the pages sit under this holder, so a page closed stays closed.
Ref<GameObject> EventPages(BuiltScreen& built)
{
    const auto found = built.named.find("pages");
    if (found != built.named.end())
        return found->second;
    const Ref<GameObject> pages = EventObject(built, "pages", built.root);
    const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(pages->get_transform().Get());
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    return pages;
}

// A page's root under the pages' holder, closed until the panel opens it.
Ref<GameObject> EventPage(BuiltScreen& built, const std::string& key, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> root = EventPlaced(EventObject(built, key, EventPages(built)), Vector2(0.5f, 1), offset, size);
    root->SetActive(false);
    return root;
}

// A tab of a page: its face of the bar's colour, a strip along its bottom lit while it is on, and
// its label of the key; one of the group's tabs is on at a time.
Ref<UIL::Toggle> EventTab(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const Ref<UIL::ToggleGroup>& group,
                          const ScreenStyle& style, const char* textKey, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<UIL::Image> face = EventSheet(built, key, parent, kEventBarColor, anchor, offset, size);
    const Ref<UIL::Toggle> toggle = face->get_gameObject()->AddComponent<UIL::Toggle>();
    toggle->set_targetGraphic(face);
    toggle->graphic = EventSheet(built, key + ".on", face->get_gameObject(), kEventLitColor, Vector2(0.5f, 0), Vector2(0, 1), Vector2(size.x, 2));
    toggle->set_group(group);
    ScreenStyle small = style;
    small.fontSize = 9;
    const Ref<Text::LumitextUI> label = NewText(built, (key + ".label").c_str(), face->get_gameObject(), small);
    label->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    label->get_gameObject()->AddComponent<LocalizedText>()->key = ScriptRuntime::String(textKey);
    return toggle;
}

// A vertical list at that place of the parent, its rows copies of the row.
Ref<AbstractVirtualList> EventList(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const Ref<GameObject>& row,
                                   float rowHeight, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> host = EventPlaced(EventObject(built, key, parent), anchor, offset, size);
    host->SetActive(false); // the list wakes with its settings made
    host->AddComponent<UIL::RectMask2D>(); // the rows past its end are cut off
    const Ref<VirtualVerticalList> list = host->AddComponent<VirtualVerticalList>();
    list->rowHeight = rowHeight;
    list->spacing = 2;
    list->scrollRect = NewVerticalScroll(host);
    list->cellPrefab = row;
    host->SetActive(true);
    return list;
}

// A row template of the width and height: its dark face.
Ref<GameObject> EventRow(BuiltScreen& built, const std::string& key, const Ref<GameObject>& templates, float width, float height)
{
    const Ref<GameObject> row = EventPlaced(EventObject(built, key, templates), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(width, height));
    row->AddComponent<ReravUveruv::CanvasRenderer>();
    row->AddComponent<UIL::Image>()->set_color(kEventBarColor);
    return row;
}

// A row's reward strip: the reward tiles side by side from the row's middle on (the strip's centre
// at that offset from the row's right edge).
Ref<RewardScrollView> EventRewardStrip(BuiltScreen& built, const std::string& key, const Ref<GameObject>& row, const ScreenStyle& style,
                                       Vector2 offset)
{
    const BuiltScreen strip = BuildRewardRow(style, TileRefs::Full, row);
    Adopt(built, key, strip);
    Place(strip.root, Vector2(1, 0.5f), offset, Vector2(100, 32));
    const Ref<RewardScrollView> view = strip.root->GetComponent<RewardScrollView>();
    view->content->set_localScale(ReravUveruv::Vector3(0.5f, 0.5f, 1));
    return view;
}

const float kLeaderboardRowHeight = 22;
const float kRewardRowHeight = 34;
const Color kEventRowTextColor(0.88f, 0.9f, 0.94f, 1);

// A row's text in the rows' light colour.
Ref<UIL::Text> EventRowText(BuiltScreen& built, const std::string& key, const Ref<GameObject>& row, const ScreenStyle& style, Vector2 offset,
                            Vector2 size, int32_t fontSize, TextAnchor alignment = TextAnchor::MiddleLeft)
{
    const Ref<UIL::Text> text = EventText(built, key, row, style, Vector2(0, 0.5f), offset, size, fontSize, alignment);
    text->set_color(kEventRowTextColor);
    return text;
}

// The ranking page: the solo and squadron tabs, the way to the player's own rows, and the list of
// ranks (rank, avatar, name and level, score; a tap opens the player's profile).
Ref<EventLeaderboardPage> AddEventLeaderboardPage(BuiltScreen& built, const ScreenStyle& style)
{
    const Ref<EventLeaderboardPage> page = built.root->AddComponent<EventLeaderboardPage>();
    page->root = EventPage(built, "ranking", Vector2(0, -142), Vector2(176, 188));
    page->background = AddCanvasGroup(page->root);
    const Ref<UIL::ToggleGroup> tabs = page->root->AddComponent<UIL::ToggleGroup>();
    page->soloTab = EventTab(built, "ranking.solo", page->root, tabs, style, Keys::kSoloTabKey, Vector2(0, 1), Vector2(30, -9), Vector2(58, 16));
    page->squadronTab = EventTab(built, "ranking.squadron", page->root, tabs, style, Keys::kSquadronTabKey, Vector2(0, 1), Vector2(90, -9),
                                 Vector2(58, 16));
    page->yourRankButton = EventButton(built, "ranking.yourRank", page->root, style, Keys::kYourRankKey, kEventButtonColor, Vector2(1, 1),
                                       Vector2(-27, -9), Vector2(52, 16));

    const Ref<GameObject> row = EventRow(built, "templates.rankRow", EventTemplates(built), 170, kLeaderboardRowHeight);
    const Ref<EventRankListitem> item = row->AddComponent<EventRankListitem>();
    item->background = row->GetComponent<UIL::Image>();
    item->inspectButton = row->AddComponent<UIL::Button>();
    item->rankText = EventRowText(built, "templates.rankRow.rank", row, style, Vector2(14, 0), Vector2(26, 16), 10, TextAnchor::MiddleCenter);
    item->avatarDisplay = EventPlaced(EventObject(built, "templates.rankRow.avatar", row), Vector2(0, 0.5f), Vector2(37, 0), Vector2(16, 16));
    item->avatarImage = NewWebSprite(built, "templates.rankRow.avatar.image", item->avatarDisplay);
    Place(item->avatarImage->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(16, 16));
    item->nameText = EventRowText(built, "templates.rankRow.name", row, style, Vector2(90, 3), Vector2(68, 12), 9);
    item->levelText = EventRowText(built, "templates.rankRow.level", row, style, Vector2(90, -6), Vector2(68, 9), 7);
    item->scoreText = EventRowText(built, "templates.rankRow.score", row, style, Vector2(147, 0), Vector2(42, 16), 9, TextAnchor::MiddleRight);
    page->list = EventList(built, "ranking.list", page->root, row, kLeaderboardRowHeight, Vector2(0.5f, 1), Vector2(0, -104), Vector2(172, 168));
    return page;
}

// The rewards page, shown instead of the screen's first page: the rank brackets' rewards (solo or
// squadron tab) over the thresholds' rewards (the points' or the goals' tab).
Ref<EventRewardsPage> AddEventRewardsPage(BuiltScreen& built, const ScreenStyle& style)
{
    const Ref<EventRewardsPage> page = built.root->AddComponent<EventRewardsPage>();
    // Between the header and the footer: the ranks' half over the thresholds' half.
    page->root = EventPage(built, "rewards", Vector2(0, -138), Vector2(176, 176));
    const Ref<GameObject> ranks = EventPlaced(EventObject(built, "rewards.ranks", page->root), Vector2(0.5f, 1), Vector2(0, -44), Vector2(176, 88));
    const Ref<UIL::ToggleGroup> rankTabs = ranks->AddComponent<UIL::ToggleGroup>();
    page->soloRankTab = EventTab(built, "rewards.soloRank", ranks, rankTabs, style, Keys::kSoloTabKey, Vector2(0, 1), Vector2(30, -8), Vector2(58, 16));
    page->squadronRankTab = EventTab(built, "rewards.squadronRank", ranks, rankTabs, style, Keys::kSquadronTabKey, Vector2(0, 1), Vector2(90, -8),
                                     Vector2(58, 16));
    const Ref<GameObject> thresholds = EventPlaced(EventObject(built, "rewards.thresholds", page->root), Vector2(0.5f, 0), Vector2(0, 44),
                                                   Vector2(176, 88));
    const Ref<UIL::ToggleGroup> thresholdTabs = thresholds->AddComponent<UIL::ToggleGroup>();
    page->soloThresholdTab = EventTab(built, "rewards.soloThreshold", thresholds, thresholdTabs, style, Keys::kPointsTabKey, Vector2(0, 1),
                                      Vector2(30, -8), Vector2(58, 16));
    page->goalThresholdTab = EventTab(built, "rewards.goalThreshold", thresholds, thresholdTabs, style, Keys::kGoalTabKey, Vector2(0, 1),
                                      Vector2(90, -8), Vector2(58, 16));
    page->thresholdCaption = EventText(built, "rewards.caption", thresholds, style, Vector2(1, 1), Vector2(-27, -8), Vector2(52, 16), 8);
    page->thresholdCaption->set_color(kEventRowTextColor);

    const Ref<GameObject> templates = EventTemplates(built);
    const Ref<GameObject> bracketRow = EventRow(built, "templates.bracketRow", templates, 170, kRewardRowHeight);
    const Ref<EventRankedRewardsPrefab> bracket = bracketRow->AddComponent<EventRankedRewardsPrefab>();
    bracket->bracketIcon = EventSheet(built, "templates.bracketRow.icon", bracketRow, Color(1, 1, 1, 1), Vector2(0, 0.5f), Vector2(4, 0), Vector2(3, 26));
    bracket->bracketText = EventRowText(built, "templates.bracketRow.text", bracketRow, style, Vector2(44, 0), Vector2(74, 16), 9);
    bracket->ownBracketColor = kEventLitColor;
    bracket->defaultColor = kEventRowTextColor;
    bracket->rewardList = EventRewardStrip(built, "templates.bracketRow.rewards", bracketRow, style, Vector2(0, 0));
    page->rankList = EventList(built, "rewards.rankList", ranks, bracketRow, kRewardRowHeight, Vector2(0.5f, 1), Vector2(0, -53), Vector2(172, 70));

    const Ref<GameObject> thresholdRow = EventRow(built, "templates.thresholdRow", templates, 170, kRewardRowHeight);
    const Ref<EventThresholdListItem> threshold = thresholdRow->AddComponent<EventThresholdListItem>();
    threshold->thresholdText = EventRowText(built, "templates.thresholdRow.points", thresholdRow, style, Vector2(34, 4), Vector2(60, 13), 10);
    threshold->statusText = EventRowText(built, "templates.thresholdRow.status", thresholdRow, style, Vector2(34, -7), Vector2(60, 10), 7);
    const Ref<GameObject> status = EventPlaced(EventObject(built, "templates.thresholdRow.mark", thresholdRow), Vector2(0, 0.5f), Vector2(74, 0),
                                               Vector2(12, 12));
    threshold->statusGroup = AddCanvasGroup(status);
    threshold->statusIcon = NewWebSprite(built, "templates.thresholdRow.mark.icon", status);
    Place(threshold->statusIcon->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(12, 12));
    threshold->rewardList = EventRewardStrip(built, "templates.thresholdRow.rewards", thresholdRow, style, Vector2(0, 0));
    page->thresholdList = EventList(built, "rewards.thresholdList", thresholds, thresholdRow, kRewardRowHeight, Vector2(0.5f, 1), Vector2(0, -53),
                                    Vector2(172, 70));
    return page;
}

// The squadron module in the list: the section without a squadron, with its way to the fleet
// hub, and the one in a squadron with the shared or borrowable crew.
Ref<SquadronFactionEventModule> BuildSquadronModule(BuiltScreen& built, const Ref<GameObject>& list, const ScreenStyle& style)
{
    const Ref<GameObject> root = EventObject(built, "squadron", list);
    root->AddComponent<UIL::LayoutElement>()->set_preferredHeight(92);
    const Ref<SquadronFactionEventModule> module = root->AddComponent<SquadronFactionEventModule>();
    EventSheet(built, "squadron.frame", root, kEventBarColor, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(166, 90));
    ScreenStyle small = style;
    small.fontSize = 9;

    module->noSquadSection = EventObject(built, "squadron.noSquad", root);
    const Ref<Text::LumitextUI> invite = NewText(built, "squadron.noSquad.text", module->noSquadSection, small);
    Place(invite->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 14), Vector2(150, 30));
    invite->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    invite->set_enableWordWrapping(true);
    invite->get_gameObject()->AddComponent<LocalizedText>()->key = ScriptRuntime::String(Keys::kSquadronJoinTextKey);
    module->joinButton = EventButton(built, "squadron.join", module->noSquadSection, style, Keys::kSquadronJoinKey, kEventButtonColor,
                                     Vector2(0.5f, 0.5f), Vector2(0, -20), Vector2(100, 22));

    module->inSquadSection = EventObject(built, "squadron.inSquad", root);
    const Ref<GameObject> section = module->inSquadSection;
    const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, section);
    Adopt(built, "squadron.card", card);
    Place(card.root, Vector2(0, 0.5f), Vector2(36, 0), Vector2(56, 80));
    module->crewCard = card.root->GetComponent<CrewCard>();
    module->noCrewObject = EventObject(built, "squadron.noCrew", section);
    Place(module->noCrewObject, Vector2(0, 0.5f), Vector2(36, 0), Vector2(56, 80));
    EventSheet(built, "squadron.noCrew.frame", module->noCrewObject, Color(0.3f, 0.3f, 0.35f, 1), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(56, 80));
    module->changeCrewButton = EventButton(built, "squadron.change", section, style, Keys::kSquadronChangeCrewKey, kEventButtonColor,
                                           Vector2(1, 0), Vector2(-45, 16), Vector2(80, 20));
    module->leaderOnly = EventObject(built, "squadron.leader", section);
    module->bonusText = NewText(built, "squadron.bonus", module->leaderOnly, small);
    Place(module->bonusText->get_gameObject(), Vector2(1, 1), Vector2(-50, -20), Vector2(96, 30));
    module->memberOnly = EventObject(built, "squadron.member", section);
    module->memberTitleText = NewText(built, "squadron.memberTitle", module->memberOnly, style);
    Place(module->memberTitleText->get_gameObject(), Vector2(1, 1), Vector2(-50, -14), Vector2(96, 18));
    module->memberDescriptionText = NewText(built, "squadron.memberText", module->memberOnly, small);
    Place(module->memberDescriptionText->get_gameObject(), Vector2(1, 1), Vector2(-50, -40), Vector2(96, 30));

    const BuiltScreen picker = BuildCrewPicker(style, TileRefs::Full, built.root);
    Adopt(built, "picker", picker);
    module->crewPicker = picker.root->GetComponent<SelectCrewPanel>();
    return module;
}

// The footer of the threshold rewards along the bottom, above the page buttons.
Ref<EventThresholdRewardsProgress> BuildEventFooter(BuiltScreen& built, const ScreenStyle& style)
{
    const Ref<GameObject> root = EventSheet(built, "footer", built.root, kEventBarColor, Vector2(0.5f, 0), Vector2(0, 66), Vector2(176, 56))->get_gameObject();
    const Ref<EventThresholdRewardsProgress> footer = root->AddComponent<EventThresholdRewardsProgress>();
    footer->stateLabel = EventText(built, "footer.state", root, style, Vector2(0, 1), Vector2(102, -10), Vector2(100, 14), 9, TextAnchor::MiddleLeft);
    footer->pointsText = EventText(built, "footer.points", root, style, Vector2(0, 0), Vector2(82, 10), Vector2(40, 14), 9, TextAnchor::MiddleRight);
    footer->thresholdText = EventText(built, "footer.threshold", root, style, Vector2(0, 0), Vector2(122, 10), Vector2(40, 14), 9,
                                      TextAnchor::MiddleLeft);
    const Ref<GameObject> slider = UIL::DefaultControls::CreateSlider(UIL::DefaultControls::Resources());
    slider->set_name(ScriptRuntime::String("footer.progress"));
    slider->get_transform()->SetParent(root->get_transform(), false);
    Place(slider, Vector2(0, 0.5f), Vector2(96, 0), Vector2(84, 8));
    built.named["footer.progress"] = slider;
    footer->progressSlider = slider->GetComponent<UIL::Slider>();
    footer->progressSlider->set_interactable(false);
    const BuiltScreen reward = BuildItemDisplay(style, TileRefs::Full, root);
    Adopt(built, "footer.reward", reward);
    Place(reward.root, Vector2(0, 0.5f), Vector2(27, 0), Vector2(48, 50));
    footer->rewardIcon = reward.root->GetComponent<ItemDisplay>();
    LayRarityRow(footer->rewardIcon->rarityDisplay, Vector2(0.5f, 1), Vector2(0, -5), Vector2(40, 4));
    footer->nextRewardGroup = EventObject(built, "footer.next", root);
    footer->claimGroup = EventObject(built, "footer.claimGroup", root);
    footer->allClaimedGroup = EventObject(built, "footer.allClaimed", root);
    footer->claimButton = EventButton(built, "footer.claim", footer->claimGroup, style, Keys::kFooterClaimButtonKey, Color(0.15f, 0.45f, 0.25f, 1),
                                      Vector2(1, 0.5f), Vector2(-19, 0), Vector2(32, 20));
    return footer;
}
} // namespace

BuiltScreen BuildEventsPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<EventsPanel> panel = NewEventPanel<EventsPanel>(built, "EventsPanel", style);
    const Ref<GameObject>& root = built.root;

    panel->mainEventScreen = EventPlaced(EventObject(built, "main", root), Vector2(0.5f, 1), Vector2(0, -142), Vector2(176, 188));
    const Ref<GameObject> content = EventPlaced(EventObject(built, "main.content", panel->mainEventScreen), Vector2(0.5f, 1), Vector2(0, -94), Vector2(170, 188));
    const Ref<UIL::VerticalLayoutGroup> layout = content->AddComponent<UIL::VerticalLayoutGroup>();
    layout->set_spacing(4);
    layout->set_childForceExpandHeight(false);
    // The page resets the list to its top on entering: anchored at the page's top by its own.
    panel->scrollContent = ReravUveruv::As<ReravUveruv::RectTransform>(content->get_transform().Get());
    panel->scrollContent->set_pivot(Vector2(0.5f, 1));
    panel->scrollContent->set_anchoredPosition(Vector2(0, 0));
    panel->modules = ScriptRuntime::NewArray<Ref<EventModule>>(1);
    (*panel->modules)[0] = BuildSquadronModule(built, content, style);

    panel->leaderboardPage = AddEventLeaderboardPage(built, style);
    panel->rewardsPage = AddEventRewardsPage(built, style);
    panel->thresholdProgress = BuildEventFooter(built, style);

    panel->rankingButton = EventButton(built, "rankingButton", root, style, Keys::kRankingButtonKey, kEventButtonColor, Vector2(0.5f, 0),
                                       Vector2(-58, 20), Vector2(54, 24));
    panel->rewardsButton = EventButton(built, "rewardsButton", root, style, Keys::kRewardsButtonKey, kEventButtonColor, Vector2(0.5f, 0),
                                       Vector2(0, 20), Vector2(54, 24));
    panel->continueButton = EventButton(built, "continueButton", root, style, Keys::kContinueButtonKey, Color(0.15f, 0.45f, 0.25f, 1),
                                        Vector2(0.5f, 0), Vector2(58, 20), Vector2(54, 24));
    return built;
}

BuiltScreen BuildEventsIntroPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<EventsIntroPanel> panel = NewEventPanel<EventsIntroPanel>(built, "EventsIntroPanel", style);
    const Ref<GameObject>& root = built.root;

    const Ref<GameObject> splash = panel->splashGroup = EventPlaced(EventObject(built, "splash", root), Vector2(0.5f, 1), Vector2(0, -150), Vector2(176, 204));
    panel->phaseImage = NewWebSprite(built, "phaseImage", splash);
    Place(panel->phaseImage->get_gameObject(), Vector2(0.5f, 1), Vector2(0, -30), Vector2(170, 60));
    panel->particles = EventObject(built, "particles", splash)->AddComponent<ReravUveruv::ParticleSystem>();
    panel->descriptionText = EventText(built, "description", splash, style, Vector2(0.5f, 1), Vector2(0, -76), Vector2(170, 28), 10);
    panel->introText = EventText(built, "intro", splash, style, Vector2(0.5f, 1), Vector2(0, -108), Vector2(170, 30), 9);
    // The two headline rewards side by side, each its name over its rarity.
    const struct
    {
        const char* name;
        const char* rarity;
        float x;
        Ref<UIL::Text> EventsIntroPanel::*text;
        Ref<RarityDisplay> EventsIntroPanel::*display;
    } rewards[] = {{"firstReward", "firstRarity", -44, &EventsIntroPanel::firstRewardName, &EventsIntroPanel::firstRewardRarity},
                   {"secondReward", "secondRarity", 44, &EventsIntroPanel::secondRewardName, &EventsIntroPanel::secondRewardRarity}};
    for (const auto& reward : rewards)
    {
        panel.Get()->*reward.text = EventText(built, reward.name, splash, style, Vector2(0.5f, 1), Vector2(reward.x, -134), Vector2(84, 16), 9);
        LayRarityRow(panel.Get()->*reward.display = NewRarity(built, reward.rarity, splash, 5), Vector2(0.5f, 1), Vector2(reward.x, -150),
                     Vector2(50, 8));
    }
    panel->rewardsButton = EventButton(built, "rewardsButton", splash, style, Keys::kRewardsButtonKey, kEventButtonColor, Vector2(0.5f, 0),
                                       Vector2(-40, 14), Vector2(70, 22));
    panel->factionWinnerButton = EventButton(built, "winnerButton", splash, style, Keys::kFactionWinnerKey, kEventButtonColor, Vector2(0.5f, 0),
                                             Vector2(40, 14), Vector2(70, 22));
    panel->factionWinnerView = EventPlaced(EventObject(built, "winner", root), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(160, 120));
    EventSheet(built, "winner.frame", panel->factionWinnerView, kEventBarColor, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(160, 120));
    panel->factionWinnerHideButton = EventButton(built, "winnerHide", panel->factionWinnerView, style, nullptr, kEventCloseColor, Vector2(1, 1),
                                                 Vector2(-12, -12), Vector2(16, 16));
    panel->rewardsPage = AddEventRewardsPage(built, style);

    // The store insert along the bottom; its layout answers fill it.
    const Ref<GameObject> store = EventPlaced(EventObject(built, "store", root), Vector2(0.5f, 0), Vector2(0, 30), Vector2(176, 56));
    const Ref<GameObject> strip = EventPlaced(EventObject(built, "store.content", store), Vector2(0, 1), Vector2(88, -28), Vector2(176, 56));
    panel->storeRoot = store->AddComponent<LayoutInsert>();
    panel->storeRoot->content = ReravUveruv::As<ReravUveruv::RectTransform>(strip->get_transform().Get());
    return built;
}

BuiltScreen BuildExpeditionPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<ExpeditionPanel> panel = NewEventPanel<ExpeditionPanel>(built, "ExpeditionPanel", style);
    const Ref<GameObject>& root = built.root;
    panel->image = NewWebSprite(built, "image", root);
    Place(panel->image->get_gameObject(), Vector2(0.5f, 1), Vector2(0, -84), Vector2(170, 70));
    panel->panelText = EventText(built, "panelText", root, style, Vector2(0.5f, 1), Vector2(0, -130), Vector2(170, 18), 11);
    panel->descriptionText = EventText(built, "description", root, style, Vector2(0.5f, 1), Vector2(0, -160), Vector2(170, 40), 9);
    panel->rulesText = EventText(built, "rules", root, style, Vector2(0.5f, 1), Vector2(0, -204), Vector2(170, 44), 9);
    panel->specialCrewText = EventText(built, "specialCrew", root, style, Vector2(0, 0), Vector2(30, 70), Vector2(40, 16), 10);
    panel->voteGroup = EventPlaced(EventObject(built, "vote", root), Vector2(0.5f, 0), Vector2(20, 70), Vector2(120, 16));
    panel->voteText = EventText(built, "vote.text", panel->voteGroup, style, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(120, 16), 9);
    panel->beginButton = NewBuyButton(built, "begin", root, style);
    Place(panel->beginButton->get_gameObject(), Vector2(0.5f, 0), Vector2(0, 30), Vector2(100, 28));
    return built;
}

void BuildEventHUDButtonFace(BuiltScreen& screen, const Ref<EventHUDBtn>& button, const ScreenStyle& style)
{
    const Ref<GameObject> box = button->get_gameObject();
    button->icon = NewWebSprite(screen, "Event.Icon", box);
    Place(button->icon->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(26, 26));
    // The label under the box, reaching right from the screen's edge (the box sits near it).
    button->label = EventText(screen, "Event.Label", box, style, Vector2(0.5f, 0), Vector2(14, -7), Vector2(64, 12), 8);
    button->label->set_horizontalOverflow(ReravUveruv::HorizontalWrapMode::Overflow);
    const Ref<UIL::Image> marker = NewImage(screen, "Event.Marker", box);
    marker->set_color(Color(0.85f, 0.15f, 0.15f, 1));
    Place(marker->get_gameObject(), Vector2(1, 1), Vector2(-3, -3), Vector2(9, 9));
    button->unclaimedMarker = marker->get_gameObject();
    button->unclaimedMarker->SetActive(false);
}
} // namespace Game::Screens
