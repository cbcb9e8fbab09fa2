#pragma once
// The builders of the quest screens: the quest line with its node, segment and lock templates, the
// quest popup, the dispute panel with its faction rows, resolution buttons, reward tiles and quest
// line, and the dispute's overview and resolution popups.

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The quest line (root "QuestLine"): "viewport" (the scroll view, horizontal) holding "content"
// with "questRow" and "lineRow" (horizontal layouts with a spacing of 10), the inactive templates
// "nodeTemplate" (120 wide: "node.button", "node.icon", "node.marker", "node.stars" with three
// stars, "node.frame", "node.pulse", "node.halo", "node.faction", "node.resolution", "node.accent",
// "node.vote"), "segmentTemplate" (120 wide, "segment.line") and "lockTemplate" ("lock.label",
// "lock.icon"); the tabs "tab.0" to "tab.2" with "tab.N.count", "tabAccent" and "tabIcon".
BuiltScreen BuildQuestLine(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The quest popup (root "QuestPopup", layer 8): "masteryIcon", "title", "image", "rewards",
// "body", "star.0" to "star.2", "close", "action" with "action.label", and the warp buttons "warp"
// (their parts under "warp.").
BuiltScreen BuildQuestPopup(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The dispute panel (root "DisputePanel", layer 6): "close", "title", "factions" with three rows
// "faction.N" (each with ".name", ".bar", ".fill", ".percent", ".mission", ".resolve" and
// ".missionGroup"), "resolve.N" with ".label", "reward.N" tiles, "contest", "victory" with
// "victory.icon" and "victory.text", "mission" with "mission.image" and "mission.description",
// "cadetA", "cadetB", "standard", "expeditionTimer", "endExpedition" and the quest line "line.".
BuiltScreen BuildDisputePanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The sector map's dispute marker prefab (root "DisputeInfo", inactive): the open button
// "DisputeMarker" with "DisputeMarker.name", "DisputeMarker.status" and "DisputeMarker.episode",
// and "historyOnly" with "history.episode" and "history.progress".
BuiltScreen BuildDisputeMarker(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The overview popup (root "DisputeOverview", layer 8): "close", "description", "image".
BuiltScreen BuildDisputeOverview(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The resolution popup (root "DisputeResolution", layer 4): "close", "title", "episode",
// "message", "winner", "rewards" and "effect".
BuiltScreen BuildDisputeResolutionPopup(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
} // namespace Game::Screens
