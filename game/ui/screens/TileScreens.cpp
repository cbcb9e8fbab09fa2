#include "game/ui/screens/TileScreens.h"
#include "game/ui/screens/TileParts.h"

#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewCardXL.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewSlot.h"
#include "game/features/crew/CrewXpSlider.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/ui/screens/HudScreens.h"
#include "game/features/items/EquipmentSlotPrefab.h"
#include "game/features/ships/ActionPreview.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/UITooltip.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemSlotControl.h"
#include "game/features/items/SelectItemPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Toggle.h"
#include "ReravUveruv.UI/Image.h"

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::GameObject;
using ScriptRuntime::String;
namespace UIL = ReravUveruv::UI;

namespace Parts
{
Ref<GameObject> Named(BuiltScreen& built, const std::string& key, Ref<GameObject> go)
{
    built.named[key] = go;
    return go;
}

std::string Leaf(const std::string& key)
{
    const size_t last = key.rfind('.');
    if (last == std::string::npos)
        return key;
    const std::string tail = key.substr(last + 1);
    const bool index = !tail.empty() && tail.find_first_not_of("0123456789") == std::string::npos;
    if (!index)
        return tail;
    const size_t before = last == 0 ? std::string::npos : key.rfind('.', last - 1);
    return before == std::string::npos ? key : key.substr(before + 1);
}

Ref<GameObject> NewRoot(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    built.root = GameObject::New(String(name));
    const Ref<ReravUveruv::RectTransform> rect = built.root->AddComponent<ReravUveruv::RectTransform>();
    if (parent)
        rect->SetParent(parent->get_transform(), false);
    return built.root;
}

Ref<UIL::Image> NewImage(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    return Named(built, name, NewPanel(name, parent))->AddComponent<UIL::Image>();
}

Ref<UIL::Button> NewTileButton(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    const Ref<UIL::Image> image = NewImage(built, name, parent);
    const Ref<UIL::Button> button = image->get_gameObject()->AddComponent<UIL::Button>();
    button->set_targetGraphic(image);
    return button;
}

Ref<Text::LumitextUI> NewText(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    return Named(built, name, NewLabel(name, parent, "", style))->GetComponent<Text::LumitextUI>();
}

Ref<ReravUveruv::CanvasGroup> NewGroup(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    return AddCanvasGroup(Named(built, name, NewPanel(name, parent)));
}

Ref<RarityDisplay> NewRarity(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, int marks)
{
    const Ref<GameObject> row = Named(built, name, NewPanel(name, parent));
    const Ref<RarityDisplay> display = row->AddComponent<RarityDisplay>();
    display->marks = ScriptRuntime::NewArray<Ref<GameObject>>(size_t(marks));
    display->fills = ScriptRuntime::NewArray<Ref<GameObject>>(size_t(marks));
    for (int i = 0; i < marks; ++i)
    {
        const std::string key = std::string(name) + "." + std::to_string(i);
        (*display->marks)[size_t(i)] = Named(built, key, NewPanel(key.c_str(), row));
        (*display->fills)[size_t(i)] = Named(built, key + ".fill", NewPanel((key + ".fill").c_str(), (*display->marks)[size_t(i)]));
        (*display->marks)[size_t(i)]->AddComponent<UIL::Image>();
        (*display->fills)[size_t(i)]->AddComponent<UIL::Image>();
    }
    return display;
}
} // namespace Parts

