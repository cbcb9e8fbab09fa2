#include "Runtime/Export/Application/ScreenInternalCalls.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Interfaces/IClock.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ReravUveruv
{
Resolution Screen_Get_Custom_PropCurrentResolution()
{
    const ScreenManager::Resolution current = GetScreenManager().GetCurrentResolution();
    Resolution result;
    result.width = current.width;
    result.height = current.height;
    result.refreshRateHz = current.refreshRate;
    return result;
}

void Screen_CUSTOM_SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate)
{
    GetScreenManager().RequestResolution(width, height, fullscreen ? 1 : 0, preferredRefreshRate);
}

int Screen_Get_Custom_PropWidth() { return GetScreenManager().GetWidth(); }
int Screen_Get_Custom_PropHeight() { return GetScreenManager().GetHeight(); }
float Screen_Get_Custom_PropDpi() { return GetScreenManager().GetDPI(); }
bool Screen_Get_Custom_PropFullScreen() { return GetScreenManager().IsFullScreen(); }

void Screen_Set_Custom_PropFullScreen(bool value)
{
    ScreenManager& screen = GetScreenManager();
    const int pending = screen.GetRequestedFullScreen();
    const bool current = pending == -1 ? screen.IsFullScreen() : pending == 1;
    if (current != value)
        screen.RequestSetFullscreen(value);
}

void DateTime_CUSTOM_GetWallTime(double* utcSeconds, int32_t* localOffsetSeconds)
{
    const WallTime now = GetClock().GetWallTime();
    *utcSeconds = now.utcSeconds;
    *localOffsetSeconds = now.localOffsetSeconds;
}

void RegisterWallTimeInternalCall()
{
    scripting_add_internal_call(kWallTimeCallName, reinterpret_cast<const void*>(&DateTime_CUSTOM_GetWallTime));
}
}
