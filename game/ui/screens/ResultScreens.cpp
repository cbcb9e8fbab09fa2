#include "game/ui/screens/ResultScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewXpSlider.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/events/factions/FactionWidgets.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/items/results/LevelUpPanel.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/items/results/MilestonePanel.h"
#include "game/features/items/results/RewardRows.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/items/results/SingleRewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/missions/WarpButtons.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutGroup.h"

#include "Runtime/ScriptApi/ParticleSystem.h"

#include <string>

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::String;
namespace UIL = ReravUveruv::UI;

namespace
{
// A layout group sizes its children to their preferred size: a prefab laid out in one keeps its
// own size through a layout element.
void KeepSizeInLayout(const Ref<GameObject>& go)
{
    const Vector2 size = go->GetComponent<ReravUveruv::RectTransform>()->get_sizeDelta();
    const Ref<UIL::LayoutElement> element = go->AddComponent<UIL::LayoutElement>();
    element->set_preferredWidth(size.x);
    element->set_preferredHeight(size.y);
}

// The builder's parts, each named into the screen under its key.
struct ResultParts
{
    BuiltScreen& built;
    const ScreenStyle& style;

    Ref<GameObject> Named(const std::string& key, Ref<GameObject> go)
    {
        built.named[key] = go;
        return go;
    }
    Ref<GameObject> Object(const std::string& key, const Ref<GameObject>& parent) { return Named(key, NewPanel(key.c_str(), parent)); }
    Ref<GameObject> Placed(const std::string& key, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size)
    {
        const Ref<GameObject> go = Object(key, parent);
        Place(go, anchor, offset, size);
        return go;
    }
    Ref<Text::LumitextUI> Text(const std::string& key, const Ref<GameObject>& parent, Vector2 anchor = Vector2(0.5f, 0.5f),
                               Vector2 offset = Vector2(0, 0), Vector2 size = Vector2(160, 20))
    {
        const Ref<GameObject> label = Named(key, NewLabel(key.c_str(), parent, "", style));
        Place(label, anchor, offset, size);
        return label->GetComponent<Text::LumitextUI>();
    }
    Ref<ReravUveruv::CanvasGroup> Group(const std::string& key, const Ref<GameObject>& parent) { return AddCanvasGroup(Object(key, parent)); }
    Ref<UIL::Image> Image(const std::string& key, const Ref<GameObject>& parent, Color color, Vector2 anchor, Vector2 offset, Vector2 size)
    {
        const Ref<UIL::Image> image = Placed(key, parent, anchor, offset, size)->AddComponent<UIL::Image>();
        image->set_color(color);
        return image;
    }
    Ref<UIL::Button> Button(const std::string& key, const Ref<GameObject>& parent, const char* label, Vector2 anchor = Vector2(0.5f, 0.1f),
                            Vector2 offset = Vector2(0, 0))
    {
        const Ref<GameObject> button = Named(key, NewButton(key.c_str(), parent, label, Color(0.25f, 0.45f, 0.8f, 1), style));
        Place(button, anchor, offset, Vector2(80, 24));
        return button->GetComponent<UIL::Button>();
    }
    Ref<ReravUveruv::ParticleSystem> Particles(const std::string& key, const Ref<GameObject>& parent)
    {
        return Object(key, parent)->AddComponent<ReravUveruv::ParticleSystem>();
    }
    // A nested screen's names under the prefix.
    void Adopt(const std::string& prefix, const BuiltScreen& nested)
    {
        for (const auto& [name, object] : nested.named)
            built.named[prefix + name] = object;
    }
    // The inactive holder of the screen's prefabs.
    Ref<GameObject> Templates(const Ref<GameObject>& parent)
    {
        const Ref<GameObject> templates = Object("templates", parent);
        templates->SetActive(false);
        return templates;
    }
};

template <class T>
Ref<T> NewResultPanel(BuiltScreen& built, const char* name)
{
    built.root = NewCanvas(name, ReravUveruv::RenderMode::ScreenSpaceOverlay);
    AddCanvasGroup(built.root);
    return built.root->AddComponent<T>();
}

Ref<GameObject> NewResultWidget(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    built.root = GameObject::New(String(name));
    const Ref<ReravUveruv::RectTransform> rect = built.root->AddComponent<ReravUveruv::RectTransform>();
    if (parent)
        rect->SetParent(parent->get_transform(), false);
    return built.root;
}

// One side's battle statistics at a horizontal place of the group: an icon over four rows of a
// label and a bar.
Ref<RewardsPanel::PVPStats> NewResultStats(ResultParts& parts, const std::string& key, const Ref<GameObject>& parent, float x)
{
    const Ref<RewardsPanel::PVPStats> stats = ScriptRuntime::New<RewardsPanel::PVPStats>();
    const Ref<GameObject> side = parts.Placed(key, parent, Vector2(x, 0.5f), Vector2(0, 0), Vector2(80, 60));
    stats->icon = parts.Image(key + ".icon", side, Color(1, 1, 1, 1), Vector2(0.5f, 0.92f), Vector2(0, 0), Vector2(10, 10))
                      ->get_gameObject()->AddComponent<WebSprite>();
    stats->texts = ScriptRuntime::NewArray<Ref<Text::LumitextUI>>(size_t(RewardsPanel::kStatisticRows));
    stats->bars = ScriptRuntime::NewArray<Ref<UIL::Slider>>(size_t(RewardsPanel::kStatisticRows));
    for (size_t row = 0; row < size_t(RewardsPanel::kStatisticRows); ++row)
    {
        const std::string name = key + "." + std::to_string(row);
        const float y = 0.7f - 0.2f * float(row);
        (*stats->texts)[row] = parts.Text(name, side, Vector2(0.3f, y), Vector2(0, 0), Vector2(40, 10));
        const Ref<GameObject> bar = UIL::DefaultControls::CreateSlider(UIL::DefaultControls::Resources());
        bar->set_name(String(name + ".bar"));
        bar->get_transform()->SetParent(side->get_transform(), false);
        Place(bar, Vector2(0.75f, y), Vector2(0, 0), Vector2(36, 6));
        parts.Named(name + ".bar", bar);
        (*stats->bars)[row] = bar->GetComponent<UIL::Slider>();
    }
    return stats;
}

Ref<RarityDisplay> NewResultRarity(ResultParts& parts, const std::string& key, const Ref<GameObject>& parent)
{
    const Ref<GameObject> row = parts.Placed(key, parent, Vector2(0.5f, 0.2f), Vector2(0, 0), Vector2(100, 10));
    const Ref<RarityDisplay> display = row->AddComponent<RarityDisplay>();
    display->marks = ScriptRuntime::NewArray<Ref<GameObject>>(5);
    display->fills = ScriptRuntime::NewArray<Ref<GameObject>>(5);
    for (size_t i = 0; i < 5; ++i)
    {
        const std::string mark = key + "." + std::to_string(i);
        (*display->marks)[i] = parts.Placed(mark, row, Vector2(0.1f + 0.2f * float(i), 0.5f), Vector2(0, 0), Vector2(8, 8));
        (*display->marks)[i]->AddComponent<UIL::Image>();
        (*display->fills)[i] = parts.Object(mark + ".fill", (*display->marks)[i]);
        (*display->fills)[i]->AddComponent<UIL::Image>()->set_color(Color(1, 0.85f, 0.3f, 1));
    }
    return display;
}
} // namespace