BuiltScreen BuildItemDisplay(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "ItemDisplay", parent);
    Place(root, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(64, 64));
    if (refs == TileRefs::Bare)
    {
        root->AddComponent<ItemDisplay>();
        return built;
    }
    const Ref<ReravUveruv::CanvasGroup> fade = AddCanvasGroup(root);
    const Ref<ItemDisplay> tile = root->AddComponent<ItemDisplay>();
    tile->button = NewTileButton(built, "button", root);
    tile->fadeGroup = fade;
    Named(built, "button.child", NewPanel("button.child", tile->button->get_gameObject()));
    tile->frame = NewImage(built, "frame", root);
    tile->frame->set_color(ReravUveruv::Color(0.12f, 0.15f, 0.22f, 1));
    tile->rarityTint = NewImage(built, "tint", root); // the rarity's colour along the top edge
    Place(tile->rarityTint->get_gameObject(), ReravUveruv::Vector2(0.5f, 1.0f), ReravUveruv::Vector2(0, -1), ReravUveruv::Vector2(64, 2));
    // Inside the tile, apart: the quantity along the top right, the icon, the names along the bottom.
    const Ref<UIL::Image> iconImage = NewImage(built, "icon", root);
    Place(iconImage->get_gameObject(), ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 1), ReravUveruv::Vector2(30, 30));
    tile->icon = iconImage->get_gameObject()->AddComponent<WebSprite>();
    const auto line = [&](const char* name, const Ref<GameObject>& parent, ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 at,
                          ReravUveruv::Vector2 size, Text::TextAlignmentOptions alignment) {
        const Ref<Text::LumitextUI> text = NewText(built, name, parent, style);
        Place(text->get_gameObject(), anchor, at, size);
        text->set_alignment(int32_t(alignment));
        text->set_enableAutoSizing(true); // a long name shrinks to its line
        text->set_fontSizeMin(6);
        text->set_fontSizeMax(float(style.fontSize));
        return text;
    };
    const ReravUveruv::Vector2 bottom(0.5f, 0.0f);
    tile->nameLabel = line("name", root, bottom, ReravUveruv::Vector2(0, 8), ReravUveruv::Vector2(62, 14), Text::TextAlignmentOptions::Center);
    tile->secondNameLabel = line("name2", root, bottom, ReravUveruv::Vector2(0, 8), ReravUveruv::Vector2(62, 14), Text::TextAlignmentOptions::Center);
    tile->quantityGroup = NewGroup(built, "quantity", root);
    Place(tile->quantityGroup->get_gameObject(), ReravUveruv::Vector2(1, 1), ReravUveruv::Vector2(-16, -9), ReravUveruv::Vector2(28, 14));
    tile->quantityLabel = line("quantity.label", tile->quantityGroup->get_gameObject(), ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0),
                               ReravUveruv::Vector2(28, 14), Text::TextAlignmentOptions::Right);
    tile->claimedGroup = NewGroup(built, "claimed", root);
    tile->claimedGroup->set_alpha(0.0f);
    tile->neededBadge = Named(built, "needed", NewPanel("needed", root));
    tile->craftBadge = Named(built, "craft", NewPanel("craft", root));
    tile->rarityDisplay = NewRarity(built, "rarity", root, 5);
    tile->selectionHighlight = NewGroup(built, "selection", root);
    tile->selectionHighlight->set_alpha(0.0f);
    tile->selectionPulse = tile->selectionHighlight->get_gameObject()->AddComponent<UIPulse>();
    return built;
}

BuiltScreen BuildSkillDisplay(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "SkillDisplay", parent);
    const Ref<SkillDisplay> display = root->AddComponent<SkillDisplay>();
    if (refs == TileRefs::Bare)
        return built;
    display->icon = NewImage(built, "icon", root);
    display->valueText = NewText(built, "value", root, style);
    display->nameText = NewText(built, "name", root, style);
    display->maxText = NewText(built, "max", root, style);
    display->minText = NewText(built, "min", root, style);
    display->particles = Named(built, "particles", NewPanel("particles", root))->AddComponent<ReravUveruv::ParticleSystem>();
    return built;
}

BuiltScreen BuildEquipmentSlot(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "EquipmentSlot", parent);
    const Ref<EquipmentSlotPrefab> slot = root->AddComponent<EquipmentSlotPrefab>();
    if (refs == TileRefs::Bare)
    {
        slot->statusIcon = NewImage(built, "status.icon", root);
        return built;
    }
    slot->fadeGroup = AddCanvasGroup(root);
    slot->button = NewTileButton(built, "button", root);
    slot->itemGroup = NewGroup(built, "items", root);
    const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, slot->itemGroup->get_gameObject());
    for (const auto& [name, object] : tile.named)
        built.named["item." + name] = object;
    built.named["item"] = tile.root;
    slot->itemDisplay = tile.root->GetComponent<ItemDisplay>();
    slot->statusGroup = NewGroup(built, "status", root);
    slot->statusIcon = NewImage(built, "status.icon", slot->statusGroup->get_gameObject());
    slot->addParticle = Named(built, "particle", NewPanel("particle", root))->AddComponent<ReravUveruv::ParticleSystem>();
    const Ref<GameObject> unlock = Named(built, "unlock", NewPanel("unlock", root));
    slot->unlockEffect = unlock->AddComponent<UnlockSlotEffect>();
    slot->unlockEffect->particles =
        Named(built, "unlock.particles", NewPanel("unlock.particles", unlock))->AddComponent<ReravUveruv::ParticleSystem>();
    return built;
}

