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
} // namespace Game::Screens
