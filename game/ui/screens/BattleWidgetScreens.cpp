#include "game/ui/screens/BattleWidgetScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewCardXL.h"
#include "game/features/ships/BattleBars.h"
#include "game/features/ships/ShipBattleActionButton.h"
#include "game/features/ships/ShipBattleAttackText.h"
#include "game/features/ships/ShipBattleUnitDisplay.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutGroup.h"

#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/TextRendering.h"

#include <string>

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;

namespace
{
constexpr float kSegmentWidth = 10.0f;
constexpr float kSegmentsWidth = 200.0f;
constexpr int32_t kAttackTextPool = 8;
constexpr int32_t kPips = 3, kChargeSlots = 3, kStats = 3;
// The unit display (160 x 60): rows of labels, the bars between them.
constexpr float kRowHeight = 16.0f, kNameWidth = 112.0f, kStatusesWidth = 44.0f;
constexpr float kBarWidth = 150.0f, kBarHeight = 6.0f;
constexpr float kStatWidth = 52.0f, kStatIcon = 12.0f;
// The action button (40 x 40): its icon, the bonus tag and the small marks.
constexpr float kButtonSize = 40.0f, kIconSize = 18.0f, kTagHeight = 12.0f, kPip = 4.0f;

// The hidden holder of a widget's prefabs: a copy made of an active template is active.
Ref<GameObject> Templates(BuiltScreen& built, const Ref<GameObject>& root)
{
    const Ref<GameObject> holder = Named(built, "templates", NewPanel("templates", root));
    holder->SetActive(false);
    return holder;
}

Ref<ReravUveruv::ParticleSystem> NewParticles(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return Named(built, name, NewPanel(name.c_str(), parent))->AddComponent<ReravUveruv::ParticleSystem>();
}

Ref<ReravUveruv::RectTransform> RectTransformOf(const Ref<GameObject>& go)
{
    return ReravUveruv::As<ReravUveruv::RectTransform>(go->get_transform().Get());
}

// The widget's root, inactive while it is wired so that it wakes with its references set.
Ref<GameObject> NewWidgetRoot(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> root = NewRoot(built, name, parent);
    root->SetActive(false);
    return root;
}

BuiltScreen Finish(BuiltScreen built)
{
    built.root->SetActive(true);
    return built;
}

// A pulse that swells its object's height.
void ScalePulse(UIPulse& pulse)
{
    pulse.scale->enabled = true;
    pulse.scale->pulseScale = ReravUveruv::Vector3(1.0f, 1.25f, 1.0f);
}

Ref<UIL::Image> NewFilledImage(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    const Ref<UIL::Image> image = NewImage(built, name, parent);
    image->set_type(UIL::Image::Type::Filled);
    image->set_fillMethod(UIL::Image::FillMethod::Horizontal);
    return image;
}

// A stat shown as a tag: its value centred over the rect, no icon.
void PlaceTag(const Ref<BattleStat>& stat, Vector2 at, Vector2 size)
{
    Place(stat->get_gameObject(), Vector2(0.5f, 0.0f), at, size);
    Place(stat->icon->get_gameObject(), Vector2(0.0f, 0.5f), Vector2(0, 0), Vector2(0, 0));
    Place(stat->valueText->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), size);
    stat->valueText->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
}
} // namespace

BuiltScreen BuildShipBattleBar(const ScreenStyle&, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewWidgetRoot(built, "ShipBattleBar", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(120, 8));
    const Ref<ShipBattleBar> bar = root->AddComponent<ShipBattleBar>();
    if (refs == TileRefs::Full)
    {
        bar->bar = NewImage(built, "bar", root);
        bar->deltaBar = NewImage(built, "delta", root);
        bar->lowPulse = root->AddComponent<UIPulse>();
        ScalePulse(*bar->lowPulse);
    }
    return Finish(std::move(built));
}

BuiltScreen BuildBattleBar(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewWidgetRoot(built, "BattleBar", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(kSegmentsWidth, 8));
    const Ref<BattleBar> bar = root->AddComponent<BattleBar>();
    const Ref<GameObject> segments = Named(built, "segments", NewPanel("segments", root));
    Place(segments, Vector2(0.0f, 0.5f), Vector2(kSegmentsWidth / 2, 0), Vector2(kSegmentsWidth, 8));
    segments->AddComponent<UIL::HorizontalLayoutGroup>();
    bar->segmentContainer = RectTransformOf(segments);
    if (refs == TileRefs::Bare)
        return Finish(std::move(built));
    bar->fillGraphic = NewImage(built, "fill", root);
    bar->frameGraphic = NewImage(built, "frame", root);
    bar->valueText = NewText(built, "value", root, style);
    const Ref<GameObject> segment = Named(built, "templates.segment", NewPanel("segment", Templates(built, root)));
    segment->AddComponent<UIL::LayoutElement>()->set_preferredWidth(kSegmentWidth);
    const Ref<BattleBarSegment> prefab = segment->AddComponent<BattleBarSegment>();
    prefab->fillGraphic = NewImage(built, "templates.segment.fill", segment);
    prefab->fillRect = RectTransformOf(prefab->fillGraphic->get_gameObject());
    prefab->deltaGraphic = NewImage(built, "templates.segment.delta", segment);
    prefab->deltaRect = RectTransformOf(prefab->deltaGraphic->get_gameObject());
    bar->segmentPrefab = prefab;
    return Finish(std::move(built));
}