namespace Parts
{
// Copies a part's named objects under a prefix.
void Adopt(BuiltScreen& built, const std::string& prefix, const BuiltScreen& part)
{
    built.named[prefix] = part.root;
    for (const auto& [name, object] : part.named)
        built.named[prefix + "." + name] = object;
}

Ref<WebSprite> NewWebSprite(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    return NewImage(built, name, parent)->get_gameObject()->AddComponent<WebSprite>();
}

Ref<BuyButton> NewBuyButton(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<UIL::Button> button = NewTileButton(built, name.c_str(), parent);
    const Ref<BuyButton> buy = button->get_gameObject()->AddComponent<BuyButton>();
    buy->button = button;
    buy->label = NewText(built, (name + ".label").c_str(), button->get_gameObject(), style);
    buy->costGroup = Named(built, name + ".cost", NewPanel((name + ".cost").c_str(), button->get_gameObject()));
    buy->costLabel = NewText(built, (name + ".amount").c_str(), buy->costGroup, style);
    // An empty label where the currency's name was (the cost text carries it now): the crew vault's
    // teardown leaks a crew card when this hierarchy loses it, a fault of the card's own order.
    NewText(built, (name + ".currency").c_str(), buy->costGroup, style);
    return buy;
}

Ref<BattleStat> NewBattleStat(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> root = Named(built, name, NewPanel(name, parent));
    const Ref<BattleStat> stat = root->AddComponent<BattleStat>();
    const std::string prefix(name);
    stat->icon = NewWebSprite(built, (prefix + ".icon").c_str(), root);
    stat->valueText = NewText(built, (prefix + ".value").c_str(), root, style);
    return stat;
}

} // namespace Parts

namespace
{
// The description parts of the popup and of the embedded info.
template <class View>
void NewDescription(BuiltScreen& built, View& view, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    view.nameText = NewText(built, "name", parent, style);
    view.descriptionText = NewText(built, "description", parent, style);
    view.timingText = NewText(built, "timing", parent, style);
    view.advancedText = NewText(built, "advanced", parent, style);
    view.bonusStat = NewBattleStat(built, "bonus", parent, style);
    const BuiltScreen tile = BuildActionDisplay(style, TileRefs::Full, parent);
    Adopt(built, "action", tile);
    view.actionDisplay = tile.root->GetComponent<ShipBattleActionDisplay>();
    const BuiltScreen ability = BuildAbilityItem(style, TileRefs::Full, parent);
    Adopt(built, "ability", ability);
    view.abilityItem = ability.root->GetComponent<ShipBattleAbilityItem>();
    view.tintedGraphics = ScriptRuntime::NewArray<Ref<UIL::Graphic>>(2);
    (*view.tintedGraphics)[0] = NewImage(built, "tint.0", parent);
    (*view.tintedGraphics)[1] = NewImage(built, "tint.1", parent);
    view.limitedRoot = Named(built, "limited", NewPanel("limited", parent));
    view.limitedPips = ScriptRuntime::NewArray<Ref<LimitedUseObjects>>(3);
    view.chargeRoot = Named(built, "charge", NewPanel("charge", parent));
    view.chargeRows = ScriptRuntime::NewArray<Ref<ChargingPhaseObjects>>(3);
    for (size_t i = 0; i < 3; ++i)
    {
        const std::string pip = "limited." + std::to_string(i), row = "charge." + std::to_string(i);
        (*view.limitedPips)[i] = ScriptRuntime::New<LimitedUseObjects>();
        (*view.limitedPips)[i]->root = Named(built, pip, NewPanel(pip.c_str(), view.limitedRoot));
        (*view.chargeRows)[i] = ScriptRuntime::New<ChargingPhaseObjects>();
        (*view.chargeRows)[i]->root = Named(built, row, NewPanel(row.c_str(), view.chargeRoot));
        (*view.chargeRows)[i]->text = NewText(built, (row + ".text").c_str(), (*view.chargeRows)[i]->root, style);
    }
}

} // namespace

BuiltScreen BuildActionDisplay(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "ActionDisplay", parent);
    root->AddComponent<LongPressEventTrigger>();
    const Ref<ShipBattleActionDisplay> tile = root->AddComponent<ShipBattleActionDisplay>();
    if (refs == TileRefs::Bare)
        return built;
    tile->styledGraphic = NewImage(built, "styled", root);
    tile->tintGraphic = NewImage(built, "tint", root);
    tile->bonusStat = NewBattleStat(built, "bonus", root, style);
    tile->shipIcon = NewWebSprite(built, "shipIcon", root);
    tile->crewIcon = NewWebSprite(built, "crewIcon", root);
    tile->selectFlash = NewGroup(built, "flash", root);
    tile->emptyMarker = Named(built, "emptyMarker", NewPanel("emptyMarker", root));
    tile->selection = NewGroup(built, "selection", root);
    tile->filledGroup = NewGroup(built, "filled", root);
    tile->emptyGroup = NewGroup(built, "emptyGroup", root);
    const BuiltScreen skill = BuildSkillDisplay(style, TileRefs::Full, root);
    // Its own name: a crew card holds this tile beside its skill displays, which are found by theirs.
    skill.root->set_name(ScriptRuntime::String("ActionSkill"));
    Adopt(built, "skill", skill);
    tile->skillDisplay = skill.root->GetComponent<SkillDisplay>();
    return built;
}

