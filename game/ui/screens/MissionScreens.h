#pragma once
// The builders of the quest screens: the conversation screen, the tutorial tooltip and the warp buttons.

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The conversation screen (root "MissionResponsePanel", layer 8): "body", the name box "nameBox"
// with "narrator", "portrait", "rewards" with the confirm's reward row "rewards.row", "faction" with
// the faction item "faction.item", "continue" with "continue.button", "confirm" with
// "confirm.button" and "confirm.label", "close", "options" with the answer buttons "option.N"
// (each with "option.N.label", "option.N.rewards" and "option.N.faction"), the two hidden groups
// "extraA" and "extraB", and "tap" over the text.
BuiltScreen BuildMissionResponsePanel(const ScreenStyle& style, int32_t optionButtons = 3);
// The tutorial's tooltip and dialogue (root "TutorialTooltipPanel", layer 11): "TooltipRoot" with
// "screen", the tooltip group "tip" (box "tip.box" with "tip.message" and "tip.instruction") and
// the dialogue group "dialog" ("dialog.portrait", "dialog.name", "dialog.message" and
// "dialog.only" with "dialog.continue").
BuiltScreen BuildTutorialTooltipPanel(const ScreenStyle& style);
// The warp buttons: root "WarpButtons" with the buy buttons "single", "video" and "multi" (each with
// their ".label", ".cost", ".amount" and ".currency"), "hint" and "vipHint".
BuiltScreen BuildWarpButtons(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
} // namespace Game::Screens
