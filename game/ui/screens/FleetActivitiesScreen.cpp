#include "game/ui/screens/FleetActivitiesScreen.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/FleetActivitiesProtocol.h"
#include "game/features/fleets/FleetActivitiesModule.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/screens/FleetScreenParts.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/ListScreenParts.h"

#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Transform.h"

#include <string>

namespace Game::Screens
{
namespace
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UI = ReravUveruv::UI;
namespace Texts = Protocol::FleetActivities;

const Color kActivitiesAction(0.2f, 0.4f, 0.6f, 1);
const Color kActivitiesSheet(0.1f, 0.13f, 0.22f, 1);
const Color kActivitiesLit(0.93f, 0.65f, 0.04f, 1);
constexpr float kActivityRowHeight = 46;
constexpr float kMarkerWidth = 8;

Ref<UI::Image> Sheet(const char* name, const Ref<GameObject>& parent, Color color, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> go = NewPanel(name, parent);
    Place(go, anchor, offset, size);
    go->AddComponent<ReravUveruv::CanvasRenderer>();
    const Ref<UI::Image> image = go->AddComponent<UI::Image>();
    image->set_color(color);
    return image;
}


// A tab of the module: its face, a strip lit while it is on, its label.
Ref<UI::Toggle> Tab(const FleetParts& parts, const char* name, const Ref<GameObject>& parent, const Ref<UI::ToggleGroup>& group, const char* key,
                    float x)
{
    const Ref<UI::Image> face = Sheet(name, parent, kActivitiesSheet, Vector2(0, 1), Vector2(x, -8), Vector2(66, 16));
    const Ref<UI::Toggle> toggle = face->get_gameObject()->AddComponent<UI::Toggle>();
    toggle->set_targetGraphic(face);
    toggle->graphic = Sheet("On", face->get_gameObject(), kActivitiesLit, Vector2(0.5f, 0), Vector2(0, 1), Vector2(66, 2));
    toggle->set_group(group);
    const Ref<Text::LumitextUI> label = parts.Label("Label", face->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 1), Vector2(66, 14));
    label->set_fontSize(9);
    label->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    label->get_gameObject()->AddComponent<LocalizedText>()->key = ScriptRuntime::String(key);
    return toggle;
}

// A button whose label shows the text of the key.
Ref<UI::Button> KeyedButton(const FleetParts& parts, const char* name, const Ref<GameObject>& parent, const char* key, Vector2 anchor, Vector2 offset,
                            Vector2 size)
{
    const Ref<UI::Button> button = parts.Button(name, parent, "", anchor, offset, size);
    const Ref<Text::LumitextUI> label = parts.Label("Label", button->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), size);
    label->set_fontSize(9);
    label->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    label->get_gameObject()->AddComponent<LocalizedText>()->key = ScriptRuntime::String(key);
    return button;
}

// A milestone of a row: its marker on the bar (checked once claimed, lit while claimable, its
// threshold under it), its reward and quantity over it, the marker's claim button.
Ref<FleetHubActivityMilestone> Milestone(const FleetParts& parts, const char* name, const Ref<GameObject>& row, float barY)
{
    // Over the whole row, so the marker's position along the bar reads in the row's own frame; a
    // slot hidden hides its marker.
    const Ref<GameObject> slot = NewPanel(name, row);
    const Ref<ReravUveruv::RectTransform> frame = ReravUveruv::As<ReravUveruv::RectTransform>(slot->get_transform().Get());
    frame->set_anchorMin(Vector2(0, 0));
    frame->set_anchorMax(Vector2(1, 1));
    frame->set_sizeDelta(Vector2(0, 0));
    const Ref<FleetHubActivityMilestone> milestone = slot->AddComponent<FleetHubActivityMilestone>();
    const Ref<UI::Image> marker = Sheet("Marker", slot, Color(1, 1, 1, 1), Vector2(0, 0.5f), Vector2(0, barY), Vector2(kMarkerWidth, 10));
    milestone->markerGroup = ReravUveruv::As<ReravUveruv::RectTransform>(marker->get_transform().Get());
    milestone->markerGraphic = marker;
    const Ref<GameObject> markerObject = marker->get_gameObject();
    milestone->claimableHighlight = Sheet("Highlight", markerObject, kActivitiesLit, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(12, 14))->get_gameObject();
    milestone->claimableHighlight->SetActive(false);
    milestone->checkMark = Sheet("Check", markerObject, Color(0.2f, 0.8f, 0.3f, 1), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(6, 6))->get_gameObject();
    milestone->checkMark->SetActive(false);
    milestone->claimButton = markerObject->AddComponent<UI::Button>();
    milestone->thresholdText = parts.Label("Threshold", markerObject, Vector2(0.5f, 0), Vector2(0, -6), Vector2(30, 10));
    milestone->thresholdText->set_fontSize(7);
    milestone->thresholdText->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    const Ref<GameObject> reward = NewPanel("Reward", markerObject);
    Place(reward, Vector2(0.5f, 1), Vector2(0, 6), Vector2(10, 10));
    reward->AddComponent<ReravUveruv::CanvasRenderer>();
    reward->AddComponent<UI::Image>();
    milestone->rewardIcon = reward->AddComponent<WebSprite>();
    milestone->quantityText = parts.Label("Quantity", markerObject, Vector2(0.5f, 1), Vector2(9, 6), Vector2(16, 10));
    milestone->quantityText->set_fontSize(7);
    return milestone;
}