BuiltScreen BuildAbilityItem(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "AbilityItem", parent);
    const Ref<ShipBattleAbilityItem> item = root->AddComponent<ShipBattleAbilityItem>();
    if (refs == TileRefs::Bare)
        return built;
    item->icon = NewWebSprite(built, "icon", root);
    item->conditionIcon = NewWebSprite(built, "conditionIcon", root);
    item->text = NewText(built, "text", root, style);
    item->conditionMarker = Named(built, "conditionMarker", NewPanel("conditionMarker", root));
    return built;
}

BuiltScreen BuildAbilityPopover(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "AbilityPopover", parent);
    const Ref<ShipBattleAbilityPopover> popover = root->AddComponent<ShipBattleAbilityPopover>();
    if (refs == TileRefs::Bare)
        return built;
    root->AddComponent<UIL::Image>();
    popover->group = AddCanvasGroup(root);
    const BuiltScreen tile = BuildActionDisplay(style, TileRefs::Full, root);
    Adopt(built, "action", tile);
    popover->actionDisplay = tile.root->GetComponent<ShipBattleActionDisplay>();
    popover->nameText = NewText(built, "name", root, style);
    popover->categoryText = NewText(built, "category", root, style);
    return built;
}

BuiltScreen BuildActionPreviewPopup(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "ActionPreviewPopup", nullptr);
    AddCanvasGroup(root);
    const Ref<ActionPreviewPopup> popup = root->AddComponent<ActionPreviewPopup>();
    if (refs == TileRefs::Bare)
        return built;
    const Ref<GameObject> content = Named(built, "content", NewPanel("content", root));
    popup->tooltipContent = ReravUveruv::As<ReravUveruv::RectTransform>(content->get_transform().Get());
    NewDescription(built, *popup, content, style);
    popup->actionButtonRoot = Named(built, "actionButtonRoot", NewPanel("actionButtonRoot", content));
    popup->actionButton = NewTileButton(built, "actionButton", popup->actionButtonRoot);
    popup->closeButtonA = NewTileButton(built, "closeA", content);
    popup->closeButtonB = NewTileButton(built, "closeB", content);
    popup->extraButton = NewTileButton(built, "extra", content);
    popup->tooltip = root->AddComponent<UITooltip>();
    return built;
}

