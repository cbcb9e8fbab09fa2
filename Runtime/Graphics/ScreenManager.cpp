#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/Interfaces/IGameManagers.h"

#include <new>

namespace
{
// Answers while no platform manager is installed: no size, the base behaviour.
class UnsizedScreenManager : public ScreenManager
{
public:
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
};

UnsizedScreenManager s_UnsizedScreenManager;
ScreenManager* s_ScreenManager = nullptr;
void (*s_AutoOrientationChangeHandler)() = nullptr;

const AwakeFromLoadMode kCreatedFromCodeAwake = AwakeFromLoadMode(4);
const int kBlitTextureHideFlags = 61;
} // namespace

void ScreenManager::ForgetBlitTexture(void* manager, void*, int eventCode)
{
    if (eventCode == kWillDestroyEvent)
        static_cast<ScreenManager*>(manager)->m_BlitTexture = nullptr;
}

ScreenManager::~ScreenManager()
{
    if (LowerResBlitTexture* texture = m_BlitTexture)
    {
        texture->RemoveEvent(&ForgetBlitTexture, this);
        m_BlitTexture = nullptr;
        DestroySingleObject(texture);
    }
}

// [SECTION] Resolution requests
void ScreenManager::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::SetRequestedResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 &&
        m_RequestedRefreshRate == -1)
        return false;
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullScreen = m_RequestedFullscreen == -1 ? IsFullScreen() : m_RequestedFullscreen == 1;
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    SetResolutionImmediate(width, height, fullScreen, refreshRate);
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    return true;
}

void ScreenManager::ReapplyRequestedResolution()
{
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullScreen = m_RequestedFullscreen == -1 ? IsFullScreen() : m_RequestedFullscreen == 1;
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    RequestResolution(width, height, fullScreen ? 1 : 0, refreshRate);
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution() const
{
    Resolution resolution;
    resolution.width = GetWidth();
    resolution.height = GetHeight();
    return resolution;
}

// [SECTION] Cursor
void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInWindow = inside;
    SetShowCursor(GetShowCursor() && GetLockCursor() == 0);
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(0);
}

// [SECTION] Orientation
void ScreenManager::SetIsOrientationEnabled(unsigned orientationBit, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= orientationBit;
    else
        m_EnabledOrientations &= ~orientationBit;
    if (s_AutoOrientationChangeHandler)
        s_AutoOrientationChangeHandler();
}

void ScreenManager::EnableOrientationsFromPlayerSettings()
{
    // The player settings' flags in their order: portrait, upside down, landscape right, left.
    static const unsigned kBits[4] = {kScreenOrientationBitPortrait, kScreenOrientationBitPortraitUpsideDown,
                                      kScreenOrientationBitLandscapeRight, kScreenOrientationBitLandscapeLeft};
    IGameManagers& managers = GetGameManagers();
    for (int i = 0; i < 4; ++i)
        SetIsOrientationEnabled(kBits[i], managers.GetAutoRotationAllowed(i));
}

void ScreenManager::RequestConcreteOrientationFromPlayerSettings(int defaultOrientation)
{
    static const int kRequests[4] = {1, 2, 4, 3};
    if (defaultOrientation >= 0 && defaultOrientation < 4)
        RequestOrientation(kRequests[defaultOrientation]);
}

// [SECTION] The back-buffer blit texture
LowerResBlitTexture* ScreenManager::GetBlitTexture()
{
    if (m_BlitTexture != nullptr)
        return m_BlitTexture;
    void* memory = ObjectMemoryAllocate(sizeof(LowerResBlitTexture), kMemBaseObject);
    if (memory == nullptr)
        return nullptr;
    LowerResBlitTexture* texture = new (memory) LowerResBlitTexture(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->AwakeFromLoad(kCreatedFromCodeAwake);
    texture->SetHideFlags(kBlitTextureHideFlags);
    texture->AddEvent(&ForgetBlitTexture, this);
    m_BlitTexture = texture;
    return texture;
}

// [SECTION] The global instance
ScreenManager& GetScreenManager() { return s_ScreenManager ? *s_ScreenManager : s_UnsizedScreenManager; }
ScreenManager* GetScreenManagerPtr() { return s_ScreenManager; }
void SetScreenManager(ScreenManager* manager) { s_ScreenManager = manager; }
void SetAutoOrientationChangeHandler(void (*handler)()) { s_AutoOrientationChangeHandler = handler; }
