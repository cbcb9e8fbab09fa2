// The screen manager base: its defaults, the queued resolution requests, the cursor rules, the
// orientation bits and requests from the player settings, and the back-buffer blit texture.

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screentests
{
// A 640 x 480 screen at 60 Hz that records the platform actions the base asks for.
class RecordingScreenManager : public ScreenManager
{
public:
    void SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
    {
        calls.push_back("SetResolutionImmediate " + std::to_string(width) + " " + std::to_string(height) + " " +
                        (fullScreen ? "full" : "window") + " " + std::to_string(refreshRate));
    }
    Resolution GetCurrentResolution() const override
    {
        Resolution r = ScreenManager::GetCurrentResolution();
        r.refreshRate = 60;
        return r;
    }
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
    bool GetShowCursor() const override { return showCursor; }
    void SetShowCursor(bool show) override
    {
        showCursor = show;
        calls.push_back(show ? "SetShowCursor true" : "SetShowCursor false");
    }
    CursorLockMode GetLockCursor() const override { return lockMode; }
    void SetLockCursor(CursorLockMode mode) override
    {
        lockMode = mode;
        calls.push_back("SetLockCursor " + std::to_string(mode));
    }
    void SetFullScreenFlag(bool fullScreen) { m_IsFullscreen = fullScreen; }

    std::vector<std::string> calls;
    bool showCursor = true;
    CursorLockMode lockMode = 0;
};

// Player settings that allow auto-rotation to the orientation indexes of a mask only.
class AutoRotationSettings : public IGameManagers
{
public:
    bool GetAutoRotationAllowed(int index) override { return (allowed >> index) & 1; }
    unsigned allowed = 0;
};

int s_OrientationNotices = 0;
void CountOrientationNotice() { ++s_OrientationNotices; }

class ScreenManagerTest : public GfxDeviceTestFixture
{
protected:
    ScreenManagerTest()
    {
        s_OrientationNotices = 0;
        SetAutoOrientationChangeHandler(&CountOrientationNotice);
    }
    ~ScreenManagerTest() override
    {
        SetAutoOrientationChangeHandler(nullptr);
        SetGameManagers(nullptr);
        SetScreenManager(nullptr);
    }
    RecordingScreenManager screen;
};
} // namespace screentests

using namespace screentests;

TEST_F(ScreenManagerTest, StartsWithTheDefaultsAndTheBaseAnswers)
{
    EXPECT_EQ(screen.GetRequestedWidth(), -1);
    EXPECT_EQ(screen.GetRequestedHeight(), -1);
    EXPECT_EQ(screen.GetRequestedFullScreen(), -1);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), -1);
    EXPECT_TRUE(screen.GetAllowCursorLock());
    EXPECT_FALSE(screen.GetCursorInsideWindow());
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_EQ(screen.GetEnabledOrientations(), 0u);
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
    EXPECT_EQ(screen.GetRequestedOrientation(), 0);

    // What the platform class does not override.
    const ScreenManager& base = screen;
    EXPECT_TRUE(base.ScreenManager::GetShowCursor());
    EXPECT_EQ(base.ScreenManager::GetLockCursor(), 0);
    EXPECT_TRUE(base.GetAllowLayeredRendering());
    EXPECT_EQ(base.GetScreenTimeout(), -1);
    EXPECT_TRUE(base.GetIsFocused());
    EXPECT_EQ(base.GetDPI(), 0.0f);
    EXPECT_FALSE(base.IsStereoscopic());
    EXPECT_FALSE(base.IsMultiDisplayEnabled());
    EXPECT_TRUE(base.GetResolutions(0, true).empty());
    const ScreenManager::Resolution current = base.ScreenManager::GetCurrentResolution();
    EXPECT_EQ(current.width, 640);
    EXPECT_EQ(current.height, 480);
    EXPECT_EQ(current.refreshRate, 0);
    EXPECT_EQ(base.GetSystemResolution().refreshRate, 60); // the platform's current resolution
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(ScreenManagerTest, ResolutionRequestsAreCompletedFromTheCurrentValuesWhenApplied)
{
    // Nothing pending: nothing happens.
    screen.RequestResolution(-1, -1, -1, -1);
    EXPECT_FALSE(screen.SetRequestedResolution());
    EXPECT_TRUE(screen.calls.empty());

    const struct
    {
        int width, height, fullScreen, refreshRate;
        bool currentlyFullScreen;
        const char* applied;
    } cases[] = {
        {-1, -1, 1, -1, false, "SetResolutionImmediate 640 480 full 60"},   // full screen only
        {-1, -1, 0, -1, true, "SetResolutionImmediate 640 480 window 60"},  // windowed only
        {-1, -1, 2, -1, true, "SetResolutionImmediate 640 480 window 60"},  // not 1: windowed
        {320, -1, -1, -1, true, "SetResolutionImmediate 320 480 full 60"},  // keeps the mode
        {-1, 200, -1, 30, false, "SetResolutionImmediate 640 200 window 30"},
        {800, 600, 1, 75, false, "SetResolutionImmediate 800 600 full 75"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.applied);
        screen.calls.clear();
        screen.SetFullScreenFlag(c.currentlyFullScreen);
        screen.RequestResolution(c.width, c.height, c.fullScreen, c.refreshRate);
        EXPECT_TRUE(screen.SetRequestedResolution());
        EXPECT_EQ(screen.calls, (std::vector<std::string>{c.applied}));
        // The request is used up.
        EXPECT_EQ(screen.GetRequestedWidth(), -1);
        EXPECT_EQ(screen.GetRequestedHeight(), -1);
        EXPECT_EQ(screen.GetRequestedFullScreen(), -1);
        EXPECT_EQ(screen.GetRequestedRefreshRate(), -1);
        EXPECT_FALSE(screen.SetRequestedResolution());
    }

    // The full-screen request alone leaves the other requested values as they are.
    screen.RequestResolution(100, -1, -1, -1);
    screen.RequestSetFullscreen(true);
    EXPECT_EQ(screen.GetRequestedWidth(), 100);
    EXPECT_EQ(screen.GetRequestedFullScreen(), 1);
    screen.calls.clear();
    screen.SetFullScreenFlag(false);
    EXPECT_TRUE(screen.SetRequestedResolution());
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"SetResolutionImmediate 100 480 full 60"}));
}

