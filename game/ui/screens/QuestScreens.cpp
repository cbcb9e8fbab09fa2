#include "game/ui/screens/QuestScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/missions/WarpButtons.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/missions/QuestLine.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/screens/MissionScreens.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Toggle.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include <string>

namespace Game::Screens
{
namespace QuestScreenParts
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;

constexpr float kTemplateWidth = 120.0f;
constexpr float kRowSpacing = 10.0f;
constexpr int32_t kStars = 3;
constexpr int32_t kFactionSlots = 3;

Ref<ReravUveruv::RectTransform> RectOf(const Ref<GameObject>& go)
{
    return ReravUveruv::As<ReravUveruv::RectTransform>(go->get_transform().Get());
}

Ref<GameObject> Object(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent)
{
    return Parts::Named(built, key, NewPanel(key.c_str(), parent));
}

Ref<WebSprite> Sprite(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent)
{
    const Ref<UIL::Image> image = Parts::NewImage(built, key.c_str(), parent);
    return image->get_gameObject()->AddComponent<WebSprite>();
}

Ref<UIL::Button> Button(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent)
{
    return Parts::NewTileButton(built, key.c_str(), parent);
}

Ref<Text::LumitextUI> Label(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    return Parts::NewText(built, key.c_str(), parent, style);
}

Ref<UIL::Image> Graphic(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent)
{
    return Parts::NewImage(built, key.c_str(), parent);
}

Ref<ScriptRuntime::Array<Ref<StarDisplay>>> Stars(BuiltScreen& built, const std::string& prefix, const Ref<GameObject>& parent)
{
    const Ref<ScriptRuntime::Array<Ref<StarDisplay>>> stars = ScriptRuntime::NewArray<Ref<StarDisplay>>(kStars);
    for (int32_t i = 0; i < kStars; ++i)
    {
        const Ref<WebSprite> image = Sprite(built, prefix + std::to_string(i), parent);
        const Ref<StarDisplay> star = image->get_gameObject()->AddComponent<StarDisplay>();
        star->image = image;
        (*stars)[i] = star;
    }
    return stars;
}

// A row of the strip: a horizontal layout with the strip's spacing.
Ref<GameObject> Row(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent)
{
    const Ref<GameObject> row = Object(built, key, parent);
    const Ref<UIL::HorizontalLayoutGroup> layout = row->AddComponent<UIL::HorizontalLayoutGroup>();
    layout->set_spacing(kRowSpacing);
    layout->set_childForceExpandWidth(false);
    return row;
}

// A template of the strip: inactive, as wide as a slot.
Ref<GameObject> Template(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent)
{
    const Ref<GameObject> made = Object(built, key, parent);
    Place(made, Vector2(0.0f, 0.5f), Vector2(0.0f, 0.0f), Vector2(kTemplateWidth, kTemplateWidth));
    made->AddComponent<UIL::LayoutElement>()->set_preferredWidth(kTemplateWidth);
    made->SetActive(false);
    return made;
}

Ref<AeonixQuestItem> NodeTemplate(BuiltScreen& built, const Ref<GameObject>& parent)
{
    const Ref<GameObject> root = Template(built, "nodeTemplate", parent);
    const Ref<AeonixQuestItem> node = root->AddComponent<AeonixQuestItem>();
    node->button = Button(built, "node.button", root);
    node->icon = Sprite(built, "node.icon", root);
    node->currentMarker = Graphic(built, "node.marker", root);
    node->starGroup = Graphic(built, "node.stars", root);
    node->stars = Stars(built, "node.star.", node->starGroup->get_gameObject());
    node->frame = Graphic(built, "node.frame", root);
    node->pulse = Object(built, "node.pulse", root)->AddComponent<UIPulse>();
    node->pulseHalo = Object(built, "node.halo", root)->AddComponent<UIPulse>();
    node->factionIcon = Sprite(built, "node.faction", root);
    node->resolutionIcon = Graphic(built, "node.resolution", root);
    node->accent = Graphic(built, "node.accent", root);
    node->voteBadge = Object(built, "node.vote", root);
    node->voteBadge->SetActive(false);
    return node;
}
}
namespace QSP = QuestScreenParts;