namespace
{
template <class G>
Ref<G> NewResultGroup(ResultParts& parts, const std::string& key, const Ref<GameObject>& parent)
{
    const Ref<G> group = ScriptRuntime::New<G>();
    group->root = parts.Object(key, parent);
    group->root->template AddComponent<UIL::VerticalLayoutGroup>()->set_childForceExpandHeight(false);
    return group;
}

Ref<ReravUveruv::Transform> ResultContainer(ResultParts& parts, const std::string& key, const Ref<GameObject>& parent)
{
    const Ref<GameObject> container = parts.Object(key, parent);
    const Ref<UIL::HorizontalLayoutGroup> layout = container->AddComponent<UIL::HorizontalLayoutGroup>();
    layout->set_childForceExpandWidth(false);
    layout->set_childForceExpandHeight(false);
    return container->get_transform();
}

Ref<ItemDisplay> ResultTile(ResultParts& parts, const std::string& prefix, const Ref<GameObject>& parent)
{
    const BuiltScreen tile = BuildItemDisplay(parts.style, TileRefs::Full, parent);
    parts.Adopt(prefix, tile);
    return tile.root->GetComponent<ItemDisplay>();
}

Ref<WebSprite> ResultPicture(ResultParts& parts, const std::string& key, const Ref<GameObject>& parent)
{
    return parts.Image(key, parent, Color(1, 1, 1, 1), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(40, 40))->get_gameObject()->AddComponent<WebSprite>();
}
} // namespace