BuiltScreen BuildStatusIcon(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewWidgetRoot(built, "StatusIcon", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(24, 24));
    const Ref<ShipBattleStatusIcon> icon = root->AddComponent<ShipBattleStatusIcon>();
    if (refs == TileRefs::Full)
    {
        icon->group = AddCanvasGroup(root);
        icon->label = NewText(built, "text", root, style);
        icon->icon = NewWebSprite(built, "icon", root);
        icon->effect = NewParticles(built, "effect", root);
    }
    return Finish(std::move(built));
}

BuiltScreen BuildUnitDisplay(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewWidgetRoot(built, "UnitDisplay", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(160, 60));
    const Ref<NewShipBattleUnitDisplay> display = root->AddComponent<NewShipBattleUnitDisplay>();
    if (refs == TileRefs::Bare)
        return Finish(std::move(built));
    // Top to bottom: the name with the status icons beside it, the shield and hull bars, and the
    // three stats side by side, each an icon left of its value; nothing overlaps.
    const Vector2 top(0.5f, 1.0f), topLeft(0.0f, 1.0f), topRight(1.0f, 1.0f), bottom(0.5f, 0.0f), right(1.0f, 0.5f);
    const ReravUveruv::Vector3 mirrored(-1.0f, 1.0f, 1.0f);
    display->nameText = NewText(built, "name", root, style);
    Place(display->nameText->get_gameObject(), topLeft, Vector2(kNameWidth / 2, -kRowHeight / 2), Vector2(kNameWidth, kRowHeight));
    const Ref<GameObject> statuses = Named(built, "statuses", NewPanel("statuses", root));
    Place(statuses, topRight, Vector2(-kStatusesWidth / 2, -kRowHeight / 2), Vector2(kStatusesWidth, kRowHeight));
    display->statusContainer = statuses->get_transform();
    const BuiltScreen shields = BuildShipBattleBar(style, TileRefs::Full, root);
    Place(shields.root, top, Vector2(0, -kRowHeight - kBarHeight / 2 - 2), Vector2(kBarWidth, kBarHeight));
    Adopt(built, "shields", shields);
    display->shieldBar = shields.root->GetComponent<ShipBattleBar>();
    const BuiltScreen hull = BuildShipBattleBar(style, TileRefs::Full, root);
    Place(hull.root, top, Vector2(0, -kRowHeight - kBarHeight * 1.5f - 4), Vector2(kBarWidth, kBarHeight));
    Adopt(built, "hull", hull);
    display->hullBar = hull.root->GetComponent<ShipBattleBar>();
    display->statLabels = ScriptRuntime::NewArray<Ref<BattleStat>>(kStats);
    display->statAnchors = ScriptRuntime::NewArray<Ref<ReravUveruv::Transform>>(kStats);
    for (int32_t i = 0; i < kStats; ++i)
    {
        const std::string stat = "stat." + std::to_string(i), anchor = "anchor." + std::to_string(i);
        const Vector2 at((float(i) - float(kStats - 1) / 2) * kStatWidth, kRowHeight / 2 + 1);
        const Ref<BattleStat> label = NewBattleStat(built, stat.c_str(), root, style);
        // The display mirrors a label as it animates a new value, so the label is built mirrored
        // and its parts mirrored back: upright before and after.
        Place(label->get_gameObject(), bottom, at, Vector2(kStatWidth, kRowHeight));
        label->get_transform()->set_localScale(mirrored);
        Place(label->icon->get_gameObject(), right, Vector2(-kStatIcon / 2 - 2, 0), Vector2(kStatIcon, kStatIcon));
        Place(label->valueText->get_gameObject(), right, Vector2(-kStatIcon - 4 - (kStatWidth - kStatIcon - 4) / 2, 0),
              Vector2(kStatWidth - kStatIcon - 4, kRowHeight));
        label->icon->get_transform()->set_localScale(mirrored);
        label->valueText->get_transform()->set_localScale(mirrored);
        (*display->statLabels)[size_t(i)] = label;
        const Ref<GameObject> effectAnchor = Named(built, anchor, NewPanel(anchor.c_str(), root));
        Place(effectAnchor, bottom, at, Vector2(kStatWidth, kRowHeight));
        (*display->statAnchors)[size_t(i)] = effectAnchor->get_transform();
    }
    const Ref<GameObject> templates = Templates(built, root);
    display->statEffectPrefab = NewParticles(built, "templates.effect", templates)->get_gameObject();
    const BuiltScreen icon = BuildStatusIcon(style, TileRefs::Full, templates);
    Adopt(built, "templates.statusIcon", icon);
    display->statusIconPrefab = icon.root->GetComponent<ShipBattleStatusIcon>();
    return Finish(std::move(built));
}

