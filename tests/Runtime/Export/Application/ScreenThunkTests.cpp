// Screen, Resolution, Display and SystemClock as scripts reach them: Screen through its cells and
// the screen manager, Display through the platform layer's calls, SystemClock in script code.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "PlatformDependent/CommonApple/PlatformEvents.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Interfaces/IScriptRuntime.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/TestScreenManager.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace ScreenThunkTests
{
using namespace ReravUveruv;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class ScreenThunkTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override
    {
        ObjectApiTest::SetUp();
        InstallScriptRuntime();
        SetScreenManager(&screen);
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
        SetScriptRuntime(nullptr);
        iphone::ResetPlatformEventsForTests();
        ObjectApiTest::TearDown();
    }
    // The handles as the platform layer passes them: through the engine's call of the script method.
    static void RecreateFromPlatform(const std::vector<const void*>& handles)
    {
        GetScriptRuntime().RecreateDisplayList(handles.data(), int(handles.size()));
    }
    static std::vector<void*> DisplayHandles()
    {
        std::vector<void*> handles;
        for (const Ref<Display>& display : *Display::get_allDisplays())
            handles.push_back(display->nativeDisplay);
        return handles;
    }
    TestScreenManager screen;
};

TEST_F(ScreenThunkTest, ScreenReadsAndRequestsThroughTheScreenManager)
{
    screen.SetResolutionImmediate(1334, 750, true, 60);
    EXPECT_EQ(Screen::get_width(), 1334);
    EXPECT_EQ(Screen::get_height(), 750);
    EXPECT_EQ(Screen::get_dpi(), 0.0f);
    EXPECT_TRUE(Screen::get_fullScreen());
    const Resolution current = Screen::get_currentResolution();
    EXPECT_EQ(current.width, 1334);
    EXPECT_EQ(current.height, 750);
    EXPECT_EQ(current.refreshRateHz, 60);

    Screen::SetResolution(640, 480, false, 30);
    EXPECT_EQ(screen.GetRequestedWidth(), 640);
    EXPECT_EQ(screen.GetRequestedHeight(), 480);
    EXPECT_EQ(screen.GetRequestedFullScreen(), 0);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), 30);
    EXPECT_EQ(Screen::get_width(), 1334) << "applied by the frame, not at once";
    Screen::SetResolution(800, 600, true);
    EXPECT_EQ(screen.GetRequestedFullScreen(), 1);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), 0) << "the three-argument form asks for refresh rate 0";
    ASSERT_TRUE(screen.SetRequestedResolution());
    EXPECT_EQ(Screen::get_currentResolution().width, 800);
}