BuiltScreen BuildItemInfoPopup(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<ItemInfoPopup> popup = NewResultPanel<ItemInfoPopup>(built, "ItemInfoPopup");
    if (refs == TileRefs::Bare)
        return built;
    ResultParts parts{built, style};
    // Everything under one body: entering the panel turns its direct children on.
    const Ref<GameObject> root = parts.Object("body", built.root);
    parts.Image("backdrop", root, Color(0.06f, 0.08f, 0.14f, 0.95f), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(170, 300));
    const Ref<GameObject> content = parts.Placed("content", root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(160, 280));
    content->AddComponent<UIL::VerticalLayoutGroup>()->set_childForceExpandHeight(false);
    popup->closeButton = parts.Button("close", root, "Close", Vector2(0.5f, 0.04f));
    const Ref<GameObject> templates = parts.Templates(root);

    popup->criticalRewardUI = NewResultGroup<CriticalRewardUI>(parts, "critical", content);
    popup->criticalRewardUI->tile = ResultTile(parts, "critical.tile.", popup->criticalRewardUI->root);
    popup->lootUI = NewResultGroup<LootUI>(parts, "loot", content);
    popup->lootUI->container = ResultContainer(parts, "loot.container", popup->lootUI->root);
    popup->lootUI->tilePrefab = ResultTile(parts, "loot.tile.", templates);
    KeepSizeInLayout(popup->lootUI->tilePrefab->get_gameObject()); // the craftable row's tile too
    popup->dailyRewardUI = NewResultGroup<DailyRewardUI>(parts, "daily", content);
    popup->factionPurchaseUI = NewResultGroup<FactionPurchaseUI>(parts, "factionPurchase", content);
    popup->bundleClaimUI = NewResultGroup<BundleClaimUI>(parts, "bundle", content);

    const Ref<CrewUI> crew = popup->crewUI = NewResultGroup<CrewUI>(parts, "crew", content);
    crew->nameText = parts.Text("crew.name", crew->root);
    crew->flavorText = parts.Text("crew.flavor", crew->root);
    crew->traitsText = parts.Text("crew.traits", crew->root);
    crew->rarity = NewResultRarity(parts, "crew.rarity", crew->root);
    crew->portrait = ResultPicture(parts, "crew.portrait", crew->root);
    crew->rarityGraphic = parts.Image("crew.tint", crew->root, Color(1, 1, 1, 1), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(40, 4));
    crew->skillsContainer = ResultContainer(parts, "crew.skills", crew->root);
    const BuiltScreen crewSkill = BuildSkillDisplay(style, TileRefs::Full, templates);
    parts.Adopt("crew.skill.", crewSkill);
    crew->skillPrefab = crewSkill.root->GetComponent<SkillDisplay>();

    const Ref<ItemUI> item = popup->itemUI = NewResultGroup<ItemUI>(parts, "item", content);
    item->tile = ResultTile(parts, "item.tile.", item->root);
    item->nameText = parts.Text("item.name", item->root);
    item->rarityText = parts.Text("item.rarity", item->root);
    item->flavorText = parts.Text("item.flavor", item->root);
    item->skillsContainer = ResultContainer(parts, "item.skills", item->root);
    item->skillPrefab = crew->skillPrefab;

    popup->equippableUI = NewResultGroup<EquippableUI>(parts, "equippable", content);
    popup->equippableUI->container = ResultContainer(parts, "equippable.container", popup->equippableUI->root);
    const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, templates);
    KeepSizeInLayout(card.root);
    parts.Adopt("card.", card);
    popup->equippableUI->cardPrefab = card.root->GetComponent<CrewCard>();
    popup->craftableUI = NewResultGroup<CraftableUI>(parts, "craftable", content);
    popup->craftableUI->container = ResultContainer(parts, "craftable.container", popup->craftableUI->root);
    popup->craftableUI->tilePrefab = popup->lootUI->tilePrefab;

    popup->influenceUI = NewResultGroup<InfluenceUI>(parts, "influence", content);
    popup->influenceUI->row = parts.Object("influence.row", popup->influenceUI->root)->AddComponent<DisputeFactionItem>();
    popup->reputationUI = NewResultGroup<ReputationUI>(parts, "reputation", content);
    const Ref<FactionReputationDisplay> reputation = parts.Object("reputation.display", popup->reputationUI->root)->AddComponent<FactionReputationDisplay>();
    reputation->nameTxt = parts.Text("reputation.name", reputation->get_gameObject());
    reputation->levelTxt = parts.Text("reputation.level", reputation->get_gameObject());
    reputation->percentTxt = parts.Text("reputation.percent", reputation->get_gameObject());
    reputation->nextLevelTxt = parts.Text("reputation.next", reputation->get_gameObject());
    popup->reputationUI->display = reputation;

    const Ref<ShipUI> ship = popup->shipUI = NewResultGroup<ShipUI>(parts, "ship", content);
    ship->image = ResultPicture(parts, "ship.image", ship->root);
    ship->nameText = parts.Text("ship.name", ship->root);
    ship->flavorText = parts.Text("ship.flavor", ship->root);
    ship->schematicMarker = parts.Object("ship.schematic", ship->root);
    ship->rarity = NewResultRarity(parts, "ship.rarity", ship->root);
    ship->statsContainer = parts.Object("ship.stats", ship->root);
    Ref<BattleStat>* rows[] = {&ship->stat1, &ship->stat2, &ship->stat3, &ship->stat4, &ship->stat5};
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const std::string key = "ship.stat." + std::to_string(i + 1);
        const Ref<GameObject> row = parts.Object(key, ship->statsContainer);
        *rows[i] = row->AddComponent<BattleStat>();
        (*rows[i])->valueText = parts.Text(key + ".value", row);
    }
    ship->statText = parts.Text("ship.statText", ship->root);
    ship->actionsContainer = parts.Object("ship.actions", ship->root);
    ship->actions = ScriptRuntime::NewArray<Ref<ShipBattleActionDisplay>>(3);
    for (size_t i = 0; i < 3; ++i)
    {
        const BuiltScreen action = BuildActionDisplay(style, TileRefs::Full, ship->actionsContainer);
        parts.Adopt("ship.action." + std::to_string(i) + ".", action);
        (*ship->actions)[i] = action.root->GetComponent<ShipBattleActionDisplay>();
    }

    popup->messageUI = NewResultGroup<MessageUI>(parts, "message", content);
    popup->messageUI->titleText = parts.Text("message.title", popup->messageUI->root);
    popup->messageUI->bodyText = parts.Text("message.body", popup->messageUI->root);
    popup->lootBoxUI = NewResultGroup<LootBoxUI>(parts, "lootBox", content);
    popup->lootBoxUI->images = ScriptRuntime::NewArray<Ref<WebSprite>>(5);
    for (size_t i = 0; i < 5; ++i)
        (*popup->lootBoxUI->images)[i] = ResultPicture(parts, "lootBox." + std::to_string(i), popup->lootBoxUI->root);
    popup->lootBoxUI->tile = ResultTile(parts, "lootBox.tile.", popup->lootBoxUI->root);
    return built;
}

