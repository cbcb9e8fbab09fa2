#pragma once
// The internal calls of Screen, over the screen manager's operations.

#include "Runtime/ScriptApi/EngineClasses.h"

namespace ReravUveruv
{
Resolution Screen_Get_Custom_PropCurrentResolution();
void Screen_CUSTOM_SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate);
int Screen_Get_Custom_PropWidth();
int Screen_Get_Custom_PropHeight();
float Screen_Get_Custom_PropDpi();
bool Screen_Get_Custom_PropFullScreen();
// Compares with the pending full-screen request, or with the current mode when none is pending, and
// requests only a change.
void Screen_Set_Custom_PropFullScreen(bool value);
}
