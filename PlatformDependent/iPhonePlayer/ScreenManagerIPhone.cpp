#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Logging/LogAssert.h"

#include <utility>

ViewInfo g_ViewInfo;

namespace
{
ScreenManagerIPhone* s_ScreenManager = nullptr;
void (*s_WindowSizeChanged)() = nullptr;

bool IsPortrait(ScreenOrientation o) { return o == kPortrait || o == kPortraitUpsideDown; }
bool IsLandscape(ScreenOrientation o) { return o == kLandscapeLeft || o == kLandscapeRight; }

ScreenOrientation EffectiveRequestedOrientation()
{
    return g_ViewInfo.requestedOrientation == kAutoRotation ? g_ViewInfo.orientation : g_ViewInfo.requestedOrientation;
}

// Turns a requested resolution to the orientation's aspect (only when both extents are set).
void TweakExtentsForOrientation(ScreenOrientation orientation)
{
    int& w = g_ViewInfo.requestedWidth;
    int& h = g_ViewInfo.requestedHeight;
    if (w < 1 || h < 1)
        return;
    if ((IsPortrait(orientation) && h < w) || (IsLandscape(orientation) && w < h))
        std::swap(w, h);
}
}

// [SECTION] Screen manager
void ScreenManagerIPhone::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    g_ViewInfo.requestedWidth = width;
    g_ViewInfo.requestedHeight = height;
    TweakExtentsForOrientation(EffectiveRequestedOrientation());
}

// The size follows the view: the request only changes what the next resize report settles on.
void ScreenManagerIPhone::SetResolutionImmediate(int, int, bool, int) {}

ScreenManager::Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    Resolution resolution;
    resolution.width = g_ViewInfo.screenWidth;
    resolution.height = g_ViewInfo.screenHeight;
    resolution.refreshRate = 60;
    return resolution;
}

int ScreenManagerIPhone::GetScreenTimeout() const { return IsIdleTimerEnabled() ? 15 : -1; }
void ScreenManagerIPhone::SetScreenTimeout(int timeout) { SetIdleTimerEnabled(timeout != -1); }
int ScreenManagerIPhone::GetWidth() const { return g_ViewInfo.screenWidth; }
int ScreenManagerIPhone::GetHeight() const { return g_ViewInfo.screenHeight; }
float ScreenManagerIPhone::GetDPI() const { return KorvoDeviceDPI(); }

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    m_RequestedOrientation = orientation;
    g_ViewInfo.requestedOrientation = (ScreenOrientation)orientation;
    TweakExtentsForOrientation(EffectiveRequestedOrientation());
}

int ScreenManagerIPhone::GetScreenOrientation() const { return g_ViewInfo.orientation; }

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    printf_console("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void InitScreenManager()
{
    if (GetScreenManagerPtr() != nullptr)
        return;
    s_ScreenManager = new ScreenManagerIPhone();
    SetScreenManager(s_ScreenManager);
}

void ReleaseScreenManager()
{
    if (s_ScreenManager == nullptr)
        return;
    if (GetScreenManagerPtr() == s_ScreenManager)
        SetScreenManager(nullptr);
    delete s_ScreenManager;
    s_ScreenManager = nullptr;
}

// [SECTION] The shell's reports
ScreenOrientation ViewInfo_OnViewResized(unsigned width, unsigned height, ScreenOrientation orientation)
{
    g_ViewInfo.orientation = orientation;
    g_ViewInfo.viewWidth = width;
    g_ViewInfo.viewHeight = height;
    if (orientation == kScreenOrientationUnknown)
        return orientation;

    if (width > height && IsPortrait(orientation))
        orientation = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    else if (height > width && IsLandscape(orientation))
        orientation = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    g_ViewInfo.orientation = orientation;

    TweakExtentsForOrientation(orientation);
    if (g_ViewInfo.requestedOrientation != kAutoRotation)
        g_ViewInfo.requestedOrientation = orientation;

    g_ViewInfo.screenWidth = g_ViewInfo.requestedWidth > 0 ? g_ViewInfo.requestedWidth : (int)width;
    g_ViewInfo.screenHeight = g_ViewInfo.requestedHeight > 0 ? g_ViewInfo.requestedHeight : (int)height;
    return orientation;
}

void ViewInfo_OnBackbufferResized(int width, int height)
{
    g_ViewInfo.screenWidth = width;
    g_ViewInfo.screenHeight = height;
    NotifyWindowSizeChanged();
}

ScreenOrientation ViewInfo_RequestedScreenOrientation() { return EffectiveRequestedOrientation(); }
bool ViewInfo_ShouldAutorotate() { return g_ViewInfo.requestedOrientation == kAutoRotation; }

void SetWindowSizeChangedCallback(void (*callback)()) { s_WindowSizeChanged = callback; }

void NotifyWindowSizeChanged()
{
    if (s_WindowSizeChanged)
        s_WindowSizeChanged();
}

void ResetViewInfoForTests() { g_ViewInfo = ViewInfo(); }