BuiltScreen BuildSpecialRewardPopup(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<SpecialRewardPopup> popup = NewResultPanel<SpecialRewardPopup>(built, "SpecialRewardPopup");
    if (refs == TileRefs::Bare)
        return built;
    ResultParts parts{built, style};
    // Everything under one body: entering the panel turns its direct children on.
    const Ref<GameObject> body = parts.Object("body", built.root);
    popup->background = parts.Image("background", body, Color(0, 0, 0, 1), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(400, 700));
    const Ref<GameObject> card = parts.Placed("card", body, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(140, 180));
    popup->card = card->GetComponent<ReravUveruv::RectTransform>();
    popup->cardGroup = AddCanvasGroup(card);
    popup->rays = parts.Image("rays", card, Color(1, 1, 0.8f, 0.3f), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(160, 160))->get_transform();
    popup->glowImage = parts.Image("glow", card, Color(1, 1, 1, 0.4f), Vector2(0.5f, 0.5f), Vector2(0, 10), Vector2(120, 120))->get_gameObject();
    const Ref<UIL::Image> frame = parts.Image("frame", card, Color(1, 1, 1, 1), Vector2(0.5f, 0.55f), Vector2(0, 0), Vector2(100, 100));
    popup->rarityFrame = frame->get_gameObject();
    popup->rarityGraphic = frame;
    popup->rarityDisplay = NewResultRarity(parts, "rarity", card);
    const Ref<UIL::Image> image = parts.Image("image", card, Color(1, 1, 1, 1), Vector2(0.5f, 0.55f), Vector2(0, 0), Vector2(90, 90));
    popup->image = image->get_gameObject()->AddComponent<WebSprite>();
    popup->titleText = parts.Text("title", card, Vector2(0.5f, 0.05f));
    popup->subtitleText = parts.Text("subtitle", card, Vector2(0.5f, 0.95f));
    popup->quantityGroup = parts.Group("quantity", card);
    popup->quantityText = parts.Text("quantity.label", popup->quantityGroup->get_gameObject(), Vector2(0.85f, 0.3f), Vector2(0, 0), Vector2(40, 20));
    popup->particles = parts.Object("particles", card);
    popup->particles->SetActive(false);
    popup->skipButton = parts.Button("skip", body, "Skip");
    return built;
}

