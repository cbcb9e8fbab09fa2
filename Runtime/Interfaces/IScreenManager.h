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

    bool m_CursorInside = true, m_ShowCursor = true, m_AllowLock = true;
    int m_LockMode = 0, m_EnabledOrientations = 0, m_RequestedOrientation = 0;
};

void SetScreenManager(IScreenManager* manager); // null: the null manager
IScreenManager& GetScreenManager();