TEST_F(ScreenThunkTest, FullScreenRequestsOnlyAChangeFromThePendingRequestOrTheCurrentMode)
{
    struct Case
    {
        const char* name;
        bool isFullScreen;
        int pending; // -1: none
        bool value;
        int expectedPending;
    } cases[] = {
        {"none pending, already windowed", false, -1, false, -1},
        {"none pending, to full screen", false, -1, true, 1},
        {"none pending, already full screen", true, -1, true, -1},
        {"none pending, to windowed", true, -1, false, 0},
        {"full screen pending, asked again", false, 1, true, 1},
        {"windowed pending while full screen", true, 0, true, 1},
        {"windowed pending, asked again", true, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        screen.SetResolutionImmediate(320, 240, c.isFullScreen, 0);
        screen.RequestResolution(-1, -1, c.pending, -1);
        Screen::set_fullScreen(c.value);
        EXPECT_EQ(screen.GetRequestedFullScreen(), c.expectedPending);
        screen.SetRequestedResolution();
    }

    // Setting the requested value twice issues one request: the second compares with the first.
    screen.SetResolutionImmediate(320, 240, false, 0);
    Screen::set_fullScreen(true);
    ASSERT_TRUE(screen.SetRequestedResolution());
    EXPECT_TRUE(Screen::get_fullScreen());
    Screen::set_fullScreen(true);
    EXPECT_FALSE(screen.SetRequestedResolution()) << "nothing was requested the second time";
}

TEST_F(ScreenThunkTest, ResolutionPrintsWidthHeightAndRefreshRateInOrder)
{
    struct Case
    {
        Resolution value;
        const char* text;
    } cases[] = {
        {{1334, 750, 60}, "1334 x 750 @ 60Hz"},
        {{0, 0, 0}, "0 x 0 @ 0Hz"},
        {{-1, 2147483647, 30}, "-1 x 2147483647 @ 30Hz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.ToString().ToUTF8(), c.text);
}

TEST_F(ScreenThunkTest, DisplaysStartAsOnePlaceholderAndFollowThePlatformsList)
{
    ASSERT_EQ(Display::get_allDisplays()->GetLength(), 1u);
    EXPECT_EQ((*Display::get_allDisplays())[0]->nativeDisplay, nullptr);
    EXPECT_EQ(Display::get_primaryDisplay().Get(), (*Display::get_allDisplays())[0].Get());
    EXPECT_FALSE(Display::get_updatedHandler());

    int a = 0, b = 0, c = 0;
    RecreateFromPlatform({&a, &b, &c});
    EXPECT_EQ(DisplayHandles(), (std::vector<void*>{&a, &b, &c}));
    EXPECT_EQ(Display::get_primaryDisplay()->nativeDisplay, &a);
    EXPECT_EQ(Display::get_primaryDisplay().Get(), (*Display::get_allDisplays())[0].Get());

    RecreateFromPlatform({&b});
    EXPECT_EQ(DisplayHandles(), (std::vector<void*>{&b}));
    EXPECT_EQ(Display::get_primaryDisplay()->nativeDisplay, &b);
}

TEST_F(ScreenThunkTest, AnEmptyHandleListRaisesAndChangesNothing)
{
    int a = 0, b = 0;
    RecreateFromPlatform({&a, &b});
    const Ref<Display> primary = Display::get_primaryDisplay();
    for (Ref<Array<void*>> handles : {ScriptRuntime::NewArray<void*>(0), Ref<Array<void*>>()})
    {
        std::string raised;
        try
        {
            Display::RecreateDisplayList(handles);
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            raised = thrown.GetTypeName();
        }
        EXPECT_EQ(raised, "System.IndexOutOfRangeException");
        EXPECT_EQ(DisplayHandles(), (std::vector<void*>{&a, &b}));
        EXPECT_EQ(Display::get_primaryDisplay().Get(), primary.Get());
    }

    // From the platform the exception stops at the engine boundary: logged, the list kept.
    LogCapture log;
    RecreateFromPlatform({});
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("IndexOutOfRangeException"), std::string::npos) << log.Entries()[0].message;
    EXPECT_EQ(DisplayHandles(), (std::vector<void*>{&a, &b}));
}

TEST_F(ScreenThunkTest, ThePlatformsDisplayEventReachesTheHandlerOncePerFrame)
{
    iphone::DeliverPlatformEvents(); // nothing raised
    iphone::ShouldFireDisplaysUpdated();
    iphone::DeliverPlatformEvents(); // no handler: nothing happens
    int calls = 0;
    Display::set_updatedHandler(DisplaysUpdatedDelegate::From([&calls] { ++calls; }));
    iphone::ShouldFireDisplaysUpdated();
    iphone::ShouldFireDisplaysUpdated();
    iphone::DeliverPlatformEvents();
    EXPECT_EQ(calls, 1);
    iphone::DeliverPlatformEvents();
    EXPECT_EQ(calls, 1);
    Display::FireDisplaysUpdated();
    EXPECT_EQ(calls, 2);
}

TEST_F(ScreenThunkTest, SystemClockGivesTheUnixEpochAndTheProcessClocksWallTime)
{
    const ScriptRuntime::DateTime epoch = SystemClock::get_unixEpoch();
    EXPECT_EQ(DateTimeTicks(epoch), kDateTimeTicksAtUnixEpoch);
    EXPECT_EQ(DateTimeKind(epoch), 1);

    // 2001-09-09 01:46:40 UTC in a zone 3:30 west of UTC; the wall time moves with the clock.
    loop->clock.SetWallTime(1000000000.25, -(3 * 3600 + 30 * 60));
    loop->clock.Advance(2.0);
    const ScriptRuntime::DateTime utc = SystemClock::get_utcNow();
    const ScriptRuntime::DateTime local = SystemClock::get_now();
    EXPECT_EQ(DateTimeKind(utc), 1);
    EXPECT_EQ(DateTimeKind(local), 2);
    EXPECT_EQ(DateTimeTicks(utc), kDateTimeTicksAtUnixEpoch + 10000000022500000LL);
    EXPECT_EQ(DateTimeTicks(utc) - DateTimeTicks(local), (3 * 3600 + 30 * 60) * 10000000LL);

    // Without a clock installed: the system's time and zone.
    SetClock(nullptr);
    const std::time_t before = std::time(nullptr);
    const ScriptRuntime::DateTime now = SystemClock::get_now();
    const std::time_t after = std::time(nullptr);
    SetClock(&loop->clock);
    std::tm zone = {};
    localtime_r(&before, &zone);
    const int64_t localSeconds = (DateTimeTicks(now) - kDateTimeTicksAtUnixEpoch) / 10000000 - zone.tm_gmtoff;
    EXPECT_GE(localSeconds, int64_t(before));
    // std::time reads the coarse clock, which can trail the precise one across a second boundary.
    EXPECT_LE(localSeconds, int64_t(after) + 1);
}

TEST_F(ScreenThunkTest, TimeSinceLevelLoadIsTimePlusTheLevelOffset)
{
    loop->Frames(5);
    TimeManager& time = *loop->time;
    time.DidFinishLoadingScene();
    loop->Frames(2);
    EXPECT_GT(Time::get_time(), Time::get_timeSinceLevelLoad());
    EXPECT_EQ(Time::get_timeSinceLevelLoad(), float(time.GetTimeSinceSceneLoad()));
    EXPECT_GT(Time::get_timeSinceLevelLoad(), 0.0f);

    // The range's ends and just past them.
    LogCapture log;
    Time::set_timeScale(2.0f);
    for (float refused : {100.5f, -0.1f})
        Time::set_timeScale(refused);
    EXPECT_EQ(Time::get_timeScale(), 2.0f);
    Time::set_timeScale(100.0f);
    EXPECT_EQ(Time::get_timeScale(), 100.0f);
    ASSERT_EQ(log.Entries().size(), 2u);
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.message, "Time.timeScale is out of range. Needs to be between 0 and 100.");
    Time::set_timeScale(1.0f);
}
}