BuiltScreen BuildQuestLine(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent)
{
    BuiltScreen built;
    const Ref<ReravUveruv::GameObject> root = Parts::NewRoot(built, "QuestLine", parent);
    const Ref<AeonixDisplay> line = root->AddComponent<AeonixDisplay>();

    const Ref<ReravUveruv::GameObject> view = QSP::Object(built, "viewport", root);
    const Ref<ReravUveruv::UI::ScrollRect> scroll = view->AddComponent<ReravUveruv::UI::ScrollRect>();
    const Ref<ReravUveruv::GameObject> content = QSP::Object(built, "content", view);
    Place(content, QSP::Vector2(0.0f, 0.5f), QSP::Vector2(0.0f, 0.0f), QSP::Vector2(0.0f, 120.0f));
    QSP::RectOf(content)->set_pivot(QSP::Vector2(0.0f, 0.5f));
    line->content = QSP::RectOf(content);
    line->viewport = QSP::RectOf(view);
    scroll->set_content(line->content);
    scroll->set_viewport(line->viewport);
    scroll->set_horizontal(true);
    scroll->set_vertical(false);
    line->scrollRect = scroll;
    line->questRow = QSP::Row(built, "questRow", content)->get_transform();
    line->lineRow = QSP::Row(built, "lineRow", content)->get_transform();

    const Ref<ReravUveruv::GameObject> templates = QSP::Object(built, "templates", root);
    line->questItemPrefab = QSP::NodeTemplate(built, templates);
    const Ref<ReravUveruv::GameObject> segment = QSP::Template(built, "segmentTemplate", templates);
    line->lineItemPrefab = segment->AddComponent<AeonixLineItem>();
    line->lineItemPrefab->line = QSP::Graphic(built, "segment.line", segment);
    const Ref<ReravUveruv::GameObject> lock = QSP::Template(built, "lockTemplate", templates);
    line->lockItemPrefab = lock->AddComponent<AeonixLockItem>();
    line->lockItemPrefab->label = QSP::Label(built, "lock.label", lock, style);
    line->lockItemPrefab->lockIcon = QSP::Object(built, "lock.icon", lock);

    Ref<ReravUveruv::UI::Toggle>* toggles[] = {&line->tab0Toggle, &line->tab1Toggle, &line->tab2Toggle};
    Ref<Text::LumitextUI>* counts[] = {&line->tab0Count, &line->tab1Count, &line->tab2Count};
    const Ref<ReravUveruv::UI::ToggleGroup> group = QSP::Object(built, "tabs", root)->AddComponent<ReravUveruv::UI::ToggleGroup>();
    for (int32_t tab = 0; tab < 3; ++tab)
    {
        const std::string key = "tab." + std::to_string(tab);
        const Ref<ReravUveruv::UI::Image> image = QSP::Graphic(built, key, group->get_gameObject());
        const Ref<ReravUveruv::UI::Toggle> toggle = image->get_gameObject()->AddComponent<ReravUveruv::UI::Toggle>();
        toggle->set_targetGraphic(image);
        toggle->set_group(group);
        *toggles[tab] = toggle;
        *counts[tab] = QSP::Label(built, key + ".count", image->get_gameObject(), style);
    }
    line->tabAccent = QSP::Graphic(built, "tabAccent", root);
    line->tabIcon = QSP::Sprite(built, "tabIcon", root);
    line->tab0Colour = ReravUveruv::Color(0.4f, 0.6f, 0.8f, 1.0f);
    line->tab1Colour = ReravUveruv::Color(0.6f, 0.4f, 0.8f, 1.0f);
    line->tab2Colour = ReravUveruv::Color(0.9f, 0.6f, 0.2f, 1.0f);
    return built;
}

