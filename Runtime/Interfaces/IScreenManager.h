#pragma once
// The screen manager as the player and the shell use it: cursor state, enabled orientations and
// the orientation request. The screen code installs its manager with SetScreenManager; the null one
// records the state it is given.

class IScreenManager
{
public:
    virtual ~IScreenManager() {}
    virtual void SetCursorInsideWindow(bool inside) { m_CursorInside = inside; }
    virtual void SetShowCursor(bool show) { m_ShowCursor = show; }
    virtual void SetLockCursor(int mode) { m_LockMode = mode; }
    virtual void SetAllowCursorLock(bool allow) { m_AllowLock = allow; }
    virtual void EnableOrientationsFromPlayerSettings() { m_EnabledOrientations = 0xF; }
    // 1..4 a concrete orientation, 5 auto-rotation.
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetEnabledOrientations() const { return m_EnabledOrientations; }
    virtual int GetRequestedOrientation() const { return m_RequestedOrientation; }

    // Resolution: a request is recorded and applied by the frame (SetRequestedResolution).
    struct Resolution
    {
        int width = 0, height = 0, refreshRate = 0;
    };
    virtual void RequestResolution(int width, int height, bool fullscreen, int refreshRate)
    {
        m_Requested = {width, height, refreshRate};
        m_RequestedFullscreen = fullscreen;
        m_ResolutionRequested = true;
    }
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate)
    {
        m_Current = {width, height, refreshRate};
        return true;
    }
    // Applies a pending request; true when the resolution changed.
    virtual bool SetRequestedResolution()
    {
        if (!m_ResolutionRequested)
            return false;
        m_ResolutionRequested = false;
        return SetResolutionImmediate(m_Requested.width, m_Requested.height, m_RequestedFullscreen,
                                      m_Requested.refreshRate);
    }
    virtual Resolution GetCurrentResolution() const { return m_Current; }
    virtual int GetWidth() const { return m_Current.width; }
    virtual int GetHeight() const { return m_Current.height; }
    virtual float GetDPI() const { return 0.0f; }
    // Seconds before the screen sleeps; -1 never.
    virtual int GetScreenTimeout() const { return -1; }
    virtual void SetScreenTimeout(int) {}
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    virtual void SetupDisplay(int) {}
    virtual bool IsStereoscopic() const { return false; }

    bool m_CursorInside = true, m_ShowCursor = true, m_AllowLock = true;
    int m_LockMode = 0, m_EnabledOrientations = 0, m_RequestedOrientation = 0, m_ScreenOrientation = 0;
    Resolution m_Current, m_Requested;
    bool m_RequestedFullscreen = false, m_ResolutionRequested = false;
};

void SetScreenManager(IScreenManager* manager); // null: the null manager
IScreenManager& GetScreenManager();
// The installed manager, or null while the null one answers.
IScreenManager* GetInstalledScreenManager();