BuiltScreen BuildBattleActionInfo(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "BattleActionInfo", parent);
    const Ref<BattleActionInfo> info = root->AddComponent<BattleActionInfo>();
    if (refs == TileRefs::Bare)
        return built;
    info->content = NewGroup(built, "content", root);
    info->placeholder = NewGroup(built, "placeholder", root);
    NewDescription(built, *info, info->content->get_gameObject(), style);
    return built;
}
BuiltScreen BuildCrewCard(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent, bool battleStations)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "CrewCard", parent);
    Place(root, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(160, 60));
    const Ref<CrewCard> card = root->AddComponent<CrewCard>();
    if (battleStations)
    {
        const BuiltScreen bonus = BuildSkillDisplay(style, TileRefs::Full, root);
        Adopt(built, "bonus", bonus);
        root->AddComponent<CrewCardBattleStations>()->bonusDisplay = bonus.root->GetComponent<SkillDisplay>();
    }
    if (refs == TileRefs::Bare)
        return built;
    card->statusRoot = NewGroup(built, "status", root);
    NewText(built, "status.text", card->statusRoot->get_gameObject(), style);
    card->statusLabelRoot = Named(built, "statusLabelRoot", NewPanel("statusLabelRoot", root));
    card->statusLabel = NewText(built, "statusLabel", card->statusLabelRoot, style);
    card->selectedHighlight = NewGroup(built, "selected", root);
    card->selectedPulse = card->selectedHighlight->get_gameObject()->AddComponent<UIPulse>();
    card->equippedMarker = Named(built, "equipped", NewPanel("equipped", root));
    card->overflowRoot = NewGroup(built, "overflow", root);
    const Ref<GameObject> overflow = card->overflowRoot->get_gameObject();
    card->overflowText = NewText(built, "overflowText", overflow, style);
    card->overflowTimerText = NewText(built, "overflowTimer", overflow, style);
    const Ref<UIL::Image> dismiss = NewImage(built, "dismiss", overflow);
    card->dismissButton = dismiss->get_gameObject()->AddComponent<UIL::Button>();
    card->dismissButton->set_targetGraphic(dismiss);
    card->fusableMarker = Named(built, "fusable", NewPanel("fusable", overflow));
    card->duplicateMarker = Named(built, "duplicate", NewPanel("duplicate", overflow));
    card->shortNameText = NewText(built, "shortName", root, style);
    card->nameText = NewText(built, "name", root, style);
    card->levelText = NewText(built, "level", root, style);
    card->maxLevelText = NewText(built, "maxLevel", root, style);
    card->traitText = NewText(built, "traits", root, style);
    card->secondImageSprite = NewWebSprite(built, "secondImage", root);
    card->fullBodySprite = NewWebSprite(built, "fullBody", root);
    card->immortalBadge = NewWebSprite(built, "immortal", root);
    card->statusTint = NewImage(built, "tint", root);
    card->xpBar = Named(built, "xp", NewPanel("xp", root))->AddComponent<UIL::Slider>();
    card->skillDisplays = ScriptRuntime::NewArray<Ref<SkillDisplay>>(3);
    for (size_t i = 0; i < 3; ++i)
    {
        const BuiltScreen skill = BuildSkillDisplay(style, TileRefs::Full, root);
        Adopt(built, "skill." + std::to_string(i), skill);
        (*card->skillDisplays)[i] = skill.root->GetComponent<SkillDisplay>();
    }
    card->rankPips = ScriptRuntime::NewArray<Ref<ReravUveruv::CanvasGroup>>(4);
    for (size_t i = 0; i < 4; ++i)
        (*card->rankPips)[i] = NewGroup(built, ("pip." + std::to_string(i)).c_str(), root);
    card->equipmentSlots = ScriptRuntime::NewArray<Ref<EquipmentSlotPrefab>>(4);
    for (size_t i = 0; i < 4; ++i)
    {
        const BuiltScreen slot = BuildEquipmentSlot(style, TileRefs::Full, root);
        Adopt(built, "slot." + std::to_string(i), slot);
        (*card->equipmentSlots)[i] = slot.root->GetComponent<EquipmentSlotPrefab>();
    }
    card->rarityDisplay = NewRarity(built, "rarity", root, 5);
    card->cardGraphics = ScriptRuntime::NewArray<Ref<UIL::Graphic>>(1);
    (*card->cardGraphics)[0] = NewImage(built, "cardGraphic", root);
    card->tiredIndicator = NewGroup(built, "tired", root);
    card->notOwnedMarker = Named(built, "notOwned", NewPanel("notOwned", root));
    card->favoriteMarker = Named(built, "favorite", NewPanel("favorite", root));
    const BuiltScreen action = BuildActionDisplay(style, TileRefs::Full, root);
    Adopt(built, "action", action);
    card->actionDisplay = action.root->GetComponent<ShipBattleActionDisplay>();
    // The card's own button sits on its root, so a tap anywhere on the card (and a click on the
    // card's object) reaches it; the "button" image is its graphic.
    const Ref<UIL::Image> background = NewImage(built, "button", root);
    card->button = root->AddComponent<UIL::Button>();
    card->button->set_targetGraphic(background);
    card->notificationIcon = BuildBadge("badge", root, style);
    built.named["badge"] = card->notificationIcon->get_gameObject();
    return built;
}
namespace
{
// The object "list" of a picker, inactive until its list's settings are made: a vertical scroll
// rect over its content (anchored to the top, so it grows downwards and opens at its first row)
// and the hidden holder of the cell templates.
struct ListHost
{
    Ref<GameObject> host;
    Ref<UIL::ScrollRect> scroll;
    Ref<GameObject> templates;
};

ListHost NewListHost(BuiltScreen& built, const Ref<GameObject>& root, ReravUveruv::Vector2 size)
{
    ListHost made;
    made.host = Named(built, "list", NewPanel("list", root));
    Place(made.host, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, -20), size);
    made.host->SetActive(false); // the list wakes with its settings made
    const Ref<GameObject> content = NewPanel("Content", made.host);
    const Ref<ReravUveruv::RectTransform> contentRect = ReravUveruv::As<ReravUveruv::RectTransform>(content->get_transform().Get());
    contentRect->set_anchorMin(ReravUveruv::Vector2(0, 1));
    contentRect->set_anchorMax(ReravUveruv::Vector2(1, 1));
    contentRect->set_pivot(ReravUveruv::Vector2(0, 1));
    contentRect->set_sizeDelta(ReravUveruv::Vector2(0, 0));
    made.scroll = made.host->AddComponent<UIL::ScrollRect>();
    made.scroll->set_content(contentRect);
    made.scroll->set_horizontal(false);
    made.templates = NewPanel("CellTemplates", made.host);
    made.templates->SetActive(false);
    return made;
}
} // namespace

