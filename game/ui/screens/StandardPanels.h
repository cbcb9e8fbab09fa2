#pragma once
// The standard panels every feature opens: the confirmation popup, the spending confirmation and
// the error panel. Each
// builder makes the root (rect, canvas group, the panel) first and its content after, so a panel
// built in a running world wakes with no active child and is initialised at once. The tests
// build them through the panel kit; the content build writes the same hierarchies as scenes.

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
inline constexpr const char* kConfirmationPopupScene = "confirmation_popup";
inline constexpr const char* kErrorPanelScene = "error_panel";
inline constexpr const char* kNotificationPopupScene = "notification_popup";
inline constexpr const char* kPurchasePopupScene = "purchase_popup";

// The confirmation popup: one "content" child (entering activates the root's direct children)
// holding the "big" and "standard" layouts, each with its "confirm" and "cancel" buttons, and the
// "rewards" row.
BuiltScreen BuildConfirmationPopup(const ScreenStyle& style);

// The error panel, its root inactive unless `active` (a prefab waits to be instantiated): one
// "content" child with the "first", "second" and "support" buttons.
BuiltScreen BuildErrorPanel(const ScreenStyle& style, bool active = true);
// The toast popup: a root stretched over the screen that draws nothing (its canvas group fades),
// and the banner along the top, the "button" covering the popup, holding the "icon" image (a web
// sprite, clear until an image loads) on the left and the "title" label beside it, left-aligned
// and wrapping.
BuiltScreen BuildNotificationPopup(const ScreenStyle& style);
// The spending confirmation: one "window" child (entering activates the root's direct children)
// with the "title", "timer", "message" and "limit" labels, the "default" group holding the
// "exchange" group ("exchange.amount" and the "exchange.icon" web sprite), the "footer" group with
// the "confirm" and "watchVideo" buy buttons (each "<name>.label", "<name>.cost",
// "<name>.amount"), the "cancel" button, and the "store" group holding the store insert (its
// "store.content" rect) with the insert's cell sizes.
BuiltScreen BuildPurchasePopupPanel(const ScreenStyle& style);
} // namespace Game::Screens
