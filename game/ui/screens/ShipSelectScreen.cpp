#include "game/ui/screens/ShipSelectScreen.h"

#include "game/core/config/WebSprite.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipSelectPanel.h"
#include "game/features/ships/ShipStatPrefab.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ListScreenParts.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Slider.h"

#include <string>

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;
using Align = Text::TextAlignmentOptions;

namespace
{
const Color kShipCardColor(0.12f, 0.16f, 0.26f, 1), kShipSlotColor(0.2f, 0.24f, 0.34f, 1), kShipPipColor(0.4f, 0.75f, 1, 1),
    kShipImageColor(0.25f, 0.3f, 0.42f, 1), kShipActionColor(0.2f, 0.45f, 0.85f, 1), kShipCloseColor(0.55f, 0.2f, 0.2f, 1),
    kShipSliderColor(0.08f, 0.1f, 0.16f, 1);
constexpr float kShipCardWidth = 170, kShipCardHeight = 86, kShipDetailsHeight = 250;

std::string ShipKey(const std::string& prefix, const char* name) { return prefix + name; }

// A level stat as a row of pips, each in its slot, after the stat's short name.
Ref<ShipStatPrefab> ShipNewPipRow(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style,
                              const char* key, Vector2 offset)
{
    const Ref<GameObject> row = Parts::Named(built, name, NewPanel(name.c_str(), parent));
    Place(row, Vector2(0, 1), offset, Vector2(70, 8));
    const Ref<ShipStatPrefab> stat = row->AddComponent<ShipStatPrefab>();
    stat->icon = Parts::NewPlacedImage(built, (name + ".icon").c_str(), row, kShipPipColor, Vector2(0, 0.5f), Vector2(3, 0), Vector2(4, 4));
    Parts::NewKeyedText(built, (name + ".name").c_str(), row, style, key, Vector2(0, 0.5f), Vector2(21, 0), Vector2(28, 8), 6, Align::Left);
    for (int32_t i = 0; i < ShipStatPrefab::kPipCount; ++i)
    {
        const std::string slot = name + ".slot." + std::to_string(i);
        const Ref<UIL::Image> frame =
            Parts::NewPlacedImage(built, slot.c_str(), row, kShipSlotColor, Vector2(0, 0.5f), Vector2(40.0f + 7.5f * float(i), 0), Vector2(6, 6));
        const std::string pip = name + ".pip." + std::to_string(i);
        (*stat->pips)[size_t(i)] = Parts::NewPlacedImage(built, pip.c_str(), frame->get_gameObject(), kShipPipColor, Vector2(0.5f, 0.5f),
                                                         Vector2(0, 0), Vector2(4, 4));
    }
    return stat;
}

// A plain stat: its short name and the value.
Ref<BattleStat> ShipNewPlainStat(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style,
                             const char* key, Vector2 offset)
{
    const Ref<BattleStat> stat = Parts::NewBattleStat(built, name.c_str(), parent, style);
    Place(stat->get_gameObject(), Vector2(0, 1), offset, Vector2(60, 8));
    Place(stat->icon->get_gameObject(), Vector2(0, 0.5f), Vector2(3, 0), Vector2(4, 4));
    stat->icon->GetComponent<UIL::Image>()->set_color(kShipPipColor);
    Parts::NewKeyedText(built, (name + ".name").c_str(), stat->get_gameObject(), style, key, Vector2(0, 0.5f), Vector2(21, 0),
                        Vector2(28, 8), 6, Align::Left);
    Place(stat->valueText->get_gameObject(), Vector2(0, 0.5f), Vector2(50, 0), Vector2(26, 8));
    stat->valueText->set_fontSize(6);
    stat->valueText->set_alignment(int32_t(Align::Left));
    return stat;
}

Ref<GameObject> ShipNewBadge(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style,
                         const char* key, Color color)
{
    const Ref<UIL::Image> badge = Parts::NewPlacedImage(built, name.c_str(), parent, color, Vector2(1, 1), Vector2(-22, -8), Vector2(40, 10));
    Parts::NewKeyedText(built, (name + ".label").c_str(), badge->get_gameObject(), style, key, Vector2(0.5f, 0.5f), Vector2(0, 0),
                        Vector2(40, 10), 6);
    return badge->get_gameObject();
}

// One card under the parent; the full card of the details page also shows the description,
// antimatter, traits, advanced stats, the level stats and the ship's actions.
Ref<ShipPreviewItem> ShipBuildShipCard(BuiltScreen& built, const std::string& prefix, const Ref<GameObject>& parent, const ScreenStyle& style,
                                   bool full)
{
    const Ref<GameObject> root = Parts::Named(built, ShipKey(prefix, "root"), NewPanel("ShipCard", parent));
    Place(root, Vector2(0.5f, 1), Vector2(0, -(full ? kShipDetailsHeight : kShipCardHeight) / 2), Vector2(kShipCardWidth, full ? kShipDetailsHeight : kShipCardHeight));
    root->AddComponent<UIL::Image>()->set_color(kShipCardColor);
    if (!full)
        Parts::KeepSizeInList(root, Vector2(kShipCardWidth, kShipCardHeight));
    const Ref<ShipPreviewItem> card = root->AddComponent<ShipPreviewItem>();

    card->shipName = Parts::NewPlacedText(built, ShipKey(prefix, "name").c_str(), root, style, Vector2(0, 1), Vector2(52, -8), Vector2(96, 12), 9);
    card->levelText = Parts::NewPlacedText(built, ShipKey(prefix, "level").c_str(), root, style, Vector2(1, 1), Vector2(-22, -20), Vector2(40, 10),
                                           7, Align::Right);
    card->maxLevelBadge = Parts::NewKeyedText(built, ShipKey(prefix, "maxLevel").c_str(), root, style, "ship_select_max_badge", Vector2(1, 1),
                                              Vector2(-52, -20), Vector2(24, 10), 6);
    card->rarity = Parts::NewMarkRow(built, ShipKey(prefix, "rarity"), root, Vector2(0, 1), Vector2(24, -19), 6);

    const Ref<UIL::Button> image = Parts::NewTileButton(built, ShipKey(prefix, "image").c_str(), root);
    Place(image->get_gameObject(), Vector2(0, 1), Vector2(20, -46), Vector2(32, 32));
    image->get_gameObject()->GetComponent<UIL::Image>()->set_color(kShipImageColor);
    card->shipImage = image->get_gameObject()->AddComponent<WebSprite>();
    card->detailsButton = image;

    card->currentBadge = ShipNewBadge(built, ShipKey(prefix, "current"), root, style, "ship_select_current", Color(0.2f, 0.55f, 0.3f, 1));
    card->ownedBadge = ShipNewBadge(built, ShipKey(prefix, "owned"), root, style, "ship_select_owned", Color(0.3f, 0.35f, 0.5f, 1));
    card->notOwnedBadge = ShipNewBadge(built, ShipKey(prefix, "notOwned"), root, style, "ship_select_not_owned", Color(0.4f, 0.3f, 0.3f, 1));

    card->shieldsStat = ShipNewPlainStat(built, ShipKey(prefix, "shields"), root, style, "ship_stat_Shields", Vector2(70, -30));
    card->hullStat = ShipNewPlainStat(built, ShipKey(prefix, "hull"), root, style, "ship_stat_Hull", Vector2(130, -30));
    card->attackPips = ShipNewPipRow(built, ShipKey(prefix, "attack"), root, style, "ship_stat_Attack", Vector2(75, -40));
    card->accuracyPips = ShipNewPipRow(built, ShipKey(prefix, "accuracy"), root, style, "ship_stat_Accuracy", Vector2(75, -49));
    card->evasionPips = ShipNewPipRow(built, ShipKey(prefix, "evasion"), root, style, "ship_stat_Evasion", Vector2(75, -58));

    // The schematics: the icon, the count of those held out of those needed and its slider.
    const Ref<GameObject> schematics = Parts::Named(built, ShipKey(prefix, "schematics"), NewPanel("schematics", root));
    Place(schematics, Vector2(0, 0), Vector2(55, 10), Vector2(100, 14));
    card->schematicGroup = schematics;
    card->schematicIcon = Parts::NewPlacedImage(built, ShipKey(prefix, "schematics.icon").c_str(), schematics, kShipImageColor, Vector2(0, 0.5f),
                                                Vector2(5, 0), Vector2(8, 8))
                              ->get_gameObject()
                              ->AddComponent<WebSprite>();
    card->schematicCountLabel = Parts::NewKeyedText(built, ShipKey(prefix, "schematics.label").c_str(), schematics, style, "ship_select_schematics",
                                                    Vector2(0, 0.5f), Vector2(32, 3), Vector2(44, 8), 6, Align::Left);
    card->schematicCount = Parts::NewPlacedText(built, ShipKey(prefix, "schematics.count").c_str(), schematics, style, Vector2(1, 0.5f),
                                                Vector2(-16, 3), Vector2(30, 8), 6, Align::Right);
    const Ref<UIL::Image> track = Parts::NewPlacedImage(built, ShipKey(prefix, "schematics.slider").c_str(), schematics, kShipSliderColor,
                                                        Vector2(0.5f, 0.5f), Vector2(5, -4), Vector2(86, 3));
    const Ref<UIL::Image> fill = Parts::NewImage(built, ShipKey(prefix, "schematics.fill").c_str(), track->get_gameObject());
    card->progressFill = fill;
    card->schematicSlider = track->get_gameObject()->AddComponent<UIL::Slider>();
    card->schematicSlider->set_interactable(false);
    card->schematicSlider->set_fillRect(ReravUveruv::As<ReravUveruv::RectTransform>(fill->get_transform().Get()));

    card->actionButton = Parts::NewLabelledButton(built, ShipKey(prefix, "action"), root, style, nullptr, kShipActionColor, Vector2(1, 0),
                                                  Vector2(-34, 11), Vector2(64, 14), 6);
    card->actionLabel = built.Find(ShipKey(prefix, "action.label"))->GetComponent<Text::LumitextUI>();
    if (!full)
        return card;

    card->shipDescription = Parts::NewPlacedText(built, ShipKey(prefix, "description").c_str(), root, style, Vector2(0.5f, 1), Vector2(0, -80),
                                                 Vector2(160, 20), 6);
    card->shipDescription->set_enableWordWrapping(true);
    const Vector2 statsAt(0, 1);
    card->attackStat = ShipNewPlainStat(built, ShipKey(prefix, "attackStat"), root, style, "ship_stat_Attack", Vector2(40, -98));
    card->accuracyStat = ShipNewPlainStat(built, ShipKey(prefix, "accuracyStat"), root, style, "ship_stat_Accuracy", Vector2(100, -98));
    card->evasionStat = ShipNewPlainStat(built, ShipKey(prefix, "evasionStat"), root, style, "ship_stat_Evasion", Vector2(160, -98));
    Parts::NewKeyedText(built, ShipKey(prefix, "antimatter.name").c_str(), root, style, "ship_select_antimatter", statsAt, Vector2(40, -108),
                        Vector2(70, 8), 6, Align::Left);
    card->antimatterText = Parts::NewPlacedText(built, ShipKey(prefix, "antimatter").c_str(), root, style, statsAt, Vector2(100, -108),
                                                Vector2(40, 8), 6);
    card->traitsText = Parts::NewPlacedText(built, ShipKey(prefix, "traits").c_str(), root, style, Vector2(0.5f, 1), Vector2(0, -118),
                                            Vector2(160, 8), 6);
    card->advancedStatsText = Parts::NewPlacedText(built, ShipKey(prefix, "advanced").c_str(), root, style, Vector2(0.5f, 1), Vector2(0, -150),
                                                   Vector2(160, 56), 6);
    card->advancedStatsText->set_enableWordWrapping(true);
    card->actionDisplays = ScriptRuntime::NewArray<Ref<ShipBattleActionDisplay>>(size_t(kShipCardActionTiles));
    for (int i = 0; i < kShipCardActionTiles; ++i)
    {
        const BuiltScreen tile = BuildActionDisplay(style, TileRefs::Full, root);
        Parts::Adopt(built, ShipKey(prefix, ("actions." + std::to_string(i) + ".").c_str()), tile);
        Place(tile.root, Vector2(0.5f, 0), Vector2(-44.0f + 44.0f * float(i), 50), Vector2(36, 36));
        (*card->actionDisplays)[size_t(i)] = tile.root->GetComponent<ShipBattleActionDisplay>();
    }
    return card;
}
} // namespace