BuiltScreen BuildCrewPicker(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "SelectCrewPanel", parent);
    Place(root, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(170, 300));
    AddCanvasGroup(root);
    const Ref<SelectCrewPanel> panel = root->AddComponent<SelectCrewPanel>();
    // The list: a vertical virtual list over a scroll rect, its cell a full crew card.
    const auto [host, scroll, templates] = NewListHost(built, root, ReravUveruv::Vector2(170, 240));
    const BuiltScreen cell = BuildCrewCard(style, TileRefs::Full, templates);
    const Ref<VirtualVerticalList> rows = host->AddComponent<VirtualVerticalList>();
    rows->rowHeight = 60;
    rows->scrollRect = scroll;
    rows->cellPrefab = cell.root;
    host->SetActive(true);
    panel->list = rows;
    if (refs == TileRefs::Bare)
        return built;
    const auto button = [&](const char* name, const Ref<GameObject>& under) {
        const Ref<UIL::Image> image = NewImage(built, name, under);
        const Ref<UIL::Button> made = image->get_gameObject()->AddComponent<UIL::Button>();
        made->set_targetGraphic(image);
        return made;
    };
    panel->closeButton = button("close", root);
    panel->auxiliaryButton = button("auxiliary", root);
    panel->extraObject = Named(built, "extra", NewPanel("extra", root));
    panel->headerGroup = Named(built, "header", NewPanel("header", root));
    panel->searchGroup = Named(built, "search", NewPanel("search", root));
    panel->searchGroup->SetActive(false);
    panel->searchInput = Named(built, "searchInput", NewPanel("searchInput", panel->searchGroup))->AddComponent<UIL::InputField>();
    panel->showSearchButton = button("showSearch", panel->headerGroup);
    panel->clearSearchButton = button("clearSearch", panel->searchGroup);
    panel->hideSearchButton = button("hideSearch", panel->searchGroup);
    panel->titleText = NewText(built, "title", panel->headerGroup, style);
    const Ref<GameObject> toggles = Named(built, "toggles", NewPanel("toggles", panel->headerGroup));
    panel->skillToggleGroup = toggles->AddComponent<UIL::ToggleGroup>();
    panel->skillToggleGroup->set_allowSwitchOff(true);
    Ref<UIL::Toggle>* slots[] = {&panel->skillToggle1, &panel->skillToggle2, &panel->skillToggle3,
                                 &panel->skillToggle4, &panel->skillToggle5, &panel->skillToggle6};
    for (size_t i = 0; i < std::size(slots); ++i)
    {
        const std::string name = "toggle." + std::to_string(i + 1);
        const Ref<UIL::Image> image = NewImage(built, name.c_str(), toggles);
        const Ref<UIL::Toggle> toggle = image->get_gameObject()->AddComponent<UIL::Toggle>();
        toggle->set_targetGraphic(image);
        toggle->set_isOn(false);
        toggle->set_group(panel->skillToggleGroup);
        *slots[i] = toggle;
    }
    const Ref<UIL::Image> sort = NewImage(built, "sort", panel->headerGroup);
    panel->sortDropdown = sort->get_gameObject()->AddComponent<UIL::Dropdown>();
    const Ref<GameObject> deselect = Named(built, "deselect", NewPanel("deselect", templates));
    Place(deselect, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(160, 60));
    const Ref<UIL::Image> deselectImage = deselect->AddComponent<UIL::Image>();
    deselect->AddComponent<UIL::Button>()->set_targetGraphic(deselectImage);
    panel->deselectPrefab = deselect;
    return built;
}
BuiltScreen BuildCrewXpSlider(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "CrewXpSlider", parent);
    root->SetActive(false); // the bar resets when it first becomes active, its parts made
    const Ref<CrewXpSlider> bar = root->AddComponent<CrewXpSlider>();
    if (refs == TileRefs::Bare)
    {
        root->SetActive(true);
        return built;
    }
    bar->slider = Named(built, "slider", NewPanel("slider", root))->AddComponent<UIL::Slider>();
    bar->barFill = NewImage(built, "fill", bar->slider->get_gameObject());
    bar->levelText = NewText(built, "level", root, style);
    bar->xpText = NewText(built, "xp", root, style);
    bar->maxLevelText = NewText(built, "maxLevel", root, style);
    const auto particles = [&](const char* name) {
        return Named(built, name, NewPanel(name, root))->AddComponent<ReravUveruv::ParticleSystem>();
    };
    bar->levelUpParticles = particles("levelUpParticles");
    bar->bonusParticles = particles("bonusParticles");
    bar->barSparkles = particles("sparkles");
    bar->levelUpGroup = NewGroup(built, "levelUp", root);
    bar->bonusGroup = NewGroup(built, "bonus", root);
    bar->baseGroup = NewGroup(built, "base", root);
    root->SetActive(true);
    return built;
}
BuiltScreen BuildCrewCardXL(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "CrewCardXL", parent);
    Place(root, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(170, 300));
    root->SetActive(false); // the card wakes with its parts made
    const Ref<CrewCardXL> card = root->AddComponent<CrewCardXL>();
    if (refs == TileRefs::Full)
    {
        card->nameText = NewText(built, "name", root, style);
        card->flavorText = NewText(built, "flavor", root, style);
        card->detailEffects = Named(built, "effects", NewPanel("effects", root))->AddComponent<CrewDetailSFX>();
        const BuiltScreen bar = BuildCrewXpSlider(style, TileRefs::Full, root);
        Adopt(built, "xp", bar);
        card->xpSlider = bar.root->GetComponent<CrewXpSlider>();
        card->fullBodySprite = NewWebSprite(built, "fullBody", root);
        Place(card->fullBodySprite->get_gameObject(), ReravUveruv::Vector2(0.5f, 0.75f), ReravUveruv::Vector2(0, 0),
              ReravUveruv::Vector2(80, 120));
        card->immortalBadge = NewWebSprite(built, "immortal", root);
        card->skillDisplays = ScriptRuntime::NewArray<Ref<SkillDisplay>>(3);
        for (size_t i = 0; i < 3; ++i)
        {
            const BuiltScreen skill = BuildSkillDisplay(style, TileRefs::Full, root);
            Adopt(built, "skill." + std::to_string(i), skill);
            (*card->skillDisplays)[i] = skill.root->GetComponent<SkillDisplay>();
        }
        card->rankPips = ScriptRuntime::NewArray<Ref<ReravUveruv::CanvasGroup>>(5);
        for (size_t i = 0; i < 5; ++i)
            (*card->rankPips)[i] = NewGroup(built, ("pip." + std::to_string(i)).c_str(), root);
        card->rarityDisplay = NewRarity(built, "rarity", root, 5);
        const BuiltScreen action = BuildBattleActionInfo(style, TileRefs::Full, root);
        Adopt(built, "action", action);
        card->actionInfo = action.root->GetComponent<BattleActionInfo>();
        card->equipmentSlots = ScriptRuntime::NewArray<Ref<EquipmentSlotPrefab>>(4);
        for (size_t i = 0; i < 4; ++i)
        {
            const BuiltScreen slot = BuildEquipmentSlot(style, TileRefs::Full, root);
            Place(slot.root, ReravUveruv::Vector2(0.5f, 0.2f), ReravUveruv::Vector2(-60.0f + 40.0f * float(i), 0), ReravUveruv::Vector2(36, 36));
            Adopt(built, "slot." + std::to_string(i), slot);
            (*card->equipmentSlots)[i] = slot.root->GetComponent<EquipmentSlotPrefab>();
        }
        card->effectsParent = Named(built, "effectsParent", NewPanel("effectsParent", root))->get_transform();
        const Ref<GameObject> templates = Named(built, "templates", NewPanel("templates", root));
        templates->SetActive(false);
        const Ref<GameObject> upgrade = Named(built, "upgrade", NewPanel("upgrade", templates));
        const Ref<CrewUpgradeEffect> effect = upgrade->AddComponent<CrewUpgradeEffect>();
        effect->group = AddCanvasGroup(upgrade);
        effect->group->set_alpha(0.0f);
        effect->text = NewText(built, "upgrade.text", upgrade, style);
        effect->burstParticles = Named(built, "upgrade.burst", NewPanel("upgrade.burst", upgrade))->AddComponent<ReravUveruv::ParticleSystem>();
        effect->glowParticles = Named(built, "upgrade.glow", NewPanel("upgrade.glow", upgrade))->AddComponent<ReravUveruv::ParticleSystem>();
        card->upgradeEffectPrefab = effect;
    }
    root->SetActive(true);
    return built;
}
BuiltScreen BuildCrewSlot(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "CrewSlot", parent);
    root->SetActive(false); // the buttons are wired when the slot first becomes active
    const Ref<CrewSlot> slot = root->AddComponent<CrewSlot>();
    const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, root);
    Adopt(built, "card", card);
    slot->card = card.root->GetComponent<CrewCard>();
    if (refs == TileRefs::Full)
    {
        const auto button = [&](const char* name) {
            const Ref<UIL::Image> image = NewImage(built, name, root);
            const Ref<UIL::Button> made = image->get_gameObject()->AddComponent<UIL::Button>();
            made->set_targetGraphic(image);
            return made;
        };
        slot->slotButton = button("slot");
        slot->unequipButton = button("unequip");
        slot->cardGroup = AddCanvasGroup(card.root);
        built.named["cardGroup"] = card.root;
        slot->filledGroup = NewGroup(built, "filled", root);
        slot->emptyGroup = NewGroup(built, "empty", root);
        slot->firstSkillIcon = NewImage(built, "firstSkill", root);
        slot->secondSkillIcon = NewImage(built, "secondSkill", root);
        slot->connectorText = NewText(built, "connector", root, style);
        slot->bonusGroup = NewGroup(built, "bonus", root);
        slot->bonusHighlight = NewGroup(built, "highlight", root);
        slot->bonusParticles = Named(built, "bonusParticles", NewPanel("bonusParticles", root))->AddComponent<ReravUveruv::ParticleSystem>();
    }
    root->SetActive(true);
    return built;
}
namespace
{
Ref<UIL::Toggle> NewToggle(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    const Ref<UIL::Image> image = NewImage(built, name.c_str(), parent);
    const Ref<UIL::Toggle> toggle = image->get_gameObject()->AddComponent<UIL::Toggle>();
    toggle->set_targetGraphic(image);
    toggle->set_isOn(false);
    return toggle;
}
} // namespace

