// The device's screen manager: resize reports, the requested resolution and orientation, the
// screen time-out and the refused direct orientation change.

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
class ScreenManagerIPhoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetViewInfoForTests();
        ResetDeviceSettingsForTests();
    }
    void TearDown() override
    {
        ResetViewInfoForTests();
        ResetDeviceSettingsForTests();
        SetWindowSizeChangedCallback(nullptr);
    }
    ScreenManagerIPhone screen;
};
}

TEST_F(ScreenManagerIPhoneTest, ResizeReportsSettleOrientationAndSize)
{
    EXPECT_EQ(0, screen.GetWidth());
    EXPECT_EQ(0, screen.GetHeight());
    const struct
    {
        unsigned width, height;
        ScreenOrientation given, settled;
    } cases[] = {
        {1136, 640, kPortrait, kLandscapeLeft},
        {1136, 640, kPortraitUpsideDown, kLandscapeRight},
        {640, 1136, kLandscapeRight, kPortrait},
        {640, 1136, kLandscapeLeft, kPortraitUpsideDown},
        {640, 1136, kPortrait, kPortrait},
        {1136, 640, kLandscapeRight, kLandscapeRight},
        {640, 640, kPortrait, kPortrait}, // square: nothing to correct
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.settled, ViewInfo_OnViewResized(c.width, c.height, c.given)) << c.width << "x" << c.height;
        EXPECT_EQ(c.settled, screen.GetScreenOrientation());
        EXPECT_EQ((int)c.width, screen.GetWidth());
        EXPECT_EQ((int)c.height, screen.GetHeight());
        // Without an automatic-rotation request the current orientation becomes the request.
        EXPECT_EQ(c.settled, ViewInfo_RequestedScreenOrientation());
    }
    const ScreenManager::Resolution resolution = screen.GetCurrentResolution();
    EXPECT_EQ(640, resolution.width);
    EXPECT_EQ(60, resolution.refreshRate);

    // Orientation 0 records the view but leaves the screen size.
    EXPECT_EQ(kScreenOrientationUnknown, ViewInfo_OnViewResized(320, 480, kScreenOrientationUnknown));
    EXPECT_EQ(320u, g_ViewInfo.viewWidth);
    EXPECT_EQ(480u, g_ViewInfo.viewHeight);
    EXPECT_EQ(640, screen.GetWidth());
    EXPECT_EQ(640, screen.GetHeight());
}

TEST_F(ScreenManagerIPhoneTest, RequestedResolutionFollowsTheOrientation)
{
    screen.RequestOrientation(kPortrait);
    screen.RequestResolution(800, 600, true, 60);
    EXPECT_EQ(600, g_ViewInfo.requestedWidth);
    EXPECT_EQ(800, g_ViewInfo.requestedHeight);
    EXPECT_EQ(800, screen.GetRequestedWidth()); // the base request is recorded too
    EXPECT_EQ(1, screen.GetRequestedFullScreen());
    ViewInfo_OnViewResized(750, 1334, kPortrait);
    EXPECT_EQ(600, screen.GetWidth());
    EXPECT_EQ(800, screen.GetHeight());

    // Turning to landscape turns the request with it.
    screen.RequestOrientation(kLandscapeLeft);
    EXPECT_EQ(kLandscapeLeft, screen.GetRequestedOrientation());
    EXPECT_EQ(800, g_ViewInfo.requestedWidth);
    EXPECT_EQ(600, g_ViewInfo.requestedHeight);
    // Applying the request changes nothing by itself: the size follows the view.
    EXPECT_TRUE(screen.SetRequestedResolution());
    EXPECT_EQ(600, screen.GetWidth());

    // The back buffer's size overrides the screen size until the next resize report.
    static int s_Notified = 0;
    s_Notified = 0;
    SetWindowSizeChangedCallback([] { ++s_Notified; });
    ViewInfo_OnBackbufferResized(1024, 768);
    EXPECT_EQ(1024, screen.GetWidth());
    EXPECT_EQ(768, screen.GetHeight());
    EXPECT_EQ(1, s_Notified);
}

TEST_F(ScreenManagerIPhoneTest, AutomaticRotation)
{
    ViewInfo_OnViewResized(1136, 640, kLandscapeRight);
    screen.RequestOrientation(kAutoRotation);
    EXPECT_TRUE(ViewInfo_ShouldAutorotate());
    EXPECT_EQ(kLandscapeRight, ViewInfo_RequestedScreenOrientation());
    // The request stays automatic through later reports; the answer follows the view.
    ViewInfo_OnViewResized(640, 1136, kPortrait);
    EXPECT_TRUE(ViewInfo_ShouldAutorotate());
    EXPECT_EQ(kPortrait, ViewInfo_RequestedScreenOrientation());
    // A resolution request adjusts to the current orientation.
    screen.RequestResolution(1024, 768, true, 0);
    EXPECT_EQ(768, g_ViewInfo.requestedWidth);
    EXPECT_EQ(1024, g_ViewInfo.requestedHeight);
}

TEST_F(ScreenManagerIPhoneTest, TimeoutDPIAndRefusedOrientationChange)
{
    EXPECT_EQ(15, screen.GetScreenTimeout());
    const struct
    {
        int timeout;
        int reads;
    } cases[] = {{-1, -1}, {-2, 15}, {0, 15}, {30, 15}, {-1, -1}};
    for (const auto& c : cases)
    {
        screen.SetScreenTimeout(c.timeout);
        EXPECT_EQ(c.reads, screen.GetScreenTimeout()) << c.timeout;
    }
    EXPECT_FLOAT_EQ(KorvoDeviceDPI(), screen.GetDPI());
    EXPECT_FLOAT_EQ(326.0f, screen.GetDPI()); // the default device

    char* text = nullptr;
    size_t size = 0;
    FILE* console = open_memstream(&text, &size);
    SetConsoleFile(console);
    ViewInfo_OnViewResized(640, 1136, kPortrait);
    screen.SetScreenOrientation(kLandscapeLeft);
    SetConsoleFile(nullptr);
    fclose(console);
    EXPECT_EQ("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n", std::string(text, size));
    free(text);
    EXPECT_EQ(kPortrait, screen.GetScreenOrientation());
}

TEST_F(ScreenManagerIPhoneTest, InitInstallsOnlyWhenNoneIsInstalled)
{
    TestScreenManager other;
    SetScreenManager(&other);
    InitScreenManager();
    EXPECT_EQ(&other, GetScreenManagerPtr());
    SetScreenManager(nullptr);
    InitScreenManager();
    EXPECT_NE(nullptr, dynamic_cast<ScreenManagerIPhone*>(GetScreenManagerPtr()));
    ReleaseScreenManager();
    EXPECT_EQ(nullptr, GetScreenManagerPtr());
}
