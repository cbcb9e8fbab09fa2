#pragma once
// The builder of the debug console's window.

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
// The console window: a root canvas over every other (root named as the admin command set finds
// it) with its canvas group, the window component (disabled: closed by its Awake) and its
// controller (disabled until the account's admin right enables it); "window" holds the output
// "output", its scroll bar "scrollbar", the input line "input" and the buttons "older", "newer",
// "run" and "copy".
BuiltScreen BuildConsoleWindow(const ScreenStyle& style);
} // namespace Game::Screens