TEST_F(ScreenManagerTest, ReapplyingCompletesAPartialRequestAndKeepsItPending)
{
    screen.SetFullScreenFlag(true);
    screen.RequestResolution(-1, 300, -1, -1);
    screen.ReapplyRequestedResolution();
    EXPECT_TRUE(screen.calls.empty());
    EXPECT_EQ(screen.GetRequestedWidth(), 640);
    EXPECT_EQ(screen.GetRequestedHeight(), 300);
    EXPECT_EQ(screen.GetRequestedFullScreen(), 1);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), 60);
    EXPECT_TRUE(screen.SetRequestedResolution());
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"SetResolutionImmediate 640 300 full 60"}));

    // Without a request the current values are requested again.
    screen.SetFullScreenFlag(false);
    screen.ReapplyRequestedResolution();
    EXPECT_EQ(screen.GetRequestedFullScreen(), 0);
    EXPECT_EQ(screen.GetRequestedWidth(), 640);
}

TEST_F(ScreenManagerTest, CursorLockPermissionAndVisibility)
{
    // Turning the permission off releases a lock; turning it on touches nothing.
    screen.lockMode = 1;
    screen.SetAllowCursorLock(true);
    EXPECT_TRUE(screen.calls.empty());
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"SetLockCursor 0"}));
    EXPECT_EQ(screen.lockMode, 0);

    // Entering or leaving the window shows the cursor only while it is shown and not locked.
    const struct
    {
        bool inside, shown;
        CursorLockMode lock;
        const char* expected;
    } cases[] = {
        {true, true, 0, "SetShowCursor true"},
        {false, true, 1, "SetShowCursor false"},
        {true, false, 0, "SetShowCursor false"},
        {true, true, 2, "SetShowCursor false"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        screen.calls.clear();
        screen.showCursor = c.shown;
        screen.lockMode = c.lock;
        screen.SetCursorInsideWindow(c.inside);
        EXPECT_EQ(screen.GetCursorInsideWindow(), c.inside);
        EXPECT_EQ(screen.calls, (std::vector<std::string>{c.expected}));
    }
}

TEST_F(ScreenManagerTest, OrientationBitsChangeOneAtATimeAndTellTheShell)
{
    screen.SetIsOrientationEnabled(kScreenOrientationBitLandscapeRight, true);
    const unsigned before = screen.GetEnabledOrientations();
    screen.SetIsOrientationEnabled(kScreenOrientationBitLandscapeLeft, true);
    EXPECT_TRUE(screen.IsOrientationEnabled(kScreenOrientationBitLandscapeLeft));
    EXPECT_EQ(screen.GetEnabledOrientations(), before | kScreenOrientationBitLandscapeLeft);
    screen.SetIsOrientationEnabled(kScreenOrientationBitLandscapeLeft, false);
    EXPECT_EQ(screen.GetEnabledOrientations(), before);
    screen.SetIsOrientationEnabled(kScreenOrientationBitLandscapeLeft, false); // already clear
    EXPECT_EQ(screen.GetEnabledOrientations(), before);
    EXPECT_EQ(s_OrientationNotices, 4);
    SetAutoOrientationChangeHandler(nullptr);
    screen.SetIsOrientationEnabled(kScreenOrientationBitPortrait, true); // no handler: just the bit
    EXPECT_EQ(s_OrientationNotices, 4);
    EXPECT_TRUE(screen.IsOrientationEnabled(kScreenOrientationBitPortrait));
}