BuiltScreen BuildQuestPopup(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent)
{
    BuiltScreen built;
    const Ref<QuestPopup> popup = Parts::NewStretchedRoot<QuestPopup>(built, "QuestPopup");
    if (parent)
        built.root->get_transform()->SetParent(parent->get_transform(), false);
    const Ref<ReravUveruv::GameObject> root = built.root;
    const Ref<ReravUveruv::GameObject> body = QSP::Object(built, "body", root);
    Place(body, QSP::Vector2(0.5f, 0.5f), QSP::Vector2(0.0f, 0.0f), QSP::Vector2(1150.0f, 600.0f));
    popup->body = QSP::RectOf(body);
    popup->masteryIcon = QSP::Sprite(built, "masteryIcon", body);
    popup->titleText = QSP::Label(built, "title", body, style);
    popup->questImage = QSP::Sprite(built, "image", body);
    const Ref<ReravUveruv::GameObject> rewards = QSP::Object(built, "rewards", body);
    popup->rewardStrip = rewards->AddComponent<RewardScrollView>();
    popup->rewardStrip->content = QSP::Object(built, "rewards.content", rewards)->get_transform();
    popup->stars = QSP::Stars(built, "star.", body);
    popup->closeButton = QSP::Button(built, "close", body);
    popup->actionButton = QSP::Button(built, "action", body);
    popup->actionLabel = QSP::Label(built, "action.label", popup->actionButton->get_gameObject(), style);
    const BuiltScreen warp = BuildWarpButtons(style, body);
    Parts::Adopt(built, "warp.", warp);
    Parts::Named(built, "warp", warp.root);
    popup->warpButtons = warp.root->GetComponent<WarpButtons>();
    built.root->SetActive(true);
    return built;
}

BuiltScreen BuildDisputePanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent)
{
    BuiltScreen built;
    const Ref<DisputePanel> panel = Parts::NewStretchedRoot<DisputePanel>(built, "DisputePanel");
    if (parent)
        built.root->get_transform()->SetParent(parent->get_transform(), false);
    const Ref<ReravUveruv::GameObject> root = built.root;
    panel->closeButton = QSP::Button(built, "close", root);
    panel->titleText = QSP::Label(built, "title", root, style);
    panel->factionList = QSP::Object(built, "factions", root);
    panel->factionItems = ScriptRuntime::NewArray<Ref<DisputeFactionItem>>(QSP::kFactionSlots);
    panel->resolutionItems = ScriptRuntime::NewArray<Ref<AeonixResolutionItem>>(QSP::kFactionSlots);
    panel->rewardDisplays = ScriptRuntime::NewArray<Ref<ItemDisplay>>(QSP::kFactionSlots);
    for (int32_t i = 0; i < QSP::kFactionSlots; ++i)
    {
        const std::string key = "faction." + std::to_string(i);
        const Ref<ReravUveruv::GameObject> rowObject = QSP::Object(built, key, panel->factionList);
        const Ref<DisputeFactionItem> row = rowObject->AddComponent<DisputeFactionItem>();
        row->nameText = QSP::Label(built, key + ".name", rowObject, style);
        row->mainSlider = QSP::Object(built, key + ".bar", rowObject)->AddComponent<ReravUveruv::UI::Slider>();
        row->fillGraphic = QSP::Graphic(built, key + ".fill", rowObject);
        row->percentText = QSP::Label(built, key + ".percent", rowObject, style);
        row->factionMissionButton = QSP::Button(built, key + ".mission", rowObject);
        row->resolveGroup = QSP::Object(built, key + ".resolve", rowObject);
        row->factionMissionGroup = QSP::Object(built, key + ".missionGroup", rowObject);
        (*panel->factionItems)[i] = row;

        const std::string resolveKey = "resolve." + std::to_string(i);
        const Ref<ReravUveruv::GameObject> resolveObject = QSP::Object(built, resolveKey, root);
        const Ref<AeonixResolutionItem> resolution = resolveObject->AddComponent<AeonixResolutionItem>();
        resolution->button = QSP::Button(built, resolveKey + ".button", resolveObject);
        resolution->label = QSP::Label(built, resolveKey + ".label", resolution->button->get_gameObject(), style);
        (*panel->resolutionItems)[i] = resolution;

        const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, root);
        Parts::Adopt(built, "reward." + std::to_string(i) + ".", tile);
        Parts::Named(built, "reward." + std::to_string(i), tile.root);
        (*panel->rewardDisplays)[i] = tile.root->GetComponent<ItemDisplay>();
    }
    panel->contestGroup = QSP::Object(built, "contest", root);
    panel->victoryGroup = QSP::Object(built, "victory", root);
    panel->victoryIcon = QSP::Sprite(built, "victory.icon", panel->victoryGroup);
    panel->victoryText = QSP::Label(built, "victory.text", panel->victoryGroup, style);
    panel->missionGroup = QSP::Object(built, "mission", root);
    panel->missionImage = QSP::Sprite(built, "mission.image", panel->missionGroup);
    panel->missionDescription = QSP::Label(built, "mission.description", panel->missionGroup, style);
    panel->cadetObjectA = QSP::Object(built, "cadetA", root);
    panel->cadetObjectB = QSP::Object(built, "cadetB", root);
    panel->standardObject = QSP::Object(built, "standard", root);
    const Ref<ReravUveruv::GameObject> timer = QSP::Object(built, "expeditionTimer", root);
    panel->expeditionTimer = timer->AddComponent<ExpeditionTimer>();
    panel->expeditionTimer->timeText = QSP::Label(built, "expeditionTimer.text", timer, style);
    panel->endExpeditionButton = QSP::Button(built, "endExpedition", root);
    const BuiltScreen line = BuildQuestLine(style, root);
    Parts::Adopt(built, "line.", line);
    panel->questLine = line.root->GetComponent<AeonixDisplay>();
    built.root->SetActive(true);
    return built;
}

