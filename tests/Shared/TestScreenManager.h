#pragma once
// A screen manager for tests that stands for the platform's: SetResolutionImmediate sets its size
// and refresh rate at once, the density is the dpi field, everything else is the base behaviour.

#include "Runtime/Graphics/ScreenManager.h"

class TestScreenManager : public ScreenManager
{
public:
    void SetResolutionImmediate(int w, int h, bool fullScreen, int refresh) override
    {
        width = w;
        height = h;
        refreshRate = refresh;
        m_IsFullscreen = fullScreen;
    }
    Resolution GetCurrentResolution() const override
    {
        Resolution r;
        r.width = width;
        r.height = height;
        r.refreshRate = refreshRate;
        return r;
    }
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    float GetDPI() const override { return dpi; }

    int width = 0;
    int height = 0;
    int refreshRate = 0;
    float dpi = 0;
};