BuiltScreen BuildItemPicker(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "SelectItemPanel", parent);
    Place(root, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(300, 300));
    AddCanvasGroup(root);
    const Ref<SelectItemPanel> panel = root->AddComponent<SelectItemPanel>();
    // The list: a vertical grid over a scroll rect, its cell a full item tile.
    const auto [host, scroll, templates] = NewListHost(built, root, ReravUveruv::Vector2(280, 240));
    const BuiltScreen cell = BuildItemDisplay(style, TileRefs::Full, templates);
    const Ref<VirtualGridList> grid = host->AddComponent<VirtualGridList>();
    grid->scrollAxis = 1;
    grid->cellsPerLine = 4;
    grid->cellSize = ReravUveruv::Vector2(70, 70);
    grid->scrollRect = scroll;
    grid->cellPrefab = cell.root;
    host->SetActive(true);
    panel->list = grid;
    if (refs == TileRefs::Bare)
        return built;
    panel->closeButton = NewTileButton(built, "close", root);
    panel->storeButton = NewTileButton(built, "store", root);
    panel->hiddenOnOpen = Named(built, "hidden", NewPanel("hidden", root));
    const Ref<GameObject> deselect = Named(built, "deselect", NewPanel("deselect", templates));
    Place(deselect, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(64, 64));
    const Ref<UIL::Image> deselectImage = deselect->AddComponent<UIL::Image>();
    deselect->AddComponent<UIL::Button>()->set_targetGraphic(deselectImage);
    panel->deselectPrefab = deselect;
    return built;
}

