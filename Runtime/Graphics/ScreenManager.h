#pragma once
// ScreenManager: the screen state the rest of the engine asks about (current and requested
// resolution, full-screen mode, the screen orientation and the orientations auto-rotation may use,
// cursor state and focus). Resolution requests are queued and applied by the frame at a safe point.
// It owns the LowerResBlitTexture through which the shell shows a lower-resolution rendering on the
// back buffer. The platform class derives from it and supplies the size and the device's actions.

#include "Runtime/Graphics/Texture.h"

#include <cstdint>
#include <vector>

typedef int32_t CursorLockMode; // 0 not locked

// A 2D texture object that stands for a rendered surface: it has the surface's size and its
// texture ID names the surface's texture. It applies no settings, never uploads or unloads,
// extracts no image and has no storage of its own.
class LowerResBlitTexture : public Texture
{
public:
    LowerResBlitTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference*, int, bool, int) const override { return false; }
    int GetStorageMemorySize() const { return 0; }

    void SetDataSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }

private:
    int m_Width = 0;
    int m_Height = 0;
};

class ScreenManager
{
public:
    struct Resolution
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t refreshRate = 0;
    };

    ScreenManager() = default;
    // Destroys the blit texture when nothing else did.
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // [SECTION] Virtual operations, with the base behaviour
    // -1 keeps a value; fullScreen 1 is full screen, anything else windowed.
    virtual void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    // Applies a pending request through SetResolutionImmediate; false when there was none.
    virtual bool SetRequestedResolution();
    virtual void SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) {}
    virtual void SetupDisplay(int display) {}
    virtual std::vector<Resolution> GetResolutions(int display, bool fullScreen) const { return {}; }
    virtual Resolution GetSystemResolution() const { return GetCurrentResolution(); }
    // (GetWidth(), GetHeight(), refresh rate 0).
    virtual Resolution GetCurrentResolution() const;
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool show) {}
    virtual CursorLockMode GetLockCursor() const { return 0; }
    virtual void SetLockCursor(CursorLockMode mode) {}
    virtual bool GetAllowLayeredRendering() const { return true; }
    virtual void SetAllowLayeredRendering(bool allow) {}
    // Seconds before the screen sleeps; -1 never.
    virtual int GetScreenTimeout() const { return -1; }
    virtual void SetScreenTimeout(int timeout) {}
    virtual bool GetIsFocused() const { return true; }
    virtual void SetIsFocused(bool focused) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInWindow; }
    // Stores the flag, then shows the cursor only while it is not locked.
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Completes a pending partial request with the current values and keeps it pending.
    virtual void ReapplyRequestedResolution();
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_IsFullscreen; }
    virtual bool IsStereoscopic() const { return false; }
    virtual bool IsMultiDisplayEnabled() const { return false; }
    // 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right, 5 auto-rotation.
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    // Bits: 1 portrait, 2 portrait upside down, 4 landscape left, 8 landscape right. Asks the shell
    // to re-evaluate the interface orientation afterwards.
    virtual void SetIsOrientationEnabled(unsigned orientationBit, bool enabled);
    virtual void OnWindowRegainedFocus() {}

    // [SECTION] Non-virtual operations
    // The full-screen request alone (the other requested values are kept).
    void RequestSetFullscreen(bool fullScreen) { m_RequestedFullscreen = fullScreen ? 1 : 0; }
    // Turning the permission off releases any lock.
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // Created on first use (from code, hide flags 61) and the same object afterwards.
    LowerResBlitTexture* GetBlitTexture();
    // The four orientation bits from the player settings' auto-rotation flags.
    void EnableOrientationsFromPlayerSettings();
    // The player settings' default orientation: 0 requests 1, 1 requests 2, 2 requests 4, 3 requests 3;
    // other values request nothing.
    void RequestConcreteOrientationFromPlayerSettings(int defaultOrientation);

    unsigned GetEnabledOrientations() const { return m_EnabledOrientations; }
    bool IsOrientationEnabled(unsigned orientationBit) const { return (m_EnabledOrientations & orientationBit) != 0; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    int GetRequestedFullScreen() const { return m_RequestedFullscreen; }
    int GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }

protected:
    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullscreen = -1;
    int32_t m_RequestedRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_CursorInWindow = false;
    bool m_IsFullscreen = false;
    unsigned m_EnabledOrientations = 0;
    int32_t m_ScreenOrientation = 1;
    int32_t m_RequestedOrientation = 0;
    // Cleared when the texture is destroyed (the engine's clean-up of all objects takes it).
    LowerResBlitTexture* m_BlitTexture = nullptr;

private:
    static void ForgetBlitTexture(void* manager, void* texture, int eventCode);
};

enum : unsigned
{
    kScreenOrientationBitPortrait = 1,
    kScreenOrientationBitPortraitUpsideDown = 2,
    kScreenOrientationBitLandscapeLeft = 4,
    kScreenOrientationBitLandscapeRight = 8,
};

// The installed screen manager; while none is, a stand-in of size 0 with the base behaviour answers.
ScreenManager& GetScreenManager();
// The installed screen manager, or null.
ScreenManager* GetScreenManagerPtr();
// Installs the manager the getters return (null: none). InitScreenManager installs the platform's.
void SetScreenManager(ScreenManager* manager);
// What SetIsOrientationEnabled calls after a change (the shell installs it; null: nothing).
void SetAutoOrientationChangeHandler(void (*handler)());