TEST_F(ScreenManagerTest, PlayerSettingsEnableOrientationsAndRequestTheDefaultOne)
{
    AutoRotationSettings settings;
    SetGameManagers(&settings);
    // Each auto-rotation flag alone: portrait, upside down, landscape right, landscape left.
    const unsigned bitOfIndex[4] = {1, 2, 8, 4};
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE(index);
        settings.allowed = 1u << index;
        s_OrientationNotices = 0;
        screen.EnableOrientationsFromPlayerSettings();
        EXPECT_EQ(screen.GetEnabledOrientations(), bitOfIndex[index]);
        EXPECT_EQ(s_OrientationNotices, 4);
    }
    settings.allowed = 0xF;
    screen.EnableOrientationsFromPlayerSettings();
    EXPECT_EQ(screen.GetEnabledOrientations(), 0xFu);
    settings.allowed = 0;
    screen.EnableOrientationsFromPlayerSettings();
    EXPECT_EQ(screen.GetEnabledOrientations(), 0u);

    const int requested[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}};
    for (const auto& c : requested)
    {
        screen.RequestOrientation(0);
        screen.RequestConcreteOrientationFromPlayerSettings(c[0]);
        EXPECT_EQ(screen.GetRequestedOrientation(), c[1]) << c[0];
    }
    for (int other : {-1, 4, 5, 100})
    {
        screen.RequestOrientation(2);
        screen.RequestConcreteOrientationFromPlayerSettings(other);
        EXPECT_EQ(screen.GetRequestedOrientation(), 2) << other;
    }
}

TEST_F(ScreenManagerTest, TheBlitTextureIsMadeOnceAndStandsForASurface)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    LowerResBlitTexture* blit = screen.GetBlitTexture();
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(screen.GetBlitTexture(), blit);
    EXPECT_EQ(screen.GetBlitTexture(), blit);
    EXPECT_EQ(blit->GetHideFlags(), 61);
    EXPECT_NE(blit->GetInstanceID(), 0);
    EXPECT_EQ(Object::IDToPointer(blit->GetInstanceID()), blit);
    EXPECT_EQ(blit->GetDimension(), kTexDim2D);
    EXPECT_NE(blit->GetTextureID(), 0);
    blit->SetDataSize(320, 240);
    EXPECT_EQ(blit->GetDataWidth(), 320);
    EXPECT_EQ(blit->GetDataHeight(), 240);
    EXPECT_EQ(blit->GetStorageMemorySize(), 0);
    blit->ApplySettings();
    blit->UploadToGfxDevice();
    blit->UnloadFromGfxDevice(true);
    EXPECT_FALSE(blit->ExtractImageImpl(nullptr, 0, false, 0));
    EXPECT_EQ(device.Log().Filter({"UploadTexture2D", "SetTextureParams", "DeleteTexture"}).Size(), 0u);

    Texture::AddTextureToIDMap(blit->GetTextureID(), blit);
    const TextureID id = blit->GetTextureID();
    DestroySingleObject(blit);
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);

    // Destroyed with the other objects (the engine's clean-up does): the next request makes a new
    // one. A manager that goes takes its own texture with it.
    LowerResBlitTexture* again = screen.GetBlitTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Object::IDToPointer(again->GetInstanceID()), again);
    int ownID = 0;
    {
        RecordingScreenManager other;
        ownID = other.GetBlitTexture()->GetInstanceID();
        EXPECT_NE(Object::IDToPointer(ownID), nullptr);
    }
    EXPECT_EQ(Object::IDToPointer(ownID), nullptr);
    SetGfxDevice(nullptr);
}

TEST_F(ScreenManagerTest, TheGlobalManagerIsTheInstalledOne)
{
    SetScreenManager(nullptr);
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(GetScreenManager().GetWidth(), 0); // the stand-in while none is installed
    EXPECT_FALSE(GetScreenManager().SetRequestedResolution());
    SetScreenManager(&screen);
    EXPECT_EQ(GetScreenManagerPtr(), &screen);
    EXPECT_EQ(&GetScreenManager(), &screen);
}
