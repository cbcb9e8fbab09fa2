#pragma once
// The builder of the mail screen.

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The mail panel (root "MailPanel", layer 6): "close", "header", the list page "list" (a group)
// with "list.content", and the details page "detail" (a group) with "detail.title",
// "detail.from", "detail.body", "detail.rewards" holding a full reward row under
// "detail.rewards.row.", "detail.primary" with "detail.primary.label" and "detail.secondary" (a
// group) holding "detail.secondary.button" with "detail.secondary.label". Its entry template
// "item." has "item.open", which holds "item.rewardMark", "item.title", "item.from" and
// "item.duration"; bare, the entry has no title or sender text.
BuiltScreen BuildMailPanel(const ScreenStyle& style, TileRefs refs = TileRefs::Full);
} // namespace Game::Screens
