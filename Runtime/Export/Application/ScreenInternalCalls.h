#pragma once
// The internal calls of Screen, over the screen manager's operations.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Screen.h"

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

// The class library's wall time: the process clock's (GetClock().GetWallTime()).
void DateTime_CUSTOM_GetWallTime(double* utcSeconds, int32_t* localOffsetSeconds);
// Registers it under kWallTimeCallName; the call is not one of the table's rows.
void RegisterWallTimeInternalCall();
}
