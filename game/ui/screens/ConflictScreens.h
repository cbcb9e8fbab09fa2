#pragma once
// The builders of the conflict screen and its overlay, each with every optional reference (full)
// or with only those the screen cannot do without (bare). The challenge tree is a scene of its own;
// the caller assigns it, the skill icons, the colours' assets and the sounds.

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The conflict screen (root "ConflictPanel", layer 6): three full crew cards "card.N." (each with
// its drag source and its expedition debuffs "card.N.debuffs" with ".text"), "choice" (the choice group) holding "choiceRoot" with three challenge buttons
// "button.N" (each with "button.N.button", its drop target and the groups and labels it shows:
// ".name", ".skill", ".chance", ".fit", ".cardSlot", ".badge", ".badgeText", ".reward", ".locked",
// ".traitLock", ".lock", ".factionLock", ".lockText", ".traitLockText", ".difficulty",
// ".overlay"), the result card "result" with "result.bar", "result.success", "result.critical",
// "result.attempt", "result.attempt2", "result.name", "result.skill", "result.tint",
// "result.outcome", "result.headline", "result.failTint", "result.text", "result.debuff",
// "result.item", "result.modifier" with "result.badge" and "result.modifierText", the roll display
// "result.roll" and the bonus display "result.bonus"; and "close". Full adds "title", "stage" with
// "stage.text" and the reward tally "tally.".
BuiltScreen BuildConflictPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The overlay above the conflict screen (root "ConflictOverlay", layer 8).
BuiltScreen BuildConflictOverlay(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
} // namespace Game::Screens
