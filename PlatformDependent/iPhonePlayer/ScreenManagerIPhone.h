#pragma once
// The device's screen manager: screen size, orientation, DPI and sleep time-out answered from the
// view record the shell keeps current (g_ViewInfo), and the engine's resolution and orientation
// requests stored there. The size follows the view: a resolution request only changes what the
// next resize report settles on.

#include "Runtime/Graphics/ScreenManager.h"

enum ScreenOrientation
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

struct ViewInfo
{
    unsigned viewWidth = 0, viewHeight = 0;
    int screenWidth = 0, screenHeight = 0;
    int requestedWidth = -1, requestedHeight = -1; // not positive: no request
    ScreenOrientation orientation = kScreenOrientationUnknown;
    ScreenOrientation requestedOrientation = kScreenOrientationUnknown;
};
extern ViewInfo g_ViewInfo;

class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    void SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    Resolution GetCurrentResolution() const override;
    int GetScreenTimeout() const override;
    void SetScreenTimeout(int timeout) override;
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    void SetScreenOrientation(int orientation) override;
};

// Creates the one screen manager and installs it, unless one is installed already.
void InitScreenManager();
// Destroys the manager InitScreenManager made and clears the installed pointer when it was that one.
void ReleaseScreenManager();

// The shell's reports.
// Returns the orientation it settled on (0 when given 0).
ScreenOrientation ViewInfo_OnViewResized(unsigned width, unsigned height, ScreenOrientation orientation);
void ViewInfo_OnBackbufferResized(int width, int height);
ScreenOrientation ViewInfo_RequestedScreenOrientation();
bool ViewInfo_ShouldAutorotate();

// The render manager's window-size notification, installed by the render loop (null: none exists).
void SetWindowSizeChangedCallback(void (*callback)());
// Tells the render manager, when one exists, that the window size changed.
void NotifyWindowSizeChanged();

// Test support: the record back to its initial values.
void ResetViewInfoForTests();
