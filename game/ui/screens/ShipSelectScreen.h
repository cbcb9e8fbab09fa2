#pragma once
// The ship selection screen's builder (layer 4): root "ShipSelectPanel" stretched over its canvas
// with its backdrop, "title", "close", the list page "list" (a group) with "list.content" the
// cards go into, and the details page "details" (a group) with "details.close" and a full card
// under "details.card.". The card template "card." sits, inactive, under "templates", which the
// panels' scene puts outside the panel.
//
// A card: "name", "level", "maxLevel" (the last level's badge), "rarity" (five marks), "image" (the
// ship's picture, its details button), the badges "current", "owned" and "notOwned", the
// schematics group "schematics" with "schematics.icon", "schematics.label", "schematics.count" and
// the slider "schematics.slider" (its fill "schematics.fill"), "shields" and "hull" (plain
// stats), the pip rows "attack", "accuracy" and "evasion" ("<row>.pip.N" in "<row>.slot.N", and
// "<row>.icon"), and "action" with "action.label". The full card also has "description",
// "antimatter", "traits", "advanced", the level stats "attackStat", "accuracyStat" and
// "evasionStat", and the ship's action tiles "actions.N.".

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
inline constexpr int kShipCardActionTiles = 3;

BuiltScreen BuildShipSelectPanel(const ScreenStyle& style);
} // namespace Game::Screens
