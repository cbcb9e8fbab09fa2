#pragma once
// The builder of the conflict crew selection screen, with every optional reference (full) or
// with none (bare). The panel root is inactive until wired and active when returned; a caller
// places it under its canvas. The conflict screen's tree is the conflict screen's own.

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// Root "ConflictCrewSelectPanel" (its canvas group and the panel) and, when full: "title",
// "description", "close", the buy button "start" (with "start.label", "start.amount"),
// "warning", "completion" with "jackpotsClaimed", "jackpotsTotal" and "jackpotPreview",
// "locked" with "lockedMessage", "cadet1", "cadet2", "cadet3", "standard", "cadetText",
// "traits", the difficulty "previous", "next", "levelImage" and "levelName", the stars
// "star.0" .. "star.2", "expeditionTimer" with "expeditionTimer.text", the slots "slot.N."
// (three; each "slot.N.slot" and "slot.N.unequip" buttons, "slot.N.unequipRoot", the groups
// "slot.N.empty" and "slot.N.bonus", "slot.N.frame", "slot.N.bonusGraphic",
// "slot.N.bonusParticles", "slot.N.hint" and a full crew card under "slot.N.card."), one crew
// picker for every slot under "picker.", and the tooltip "tooltip" with "tooltip.title",
// "tooltip.default", "tooltip.skill" (a full skill display under "tooltip.skill."),
// "tooltip.locks" with "tooltip.locksText", "tooltip.rewards" (a full item tile under
// "tooltip.reward.") and "tooltip.traits" with "tooltip.traitsText".
BuiltScreen BuildConflictCrewSelectPanel(const ScreenStyle& style, TileRefs refs);
} // namespace Game::Screens