// An activity row: its icon and title, the bar with its progress and goal and its milestones, the
// rewards button.
Ref<FleetHubActivitiesPrefab> ActivityRow(const FleetParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = Sheet("FleetHubActivitiesPrefab", templates, kActivitiesSheet, Vector2(0.5f, 1), Vector2(0, -23),
                                      Vector2(168, kActivityRowHeight))->get_gameObject();
    Parts::KeepSizeInList(row, Vector2(168, kActivityRowHeight));
    const Ref<FleetHubActivitiesPrefab> prefab = row->AddComponent<FleetHubActivitiesPrefab>();
    const Ref<GameObject> icon = NewPanel("Icon", row);
    Place(icon, Vector2(0, 1), Vector2(10, -10), Vector2(14, 14));
    icon->AddComponent<ReravUveruv::CanvasRenderer>();
    icon->AddComponent<UI::Image>();
    prefab->icon = icon->AddComponent<WebSprite>();
    prefab->titleText = parts.Label("Title", row, Vector2(0, 1), Vector2(68, -10), Vector2(100, 12));
    prefab->titleText->set_fontSize(9);
    prefab->progressText = parts.Label("Progress", row, Vector2(1, 1), Vector2(-40, -10), Vector2(30, 12));
    prefab->progressText->set_fontSize(8);
    prefab->progressText->set_alignment(int32_t(Text::TextAlignmentOptions::Right));
    prefab->goalText = parts.Label("Goal", row, Vector2(1, 1), Vector2(-12, -10), Vector2(26, 12));
    prefab->goalText->set_fontSize(8);

    // The bar along the row, its left end where the first marker stands at 0.
    const float barY = -6;
    const Ref<GameObject> bar = UI::DefaultControls::CreateSlider(UI::DefaultControls::Resources());
    bar->set_name(ScriptRuntime::String("ProgressBar"));
    bar->get_transform()->SetParent(row->get_transform(), false);
    Place(bar, Vector2(0, 0.5f), Vector2(66, barY), Vector2(110, 6));
    prefab->progressSlider = bar->GetComponent<UI::Slider>();
    prefab->progressSlider->set_interactable(false);
    // A dark track, the fleet's progress lit along it, no knob.
    prefab->progressSlider->get_fillRect()->GetComponent<UI::Image>()->set_color(kActivitiesLit);
    if (const Ref<ReravUveruv::Transform> track = bar->get_transform()->Find(ScriptRuntime::String(UI::DefaultControls::kBackgroundName)))
        track->GetComponent<UI::Image>()->set_color(Color(0.3f, 0.32f, 0.4f, 1));
    if (const Ref<ReravUveruv::RectTransform> knob = prefab->progressSlider->get_handleRect())
        knob->get_gameObject()->SetActive(false);
    prefab->barRect = ReravUveruv::As<ReravUveruv::RectTransform>(bar->get_transform().Get());
    prefab->barRect->set_pivot(Vector2(0, 0.5f)); // its position is its left end
    prefab->barRect->set_anchoredPosition(Vector2(11 + kMarkerWidth, barY));
    prefab->milestone1 = Milestone(parts, "Milestone1", row, barY);
    prefab->milestone2 = Milestone(parts, "Milestone2", row, barY);
    prefab->milestone3 = Milestone(parts, "Milestone3", row, barY);

    prefab->actionButton = parts.Button("Action", row, "", Vector2(1, 0.5f), Vector2(-21, barY), Vector2(38, 14));
    prefab->actionText = parts.Label("ActionLabel", prefab->actionButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(38, 12));
    prefab->actionText->set_fontSize(7);
    prefab->actionText->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    return prefab;
}

// A contribution row: the position, the member's name and points.
Ref<FleetHubActivitiesMemberPrefab> ContributionRow(const FleetParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = Sheet("FleetHubActivitiesMemberPrefab", templates, kActivitiesSheet, Vector2(0.5f, 1), Vector2(0, -9),
                                      Vector2(168, 18))->get_gameObject();
    Parts::KeepSizeInList(row, Vector2(168, 18));
    const Ref<FleetHubActivitiesMemberPrefab> prefab = row->AddComponent<FleetHubActivitiesMemberPrefab>();
    prefab->rankText = parts.Label("Rank", row, Vector2(0, 0.5f), Vector2(14, 0), Vector2(20, 14));
    prefab->nameText = parts.Label("Name", row, Vector2(0, 0.5f), Vector2(80, 0), Vector2(100, 14));
    prefab->pointsText = parts.Label("Points", row, Vector2(1, 0.5f), Vector2(-24, 0), Vector2(40, 14));
    prefab->pointsText->set_alignment(int32_t(Text::TextAlignmentOptions::Right));
    for (const Ref<Text::LumitextUI>& text : {prefab->rankText, prefab->nameText, prefab->pointsText})
        text->set_fontSize(9);
    return prefab;
}