BuiltScreen BuildRewardRow(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewResultWidget(built, "RewardScrollView", parent);
    const Ref<RewardScrollView> row = root->AddComponent<RewardScrollView>();
    if (refs == TileRefs::Bare)
        return built;
    ResultParts parts{built, style};
    const Ref<GameObject> content = parts.Placed("content", root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(280, 64));
    content->get_transform()->set_localScale(ReravUveruv::Vector3(0.55f, 0.55f, 1));
    const Ref<UIL::HorizontalLayoutGroup> layout = content->AddComponent<UIL::HorizontalLayoutGroup>();
    layout->set_spacing(4);
    layout->set_childForceExpandWidth(false);
    layout->set_childForceExpandHeight(false);
    row->content = content->get_transform();
    const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, parts.Templates(root));
    KeepSizeInLayout(tile.root);
    parts.Adopt("tile.", tile);
    row->tilePrefab = tile.root->GetComponent<ItemDisplay>();
    return built;
}

BuiltScreen BuildRewardsTally(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewResultWidget(built, "RewardsTally", parent);
    const Ref<RewardsTally> tally = root->AddComponent<RewardsTally>();
    if (refs == TileRefs::Bare)
        return built;
    ResultParts parts{built, style};
    tally->group = AddCanvasGroup(root);
    tally->currencyText = parts.Text("currency", root, Vector2(0.2f, 0.5f), Vector2(0, 0), Vector2(50, 20));
    tally->itemText = parts.Text("items", root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(50, 20));
    tally->crewXpText = parts.Text("crewXp", root, Vector2(0.8f, 0.5f), Vector2(0, 0), Vector2(50, 20));
    return built;
}

BuiltScreen BuildLevelRewardItem(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewResultWidget(built, "LevelRewardItem", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(160, 40));
    const Ref<LevelRewardItem> item = root->AddComponent<LevelRewardItem>();
    if (refs == TileRefs::Bare)
        return built;
    ResultParts parts{built, style};
    item->nameText = parts.Text("name", root, Vector2(0.6f, 0.7f), Vector2(0, 0), Vector2(110, 16));
    item->descriptionText = parts.Text("description", root, Vector2(0.6f, 0.3f), Vector2(0, 0), Vector2(110, 16));
    const Ref<UIL::Image> image = parts.Image("image", root, Color(1, 1, 1, 1), Vector2(0.1f, 0.5f), Vector2(0, 0), Vector2(30, 30));
    item->image = image->get_gameObject()->AddComponent<WebSprite>();
    item->unlockedMarker = parts.Object("unlocked", root);
    item->lockedMarker = parts.Object("locked", root);
    return built;
}