BuiltScreen BuildItemSlot(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "ItemSlotControl", parent);
    Place(root, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(80, 80));
    const Ref<ItemSlotControl> slot = root->AddComponent<ItemSlotControl>();
    if (refs == TileRefs::Bare)
        return built;
    slot->button = NewTileButton(built, "button", root);
    slot->selectedGroup = NewGroup(built, "selected", root);
    slot->selectedGroup->set_alpha(0.0f);
    slot->tintGraphics = ScriptRuntime::NewArray<Ref<UIL::Graphic>>(2);
    for (size_t i = 0; i < 2; ++i)
        (*slot->tintGraphics)[i] = NewImage(built, ("tint." + std::to_string(i)).c_str(), root);
    const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, root);
    Adopt(built, "item", tile);
    slot->itemDisplay = tile.root->GetComponent<ItemDisplay>();
    tile.root->SetActive(false); // shown once an item is chosen
    slot->timeBonusToggle = NewToggle(built, "timeBonus", root);
    slot->skillFilters = ScriptRuntime::NewArray<Ref<SkillFilter>>(6);
    for (size_t i = 0; i < 6; ++i)
    {
        const Ref<SkillFilter> filter = ScriptRuntime::New<SkillFilter>();
        filter->skill = Skill(int32_t(i) + 1);
        filter->toggle = NewToggle(built, "filter." + std::to_string(i + 1), root);
        (*slot->skillFilters)[i] = filter;
    }
    return built;
}
} // namespace Game::Screens
