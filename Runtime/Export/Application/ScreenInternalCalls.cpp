#include "Runtime/Export/Application/ScreenInternalCalls.h"

#include "Runtime/Graphics/ScreenManager.h"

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
}
