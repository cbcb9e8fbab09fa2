#pragma once
// The builders of the fleet starbase's screens.

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
// The fleet-item slots of the starbase screen.
inline constexpr int kStarbaseItemSlots = 3;
// The height of one room row in the starbase screen's list, in points.
inline constexpr float kStarbaseRoomRow = 68;

// The starbase screen (root "StarbaseMainPanel", layer 6): "close", "fleetHub", the view buttons
// "roomsViewButton" and "buffsViewButton" (with the new-buff badge "badge" and its "badge.count"),
// "TopBar", the donation counter "donations" on its pulsing "counter", the countdown
// "countdown", "buyReset", the fleet-item slots "slot.0".."slot.2" (each with ".icon" and
// ".count"), the rooms view "rooms" holding the list "rooms.list", and the buffs view "buffs"
// holding "buffs.content". Its templates "templates" hold the room row "room" (one
// StarbaseRoom: "room.name", "room.level", "room.recommended", "room.recommend", the buffs
// "room.current" and "room.next", the donation group "room.donate" with its rows
// "room.cost.0" and "room.cost.1" and "room.donateButton", the completed group "room.complete"
// with "room.upgrade", "room.message" and "room.maxLevel", and the upgrading group
// "room.upgrading" with "room.progress", "room.timer" and the speed-up "room.speedUp") and the
// buff "buff" (a BonusPrefab).
BuiltScreen BuildStarbaseMainPanel(const ScreenStyle& style);

// The donation panel (root "StarbaseDonationPanel", layer 8): "close", "back", "title", the room
// picture "picture", the remaining donations "remaining", step one "step1" with the rows'
// container "step1.rows", step two "step2" with the chosen row "step2.row", the slider
// "step2.slider", "step2.quantity", "step2.max" and "step2.confirm". Its templates "templates"
// hold the cost row "row" with "row.icon", "row.progress", "row.bar", "row.held",
// "row.completed" and "row.donate".
BuiltScreen BuildStarbaseDonationPanel(const ScreenStyle& style);
} // namespace Game::Screens
