#pragma once
// The builders of the friends screen and the player inspector.
//
// The friends screen (layer 6): root "FriendPanel" stretched over its canvas with its backdrop and, under its "content",
// "title", "close", "menu", "online" with the count "count", the buttons "add" and "removeMode",
// the friends list "friends", the requests section "requests" (a group) with "requests.title" and
// its list "requests.list", and the add-friend popup "popup" (a group) with "popup.title",
// "popup.input", "popup.send", "popup.close" and the result group "popup.result" with
// "popup.result.text". Its row templates, "friend." (with "name", "status", "avatar", "inspect" and
// the remove group "removeGroup" holding "remove") and "request." (with "name", "age", "avatar"
// and its "avatar.inspect", "accept" and "dismiss"), sit, inactive, under "templates", which the
// panels' scene puts outside the panel.
//
// The inspector (layer 9): root "PlayerInspectorPanel" with its backdrop and, under its "content", "close", "avatar" (a
// crew avatar display with "avatar.portrait"), "name", "level", "online", "fleet", the markers
// "isFriend", "isBlocked" and "isMuted", "league" (hidden), "ship" (the ship's picture) with
// "shipName", the buttons "message", "friend", "block", "mute" (each with "<button>.label") and
// "invite", the fleet options "options" with "options.rank" and its six buttons
// "options.promoteOfficer", "options.promoteLeader", "options.promoteSquadLeader",
// "options.demote", "options.removeFromSquad" and "options.removeFromFleet", and the bridge crew
// "bridge" with "bridge.title" and five cards "bridge.N" (each with "bridge.N.tint", "bridge.N.tile",
// "bridge.N.portrait", "bridge.N.level" and "bridge.N.rarity").

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
BuiltScreen BuildFriendPanel(const ScreenStyle& style);
BuiltScreen BuildPlayerInspectorPanel(const ScreenStyle& style);
} // namespace Game::Screens
