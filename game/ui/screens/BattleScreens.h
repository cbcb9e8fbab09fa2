#pragma once
// The builders of the battle screens: the battle start screen, the ship battle panel and the boss
// battle panel, each with
// every optional reference (full) or with none (bare). The panel root is inactive until wired and
// active when returned; a caller places it under its canvas.

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The ship battle panel: root "ShipBattlePanel" (its canvas group and the panel) and, when full,
// "shake" (the shaken root) holding the enemy's unit display "enemyDisplay." at the top and the
// player's "playerDisplay." at the bottom, action buttons "enemyButton.N." and "playerButton.N."
// (four each), the attack texts "attackTexts.", "timer" (a rich text label with its pulse),
// "close" (a button), "enemyPortrait" and "captainAvatar" (web sprites), the flashes
// "playerFlash" and "enemyFlash" and the red "alert" overlay (a canvas group).
BuiltScreen BuildShipBattlePanel(const ScreenStyle& style, TileRefs refs);
// The boss battle panel: root "ShipBattleBossPanel" and, when full, "join" and "close" (buttons),
// "battleRoot" holding both unit displays, both rows of buttons and the attack texts as above,
// and "captainAvatar".
BuiltScreen BuildShipBattleBossPanel(const ScreenStyle& style, TileRefs refs);
// The battle start screen: root "ShipBattleStartPanel" and, when full, the groups "main" (the
// ship's "shipName" and "shipLevel", the stats "stat.shields", "stat.hull", "stat.attack",
// "stat.accuracy" and "stat.evasion", "captainName", the battle stations "stations" with
// "stations.count", the station tiles "stations.slot<i>" (i 0 to 4, each with ".button",
// ".action", ".empty" and ".requirement") and the crew picker "stations.picker") and "side"
// ("questTitle", the difficulty
// selector "difficulty" with "previous", "next", "difficultyName" and "locked", the opponent card
// "opponent" with its button, and the start button "start" with its label "start.label", price
// "start.price" and cost icon "start.icon"), and "close".
BuiltScreen BuildShipBattleStartPanel(const ScreenStyle& style, TileRefs refs);
} // namespace Game::Screens