BuiltScreen BuildLevelUpPanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<LevelUpPanel> panel = NewResultPanel<LevelUpPanel>(built, "LevelUpPanel");
    if (refs == TileRefs::Bare)
        return built;
    ResultParts parts{built, style};
    // Everything under one body: entering the panel turns its direct children on.
    const Ref<GameObject> body = parts.Object("body", built.root);
    const Ref<GameObject> main = parts.Object("main", body);
    panel->mainGroup = main;
    panel->headerGroup = parts.Placed("header", main, Vector2(0.5f, 0.9f), Vector2(0, 0), Vector2(170, 40));
    panel->titleText = parts.Text("title", panel->headerGroup);
    panel->levelUpParticles = parts.Object("levelUpParticles", panel->headerGroup);
    panel->successGroup = parts.Object("success", panel->headerGroup);
    panel->successParticles = parts.Particles("successParticles", panel->successGroup);
    panel->levelGroup = parts.Placed("level", main, Vector2(0.5f, 0.78f), Vector2(0, 0), Vector2(80, 30));
    panel->levelText = parts.Text("levelText", panel->levelGroup);
    panel->featureGroup = parts.Placed("features", main, Vector2(0.5f, 0.45f), Vector2(0, 0), Vector2(170, 180));
    const Ref<GameObject> container = parts.Object("features.container", panel->featureGroup);
    container->AddComponent<UIL::VerticalLayoutGroup>()->set_childForceExpandHeight(false);
    panel->featureContainer = container->get_transform();
    panel->confirmButton = parts.Button("confirm", main, "OK", Vector2(0.3f, 0.08f));
    panel->secondaryGroup = parts.Group("secondary", main);
    panel->secondaryButton = parts.Button("secondary.button", panel->secondaryGroup->get_gameObject(), "Shuttles", Vector2(0.7f, 0.08f));
    panel->secondaryText = parts.Text("secondary.text", panel->secondaryButton->get_gameObject());
    const Ref<GameObject> templates = parts.Templates(body);
    const BuiltScreen feature = BuildLevelRewardItem(style, TileRefs::Full, templates);
    parts.Adopt("feature.", feature);
    panel->featurePrefab = feature.root->GetComponent<LevelRewardItem>();
    const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, templates);
    parts.Adopt("tile.", tile);
    panel->rewardPrefab = tile.root->GetComponent<ItemDisplay>();
    return built;
}

