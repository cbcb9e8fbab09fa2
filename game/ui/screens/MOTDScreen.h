#pragma once
// The message of the day's panel, built as the content build writes its scene.

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
inline constexpr const char* kMOTDPanelScene = "motd_panel";

// The panel's root (rect, canvas group, the panel) with the "title" and "body" labels, the
// "banner" button holding the "image" web sprite, and the "close" button.
BuiltScreen BuildMOTDPanel(const ScreenStyle& style);
} // namespace Game::Screens
