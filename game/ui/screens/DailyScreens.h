#pragma once
// The builders of the daily activities screen and the login reward calendar.

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
// The daily activities panel (root "DailyActivityPanel", layer 4) stretched over its canvas: "close",
// "title", the tabs "tab.daily" and "tab.achievements" (toggles of one group, each with its
// ".label"), the refresh timer's frame "timerFrame" with "timer", the entries' column "list" and the
// empty notice "empty" (a group) with "empty.label". Its entry template "entry" lies under the
// inactive "templates": "entry.frame" (the frame graphic), "entry.icon", "entry.description",
// "entry.status", "entry.timer", the bar "entry.bar" with its "entry.bar.fill", the reward card
// "entry.reward", the buttons "entry.action" (with "entry.action.label") and "entry.video", and
// the claimed stamp "entry.claimed" with its check "entry.claimed.check".
BuiltScreen BuildDailyActivityPanel(const ScreenStyle& style);

// The login reward calendar (root "DailyRewardsPanel", layer 4): "close", "title", "status",
// "vipLevel", the featured day "featured." (a day's parts under that prefix), the scrolled
// calendar "view" holding the grid "list" (two days a row), and "claim" with "claim.label". Its day template
// "day." lies under the inactive "templates": "day.reward" (the reward card), "day.claimed" (a
// check mark), "day.claimedOverlay", "day.claimable", and "day.vip" (a group) with "day.vip.level"
// and "day.vip.reached".
BuiltScreen BuildDailyRewardsPanel(const ScreenStyle& style);
} // namespace Game::Screens
