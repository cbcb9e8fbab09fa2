#pragma once
// The VIP panel: one "window" child (entering activates the root's direct children) with the
// "close" and "buy" buttons, the "level" and "progress" labels, the "slider" progress bar, the
// "vipGroup" and "nonVipGroup" groups, and the "list" of each level's benefits; under the window,
// the inactive "prefabs" holder keeps the "large" benefits item (its "title", "threshold",
// "highlight" and "container") and the "small" heading item (its "heading" and "body").

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
inline constexpr const char* kVipPanelScene = "vip_panel";

BuiltScreen BuildVipPanel(const ScreenStyle& style);
} // namespace Game::Screens