BuiltScreen BuildRewardsPanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<RewardsPanel> panel = NewResultPanel<RewardsPanel>(built, "RewardsPanel");
    if (refs == TileRefs::Bare)
        return built;
    ResultParts parts{built, style};
    // Everything under one body: entering the panel turns its direct children on.
    const Ref<GameObject> root = parts.Object("body", built.root);
    parts.Image("backdrop", root, Color(0.08f, 0.1f, 0.16f, 1), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 320));
    const Ref<RewardsPanel::DisplayObjects> display = ScriptRuntime::New<RewardsPanel::DisplayObjects>();
    panel->display = display;
    const Vector2 header(0.5f, 0.93f), headerSize(170, 30);
    display->levelUpHeader = parts.Placed("levelUpHeader", root, header, Vector2(0, 0), headerSize);
    display->successHeader = parts.Image("successHeader", root, Color(0.2f, 0.6f, 0.3f, 1), header, Vector2(0, 0), headerSize)->get_gameObject();
    display->failureHeader = parts.Image("failureHeader", root, Color(0.7f, 0.2f, 0.2f, 1), header, Vector2(0, 0), headerSize)->get_gameObject();
    panel->titleText = parts.Text("title", root, header);
    display->levelGroup = parts.Placed("level", root, Vector2(0.5f, 0.85f), Vector2(0, 0), Vector2(60, 20));
    panel->levelText = parts.Text("levelText", display->levelGroup);
    display->featureGroup = parts.Placed("features", root, Vector2(0.5f, 0.3f), Vector2(0, 0), Vector2(170, 60));
    panel->featureContainer = parts.Object("features.container", display->featureGroup)->get_transform();
    display->failureHints = parts.Placed("failureHints", root, Vector2(0.5f, 0.3f), Vector2(0, 0), Vector2(170, 60));
    panel->failureHintText = parts.Text("hintText", display->failureHints, Vector2(0.5f, 0.8f));
    panel->crewHintButton = parts.Button("crewHint", display->failureHints, "Crew", Vector2(0.2f, 0.2f));
    panel->storeButton1 = parts.Button("store1", display->failureHints, "Store", Vector2(0.8f, 0.2f));
    panel->storeButton2 = parts.Button("store2", display->failureHints, "Store", Vector2(0.8f, 0.2f));
    display->crewGroup = parts.Placed("crew", root, Vector2(0.5f, 0.74f), Vector2(0, 0), Vector2(170, 60));
    const Ref<GameObject> crewContainer = parts.Object("crew.container", display->crewGroup);
    crewContainer->get_transform()->set_localScale(ReravUveruv::Vector3(0.45f, 0.45f, 1));
    const Ref<UIL::HorizontalLayoutGroup> crewLayout = crewContainer->AddComponent<UIL::HorizontalLayoutGroup>();
    crewLayout->set_childForceExpandWidth(false);
    crewLayout->set_childForceExpandHeight(false);
    panel->crewContainer = crewContainer->get_transform();
    display->narrativeGroup = parts.Placed("narrative", root, Vector2(0.5f, 0.86f), Vector2(0, 0), Vector2(170, 16));
    panel->narrativeText = parts.Text("narrativeText", display->narrativeGroup);
    display->masteryGroup = parts.Placed("mastery", root, Vector2(0.5f, 0.2f), Vector2(0, 0), Vector2(170, 40));
    panel->masteryNameText = parts.Text("masteryName", display->masteryGroup, Vector2(0.3f, 0.7f), Vector2(0, 0), Vector2(80, 16));
    panel->difficultySprite = parts.Image("difficulty", display->masteryGroup, Color(1, 1, 1, 1), Vector2(0.05f, 0.5f), Vector2(0, 0), Vector2(16, 16));
    display->masteryUnlockedGroup = parts.Object("masteryUnlocked", display->masteryGroup);
    display->completionGroup = parts.Placed("completion", display->masteryGroup, Vector2(0.7f, 0.5f), Vector2(0, 0), Vector2(80, 30));
    panel->masteryCaptionText = parts.Text("caption", display->completionGroup, Vector2(0.5f, 0.2f), Vector2(0, 0), Vector2(80, 12));
    panel->stars = ScriptRuntime::NewArray<Ref<UIL::Graphic>>(3);
    for (size_t i = 0; i < 3; ++i)
        (*panel->stars)[i] = parts.Image("star." + std::to_string(i), display->completionGroup, Color(1, 1, 1, 1),
                                         Vector2(0.2f + 0.3f * float(i), 0.7f), Vector2(0, 0), Vector2(12, 12));
    display->conflictProgressGroup = parts.Placed("conflictProgress", display->masteryGroup, Vector2(0.7f, 0.1f), Vector2(0, 0), Vector2(80, 12));
    panel->conflictDoneText = parts.Text("conflictDone", display->conflictProgressGroup, Vector2(0.3f, 0.5f), Vector2(0, 0), Vector2(30, 12));
    panel->conflictTotalText = parts.Text("conflictTotal", display->conflictProgressGroup, Vector2(0.7f, 0.5f), Vector2(0, 0), Vector2(40, 12));
    panel->playUnlockedButton = parts.Button("playUnlocked", display->masteryGroup, "Play");
    panel->playUnlockedText = parts.Text("playUnlocked.text", panel->playUnlockedButton->get_gameObject());
    display->arenaGroup = parts.Placed("arena", root, Vector2(0.5f, 0.78f), Vector2(0, 0), Vector2(170, 50));
    panel->pvpHeaderText = parts.Text("pvpHeader", display->arenaGroup, Vector2(0.5f, 0.9f), Vector2(0, 0), Vector2(160, 12));
    panel->pvpSubheaderText = parts.Text("pvpSubheader", display->arenaGroup, Vector2(0.5f, 0.65f), Vector2(0, 0), Vector2(160, 12));
    panel->rankText = parts.Text("rank", display->arenaGroup, Vector2(0.2f, 0.3f), Vector2(0, 0), Vector2(40, 16));
    panel->rankChangeText = parts.Text("rankChange", display->arenaGroup, Vector2(0.5f, 0.3f), Vector2(0, 0), Vector2(60, 12));
    panel->rankLabelText = parts.Text("rankLabel", display->arenaGroup, Vector2(0.8f, 0.3f), Vector2(0, 0), Vector2(60, 12));
    display->statisticsGroup = parts.Placed("statistics", root, Vector2(0.5f, 0.25f), Vector2(0, 0), Vector2(170, 60));
    panel->playerStats = NewResultStats(parts, "statistics.player", display->statisticsGroup, 0.25f);
    panel->opponentStats = NewResultStats(parts, "statistics.opponent", display->statisticsGroup, 0.75f);
    display->warpContainer = parts.Placed("warp", root, Vector2(0.5f, 0.15f), Vector2(0, 0), Vector2(170, 24));
    panel->warpButtons = parts.Object("warp.buttons", display->warpContainer)->AddComponent<WarpButtons>();
    display->successEffects = parts.Object("successEffects", root);
    display->failureEffects = parts.Object("failureEffects", root);
    display->levelUpParticles = parts.Object("levelUpParticles", root);
    panel->successParticles = parts.Particles("successParticles", display->successEffects);
    Ref<ReravUveruv::CanvasGroup>* groups[] = {&display->row1, &display->row2, &display->row3, &display->row4};
    Ref<RewardScrollView>* views[] = {&panel->rowView1, &panel->rowView2, &panel->rowView3, &panel->rowView4};
    for (int32_t i = 0; i < RewardsPanel::kRowCount; ++i)
    {
        const std::string key = "row." + std::to_string(i + 1);
        const Ref<GameObject> row = parts.Placed(key, root, Vector2(0.5f, 0.6f - 0.12f * float(i)), Vector2(0, 0), Vector2(170, 40));
        *groups[i] = AddCanvasGroup(row);
        const BuiltScreen view = BuildRewardRow(style, TileRefs::Full, row);
        parts.Adopt(key + ".", view);
        *views[i] = view.root->GetComponent<RewardScrollView>();
    }
    panel->confirmButton = parts.Button("confirm", root, "Continue", Vector2(0.5f, 0.06f));
    panel->levelUpConfirmButton = parts.Button("levelUpConfirm", root, "Continue", Vector2(0.5f, 0.06f));
    panel->secondaryConfirmButton = parts.Button("secondaryConfirm", root, "Again", Vector2(0.8f, 0.06f));
    panel->secondaryLevelButton = parts.Button("secondaryLevel", root, "Shuttles", Vector2(0.2f, 0.06f));
    panel->secondaryLevelText = parts.Text("secondaryLevel.text", panel->secondaryLevelButton->get_gameObject());
    const Ref<UIL::Button> skip = parts.Button("skip", root, "", Vector2(0.5f, 0.5f));
    Place(skip->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(1, 1));
    panel->skipButton = skip;
    const Ref<GameObject> templates = parts.Templates(root);
    const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, templates);
    AddCanvasGroup(card.root);
    KeepSizeInLayout(card.root);
    parts.Object("card.expedition", card.root)->AddComponent<ExpeditionCrewCardDecorator>();
    parts.Adopt("card.", card);
    panel->crewCardPrefab = card.root->GetComponent<CrewCard>();
    const BuiltScreen xp = BuildCrewXpSlider(style, TileRefs::Full, templates);
    parts.Adopt("xp.", xp);
    panel->xpSliderPrefab = xp.root->GetComponent<CrewXpSlider>();
    const BuiltScreen feature = BuildLevelRewardItem(style, TileRefs::Full, templates);
    parts.Adopt("feature.", feature);
    panel->featurePrefab = feature.root->GetComponent<LevelRewardItem>();
    return built;
}