BuiltScreen BuildShipSelectPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<GameObject> root = Parts::NewBackdropRoot(built, "ShipSelectPanel");
    const Ref<ShipSelectPanel> panel = built.root->AddComponent<ShipSelectPanel>();
    Parts::NewKeyedText(built, "title", root, style, "ship_select_title", Vector2(0.5f, 1), Vector2(0, -14), Vector2(120, 16), 11);
    panel->closeButton = Parts::NewLabelledButton(built, "close", root, style, "panel_close", kShipCloseColor, Vector2(1, 1), Vector2(-22, -14),
                                                  Vector2(36, 16));
    NameHudPanelClose(panel->closeButton);

    panel->listView = Parts::NewGroup(built, "list", root);
    const Ref<GameObject> content = Parts::Named(built, "list.content", NewPanel("content", panel->listView->get_gameObject()));
    Place(content, Vector2(0.5f, 0.5f), Vector2(0, -14), Vector2(kShipCardWidth, 284));
    const Ref<UIL::VerticalLayoutGroup> layout = content->AddComponent<UIL::VerticalLayoutGroup>();
    layout->set_spacing(4);
    layout->set_childForceExpandHeight(false);
    panel->content = content->get_transform();

    panel->detailsView = Parts::NewGroup(built, "details", root);
    const Ref<GameObject> details = panel->detailsView->get_gameObject();
    const Ref<GameObject> detailsArea = Parts::Named(built, "details.area", NewPanel("area", details));
    Place(detailsArea, Vector2(0.5f, 1), Vector2(0, -34 - kShipDetailsHeight / 2), Vector2(kShipCardWidth, kShipDetailsHeight));
    panel->detailsItem = ShipBuildShipCard(built, "details.card.", detailsArea, style, true);
    panel->detailsCloseButton = Parts::NewLabelledButton(built, "details.close", details, style, "ship_select_back", kShipCloseColor,
                                                         Vector2(0, 1), Vector2(24, -14), Vector2(36, 16));

    const Ref<GameObject> templates = Parts::Named(built, "templates", NewPanel("templates", root));
    templates->SetActive(false);
    panel->previewPrefab = ShipBuildShipCard(built, "card.", templates, style, false);
    return built;
}
} // namespace Game::Screens