Ref<FleetActivityRewardPreview> PreviewSlot(const FleetParts& parts, const char* name, const Ref<GameObject>& popup, float y)
{
    const Ref<GameObject> slot = NewPanel(name, popup);
    Place(slot, Vector2(0.5f, 1), Vector2(0, y), Vector2(150, 22));
    const Ref<FleetActivityRewardPreview> preview = slot->AddComponent<FleetActivityRewardPreview>();
    preview->group = AddCanvasGroup(slot);
    const Ref<GameObject> icon = NewPanel("Icon", slot);
    Place(icon, Vector2(0, 0.5f), Vector2(46, 0), Vector2(16, 16));
    icon->AddComponent<ReravUveruv::CanvasRenderer>();
    icon->AddComponent<UI::Image>();
    preview->rewardIcon = icon->AddComponent<WebSprite>();
    preview->thresholdText = parts.Label("Threshold", slot, Vector2(0, 0.5f), Vector2(18, 0), Vector2(34, 14));
    preview->nameText = parts.Label("Name", slot, Vector2(0, 0.5f), Vector2(100, 0), Vector2(70, 14));
    preview->quantityText = parts.Label("Quantity", slot, Vector2(1, 0.5f), Vector2(-12, 0), Vector2(22, 14));
    for (const Ref<Text::LumitextUI>& text : {preview->thresholdText, preview->nameText, preview->quantityText})
        text->set_fontSize(9);
    return preview;
}
} // namespace

Ref<FleetActivitiesModule> BuildFleetActivitiesModule(const Ref<GameObject>& parent, const Ref<GameObject>& templates, const ScreenStyle& style)
{
    const FleetParts parts{style, kActivitiesAction};
    const Ref<GameObject> root = NewPanel("FleetActivities", parent);
    const Ref<FleetActivitiesModule> module = root->AddComponent<FleetActivitiesModule>();
    const Ref<UI::ToggleGroup> tabs = root->AddComponent<UI::ToggleGroup>();
    module->activitiesTab = Tab(parts, "ActivitiesTab", root, tabs, Texts::kActivitiesTabKey, 37);
    module->contributionsTab = Tab(parts, "ContributionsTab", root, tabs, Texts::kContributionsTabKey, 105);
    module->dailyTimerTxt = parts.Label("DailyTimer", root, Vector2(1, 1), Vector2(-20, -8), Vector2(36, 14));
    module->dailyTimerTxt->set_fontSize(8);
    module->dailyTimerTxt->set_alignment(int32_t(Text::TextAlignmentOptions::Right));

    module->activitiesView = NewPanel("ActivitiesView", root);
    module->fleetActivityRoot = parts.Column("ActivityRows", module->activitiesView, Vector2(0, -68), Vector2(168, 100));
    module->claimAllBtn = KeyedButton(parts, "ClaimAll", module->activitiesView, Texts::kClaimAllKey, Vector2(0.5f, 0), Vector2(0, 10), Vector2(70, 16));
    module->badge = BuildBadge("ClaimAllBadge", module->claimAllBtn->get_gameObject(), style);
    module->contributionsView = NewPanel("ContributionsView", root);
    module->contributionsView->SetActive(false);
    module->contributionRoot = parts.Column("ContributionRows", module->contributionsView, Vector2(0, -74), Vector2(168, 110));

    module->rewardsPopup = parts.Popup("RewardsPreview", root);
    Sheet("Window", module->rewardsPopup, Color(0.05f, 0.07f, 0.12f, 1), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(164, 110));
    module->preview1 = PreviewSlot(parts, "Preview1", module->rewardsPopup, -32);
    module->preview2 = PreviewSlot(parts, "Preview2", module->rewardsPopup, -56);
    module->preview3 = PreviewSlot(parts, "Preview3", module->rewardsPopup, -80);
    module->rewardsCloseBtn = KeyedButton(parts, "ClosePreview", module->rewardsPopup, Texts::kCloseKey, Vector2(0.5f, 0), Vector2(0, 30), Vector2(60, 16));

    module->waitOverlay = parts.Popup("WaitOverlay", root);
    Sheet("Shade", module->waitOverlay, Color(0, 0, 0, 0.7f), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(176, 150));
    module->waitText = parts.Label("WaitText", module->waitOverlay, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(150, 16));
    module->waitText->set_fontSize(10);
    module->waitText->set_alignment(int32_t(Text::TextAlignmentOptions::Center));

    module->activityPrefab = ActivityRow(parts, templates);
    module->memberListPrefab = ContributionRow(parts, templates);
    return module;
}
}