BuiltScreen BuildSingleRewardsPanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<SingleRewardsPanel> panel = NewResultPanel<SingleRewardsPanel>(built, "SingleRewardsPanel");
    if (refs == TileRefs::Bare)
        return built;
    ResultParts parts{built, style};
    // Everything under one body: entering the panel turns its direct children on.
    const Ref<GameObject> body = parts.Object("body", built.root);
    panel->titleText = parts.Text("title", body);
    panel->closeButton = parts.Button("close", body, "OK");
    return built;
}

BuiltScreen BuildMultiRewardsPanel(const ScreenStyle&)
{
    BuiltScreen built;
    NewResultPanel<MultiRewardsPanel>(built, "MultiRewardsPanel");
    return built;
}

BuiltScreen BuildCollectibleReward(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewResultWidget(built, "CollectibleReward", parent);
    const Ref<CollectibleReward> collectible = root->AddComponent<CollectibleReward>();
    if (refs == TileRefs::Bare)
        return built;
    ResultParts parts{built, style};
    collectible->collectButton = parts.Button("collect", root, "");
    return built;
}

BuiltScreen BuildMilestonePanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<MilestonePanel> panel = NewResultPanel<MilestonePanel>(built, "MilestonePanel");
    if (refs == TileRefs::Bare)
        return built;
    ResultParts parts{built, style};
    // Everything under one body: entering the panel turns its direct children on.
    const Ref<GameObject> body = parts.Object("body", built.root);
    panel->headerText = parts.Text("header", body, Vector2(0.5f, 0.8f));
    panel->nameText = parts.Text("name", body, Vector2(0.5f, 0.6f));
    panel->messageText = parts.Text("message", body, Vector2(0.5f, 0.4f));
    const Ref<UIL::Image> portrait = parts.Image("portrait", body, Color(1, 1, 1, 1), Vector2(0.5f, 0.2f), Vector2(0, 0), Vector2(40, 40));
    panel->portrait = portrait->get_gameObject()->AddComponent<WebSprite>();
    panel->dismissButton = parts.Button("dismiss", body, "OK");
    return built;
}
} // namespace Game::Screens