BuiltScreen BuildDisputeOverview(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent)
{
    BuiltScreen built;
    const Ref<DisputeOverviewPopUp> popup = Parts::NewStretchedRoot<DisputeOverviewPopUp>(built, "DisputeOverview");
    if (parent)
        built.root->get_transform()->SetParent(parent->get_transform(), false);
    popup->closeButton = QSP::Button(built, "close", built.root);
    popup->descriptionText = QSP::Label(built, "description", built.root, style);
    popup->introImage = QSP::Sprite(built, "image", built.root);
    built.root->SetActive(true);
    return built;
}

BuiltScreen BuildDisputeMarker(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent)
{
    BuiltScreen built;
    built.root = NewPanel("DisputeInfo", parent);
    built.root->SetActive(false);
    const Ref<ReravUveruv::GameObject> root = built.root;
    Place(root, QSP::Vector2(0.5f, 0.5f), QSP::Vector2(0.0f, 0.0f), QSP::Vector2(160.0f, 80.0f));
    const Ref<DisputeInfoPrefab> marker = root->AddComponent<DisputeInfoPrefab>();
    marker->canvasGroup = root->AddComponent<ReravUveruv::CanvasGroup>();
    marker->markerColour = ReravUveruv::Color(1.0f, 1.0f, 1.0f, 1.0f);
    marker->openButton = QSP::Button(built, "DisputeMarker", root);
    const Ref<ReravUveruv::GameObject> button = marker->openButton->get_gameObject();
    marker->nameText = QSP::Label(built, "DisputeMarker.name", button, style);
    marker->statusText = QSP::Label(built, "DisputeMarker.status", button, style);
    marker->episodeLabel = QSP::Label(built, "DisputeMarker.episode", button, style);
    marker->historyOnlyObject = QSP::Object(built, "historyOnly", root);
    marker->historyEpisodeText = QSP::Label(built, "history.episode", marker->historyOnlyObject, style);
    marker->historyProgressText = QSP::Label(built, "history.progress", marker->historyOnlyObject, style);
    return built;
}

BuiltScreen BuildDisputeResolutionPopup(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent)
{
    BuiltScreen built;
    const Ref<DisputeResolutionPopup> popup = Parts::NewStretchedRoot<DisputeResolutionPopup>(built, "DisputeResolution");
    if (parent)
        built.root->get_transform()->SetParent(parent->get_transform(), false);
    const Ref<ReravUveruv::GameObject> root = built.root;
    popup->closeButton = QSP::Button(built, "close", root);
    popup->titleText = QSP::Label(built, "title", root, style);
    popup->episodeText = QSP::Label(built, "episode", root, style);
    popup->messageText = QSP::Label(built, "message", root, style);
    popup->winnerImage = QSP::Sprite(built, "winner", root);
    const Ref<ReravUveruv::GameObject> rewards = QSP::Object(built, "rewards", root);
    popup->rewardRow = rewards->AddComponent<RewardScrollView>();
    popup->rewardRow->content = QSP::Object(built, "rewards.content", rewards)->get_transform();
    popup->effectObject = QSP::Object(built, "effect", root);
    popup->effectObject->SetActive(false);
    built.root->SetActive(true);
    return built;
}
} // namespace Game::Screens
