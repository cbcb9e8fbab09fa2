#pragma once
// The builders of the shared tiles: each makes one widget's hierarchy, with every optional
// reference (full) or with only those the widget cannot do without (bare), under an optional parent.
// Sprites and materials are asset data the caller assigns.

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
enum class TileRefs
{
    Bare,
    Full,
};

// The item tile: root "ItemDisplay" (fade group and tile) and, when full, "button" (its image, with
// the hold helper's rect "button.child"), "frame", "tint", "icon", "name", "name2", "quantity" with "quantity.label", "claimed", "needed", "craft",
// "rarity" (five marks "rarity.N" with "rarity.N.fill") and "selection" (with its pulse). A bare
// tile has no button either.
BuiltScreen BuildItemDisplay(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The skill display: root "SkillDisplay" and, when full, "icon", "value", "name", "max", "min" and
// "particles" (a particle system).
BuiltScreen BuildSkillDisplay(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The equipment slot: root "EquipmentSlot" and, when full, its fade group, "button", "items" (a
// group holding a full item tile under "item."), "status" (a group) with "status.icon",
// "particle" and "unlock" (the unlock effect with its particle system "unlock.particles"); bare,
// only the status icon the widget always has.
BuiltScreen BuildEquipmentSlot(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The action tile: root "ActionDisplay" (with its long-press relay) and, when full, "styled",
// "tint", "bonus" (a battle stat with "bonus.icon" and "bonus.value"), "shipIcon", "crewIcon",
// "flash", "emptyMarker", "selection", "filled", "emptyGroup" and a full skill display under
// "skill." (root "skill", its object named "ActionSkill").
BuiltScreen BuildActionDisplay(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The ability line: root "AbilityItem" with "icon", "conditionIcon", "text" and "conditionMarker".
BuiltScreen BuildAbilityItem(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The announcement: root "AbilityPopover" (its image and canvas group) with, when full, an action
// tile under "action.", "name" and "category".
BuiltScreen BuildAbilityPopover(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The action preview popup (a panel): "content", "name", "description", "timing", "advanced",
// "bonus.value", "actionButtonRoot" with "actionButton", "closeA", "closeB", "extra", an action
// tile under "action.", "tint.0" and "tint.1", "limited" with pips "limited.N" (three), an
// ability line under "ability." and "charge" with rows "charge.N" (three, each "charge.N.text").
BuiltScreen BuildActionPreviewPopup(const ScreenStyle& style, TileRefs refs);
// The embedded info: the same description parts under root "BattleActionInfo", and the
// "content" and "placeholder" groups.
BuiltScreen BuildBattleActionInfo(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The crew card: root "CrewCard" and, when full, "status" (a group whose first child "status.text"
// is the badge text), "statusLabelRoot" with "statusLabel", "selected" (with its pulse),
// "equipped", "overflow" (a group) with "overflowText", "overflowTimer", "dismiss", "fusable" and
// "duplicate", "shortName", "name", "level", "maxLevel", "traits", "secondImage", "fullBody",
// "immortal", "tint", "xp" (a slider), three skill displays "skill.N.", four pips "pip.N", four
// equipment slots "slot.N.", "rarity" (five marks), "cardGraphic", "tired", "notOwned",
// "favorite", an action tile "action.", "button" and "badge" (the notification icon). A
// battle-station card also has "bonus." (a skill display) and its companion component.
BuiltScreen BuildCrewCard(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr,
                          bool battleStations = false);
// The experience bar: root "CrewXpSlider" and, when full, "slider", "fill", "level", "xp",
// "maxLevel", the particle systems "levelUpParticles", "bonusParticles" and "sparkles", and the
// groups "levelUp", "bonus" and "base".
BuiltScreen BuildCrewXpSlider(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The large crew card: root "CrewCardXL" and, when full, "name", "flavor", "effects" (the crew
// details effects), a full experience bar under "xp.", "fullBody", "immortal", three skill displays
// "skill.N.", five rank pips "pip.N", "rarity" (five marks), a full action info under "action.", four
// equipment slots "slot.N.", "effectsParent" and, under the inactive "templates", the upgrade text
// prefab "upgrade" (its group, "upgrade.text", "upgrade.burst" and "upgrade.glow"). The caller
// assigns the clips.
BuiltScreen BuildCrewCardXL(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The crew slot: root "CrewSlot" with a full crew card under "card." and, when full, "slot" and
// "unequip" (buttons), the groups "cardGroup", "filled", "empty", "bonus" and "highlight", the
// images "firstSkill" and "secondSkill", "connector" and "bonusParticles". The host assigns the
// picker.
BuiltScreen BuildCrewSlot(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The crew picker (root "SelectCrewPanel", a canvas group and the panel): "list" (a vertical
// virtual list whose cell is a full crew card) and, when full, "close", "auxiliary", "extra",
// "header", "search" with "searchInput", "showSearch", "clearSearch" and "hideSearch", "title",
// "toggles" (the group) with "toggle.1" .. "toggle.6", "sort" (a dropdown) and "deselect" (the
// deselect cell, with a button).
BuiltScreen BuildCrewPicker(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The item picker (root "SelectItemPanel", a canvas group and the panel): "list" (a vertical
// virtual grid of four cells a line, its cell a full item tile) and, when full, "close", "store"
// (buttons), "hidden" (the object hidden on opening) and "deselect" (the none cell, with a button).
BuiltScreen BuildItemPicker(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The item slot: root "ItemSlotControl" and, when full, "button", the group "selected", the tinted
// images "tint.0" and "tint.1", a full item tile under "item.", the toggle "timeBonus" and six
// skill filter toggles "filter.N" for the skills 1..6. The host assigns the picker.
BuiltScreen BuildItemSlot(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
} // namespace Game::Screens
