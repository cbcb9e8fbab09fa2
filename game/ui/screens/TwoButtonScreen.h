#pragma once
// The harness's first screen: two buttons side by side under one canvas group on an overlay canvas
// ("Left" red with "Yes", "Right" green with "No", each 80 x 40 at 45 points from the middle), and
// the scene's event system. Named: "Group", "Left", "Right", "EventSystem".

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
inline constexpr const char* kTwoButtonScreenScene = "two_buttons";

BuiltScreen BuildTwoButtonScreen(const ScreenStyle& style);
}