BuiltScreen BuildAttackTextManager(const ScreenStyle&, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewWidgetRoot(built, "AttackTexts", parent);
    const Ref<ShipBattleAttackTextManager> manager = root->AddComponent<ShipBattleAttackTextManager>();
    manager->poolSize = kAttackTextPool;
    manager->hitStartColor = Color(1, 1, 1, 1);
    manager->hitEndColor = Color(1, 1, 1, 0);
    manager->missStartColor = Color(0.75f, 0.75f, 0.75f, 1);
    manager->missEndColor = Color(0.75f, 0.75f, 0.75f, 0);
    if (refs == TileRefs::Full)
    {
        const Ref<GameObject> text = Named(built, "templates.text", GameObject::New(ScriptRuntime::String("text")));
        text->get_transform()->SetParent(Templates(built, root)->get_transform(), false);
        text->AddComponent<ReravUveruv::MeshRenderer>();
        text->AddComponent<ReravUveruv::TextMesh>();
        const Ref<ShipBattleAttackText> prefab = text->AddComponent<ShipBattleAttackText>();
        prefab->driftRange = 10.0f;
        manager->textPrefab = prefab;
    }
    return Finish(std::move(built));
}

BuiltScreen BuildActionButton(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewWidgetRoot(built, "ActionButton", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(kButtonSize, kButtonSize));
    root->AddComponent<LongPressEventTrigger>();
    const Ref<ShipBattleActionButton> button = root->AddComponent<ShipBattleActionButton>();
    if (refs == TileRefs::Bare)
        return Finish(std::move(built));
    // Inside the button's square, nothing over its edges: the stat tint behind, the icon at the
    // top, the bonus tag along the bottom with the charge slots above it, the pips and the charge
    // count in the top corners, and the engaged seconds over the icon.
    const Vector2 top(0.5f, 1.0f), bottom(0.5f, 0.0f), topLeft(0.0f, 1.0f), topRight(1.0f, 1.0f), centre(0.5f, 0.5f);
    const Ref<UIL::Image> face = root->AddComponent<UIL::Image>();
    face->set_color(Color(0.1f, 0.12f, 0.18f, 1));
    button->button = root->AddComponent<UIL::Button>();
    button->button->set_targetGraphic(face);
    button->halfTint = NewImage(built, "halfTint", root);
    button->styledGraphic = NewImage(built, "styled", root);
    Place(button->styledGraphic->get_gameObject(), centre, Vector2(0, 0), Vector2(kButtonSize - 6, kButtonSize - 6));
    button->styledGraphic->set_color(Color(0.1f, 0.12f, 0.18f, 1));
    button->frameTint = NewImage(built, "frame", root);
    Place(button->frameTint->get_gameObject(), top, Vector2(0, -1), Vector2(kButtonSize, 2));
    button->extraTint = NewImage(built, "extraTint", root);
    Place(button->extraTint->get_gameObject(), bottom, Vector2(0, 1), Vector2(kButtonSize, 2));
    button->shipIcon = NewWebSprite(built, "shipIcon", root);
    button->crewIcon = NewWebSprite(built, "crewIcon", root);
    for (const Ref<WebSprite>& icon : {button->shipIcon, button->crewIcon})
        Place(icon->get_gameObject(), top, Vector2(0, -kIconSize / 2 - 4), Vector2(kIconSize, kIconSize));
    const Vector2 tagAt(0, kTagHeight / 2 + 2), tag(kButtonSize - 4, kTagHeight);
    button->bonusLabel = NewBattleStat(built, "bonus", root, style);
    PlaceTag(button->bonusLabel, tagAt, tag);
    button->bonusLabel->valueText->set_color(Color(0.05f, 0.06f, 0.1f, 1)); // dark on the stat colour
    button->bonusLabel->get_gameObject()->AddComponent<UIL::Image>()->set_raycastTarget(false);
    button->flyingLabel = NewBattleStat(built, "flying", root, style);
    PlaceTag(button->flyingLabel, tagAt, tag);
    button->flyingLabelGroup = AddCanvasGroup(button->flyingLabel->get_gameObject());
    button->cooldownGroup = NewGroup(built, "cooldown", root);
    button->cooldownFill = NewFilledImage(built, "cooldownFill", button->cooldownGroup->get_gameObject());
    button->cooldownFill->set_color(Color(0, 0, 0, 0.55f));
    button->idleGroup = NewGroup(built, "idle", root);
    button->activeGroup = NewGroup(built, "active", root);
    button->secondsText = NewText(built, "seconds", button->activeGroup->get_gameObject(), style);
    Place(button->secondsText->get_gameObject(), top, Vector2(0, -15), Vector2(20, 12));
    button->secondsText->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    button->usesGroup = NewGroup(built, "uses", root);
    button->usePips = ScriptRuntime::NewArray<Ref<GameObject>>(kPips);
    for (int32_t i = 0; i < kPips; ++i)
    {
        const std::string pip = "pip." + std::to_string(i);
        const Ref<UIL::Image> dot = NewImage(built, pip.c_str(), button->usesGroup->get_gameObject());
        Place(dot->get_gameObject(), topLeft, Vector2(4 + kPip / 2 + float(i) * (kPip + 2), -4 - kPip / 2), Vector2(kPip, kPip));
        (*button->usePips)[size_t(i)] = dot->get_gameObject();
        NewParticles(built, pip + ".particles", (*button->usePips)[size_t(i)]);
    }
    button->chargeCountText = NewText(built, "chargeCount", root, style);
    Place(button->chargeCountText->get_gameObject(), topRight, Vector2(-5, -7), Vector2(8, 12));
    button->chargeCountText->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    button->chargeGroup = NewGroup(built, "charge", root);
    button->chargeSlots = ScriptRuntime::NewArray<Ref<GameObject>>(kChargeSlots);
    button->chargeFills = ScriptRuntime::NewArray<Ref<UIL::Image>>(kChargeSlots);
    const float slotWidth = (kButtonSize - 8 - 2 * float(kChargeSlots - 1)) / float(kChargeSlots);
    for (int32_t i = 0; i < kChargeSlots; ++i)
    {
        const std::string slot = "slot." + std::to_string(i);
        const Ref<UIL::Image> back = NewImage(built, slot.c_str(), button->chargeGroup->get_gameObject());
        back->set_color(Color(0, 0, 0, 0.5f));
        const float x = 4 + slotWidth / 2 + float(i) * (slotWidth + 2) - kButtonSize / 2;
        Place(back->get_gameObject(), bottom, Vector2(x, kTagHeight + 5), Vector2(slotWidth, 2));
        (*button->chargeSlots)[size_t(i)] = back->get_gameObject();
        (*button->chargeFills)[size_t(i)] = NewFilledImage(built, (slot + ".fill").c_str(), back->get_gameObject());
    }
    const Ref<GameObject> templates = Templates(built, root);
    button->cooldownParticlesPrefab = NewParticles(built, "templates.cooldown", templates)->get_gameObject();
    button->abilityReadyParticlesPrefab = NewParticles(built, "templates.ready", templates)->get_gameObject();
    button->statParticles = ScriptRuntime::NewArray<Ref<StatParticles>>(kStats);
    for (int32_t i = 0; i < kStats; ++i)
    {
        const Ref<StatParticles> entry = ScriptRuntime::New<StatParticles>();
        entry->activeParticles = NewParticles(built, "templates.active." + std::to_string(i), templates)->get_gameObject();
        entry->color = CrewCardXL::SetStatColor(i);
        (*button->statParticles)[size_t(i)] = entry;
    }
    return Finish(std::move(built));
}

BuiltScreen BuildCompactActionButton(const ScreenStyle&, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewWidgetRoot(built, "CompactActionButton", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(40, 40));
    const Ref<NewShipBattleActionButton> button = root->AddComponent<NewShipBattleActionButton>();
    if (refs == TileRefs::Full)
    {
        button->button = NewTileButton(built, "button", root);
        button->fill = Named(built, "fill", NewPanel("fill", root))->get_transform();
        button->shipIcon = NewWebSprite(built, "shipIcon", root);
        button->crewIcon = NewWebSprite(built, "crewIcon", root);
        button->readyPulse = Named(built, "pulse", NewPanel("pulse", root))->AddComponent<UIPulse>();
        ScalePulse(*button->readyPulse);
        button->busyGroup = NewGroup(built, "busy", root);
    }
    return Finish(std::move(built));
}
} // namespace Game::Screens
