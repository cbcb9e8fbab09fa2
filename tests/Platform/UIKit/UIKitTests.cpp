#include "Platform/UIKit/HeadlessRun.h"
#include "Platform/UIKit/SystemLog.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Interfaces/IClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
class HeadlessPlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetClock(&clock);
        UIRunLoop::Main().Reset();
        UIScreen screen;
        UIScreen::SetMainScreen(&screen);
    }
    void TearDown() override
    {
        UIRunLoop::Main().Reset();
        SetClock(nullptr);
        SetPlatformExitHook(nullptr);
        ResetPlatformExitForTests();
        UIScreen screen;
        UIScreen::SetMainScreen(&screen);
        SetUIDeviceSystemVersion("9.3.5");
    }
    VirtualClock clock{10.0};
};

// Stops the main loop once `limit` ticks of the link have fired.
void StopAfter(UIRunLoop& loop, std::vector<double>& stamps, size_t limit)
{
    loop.SetPassObserver([&loop, &stamps, limit] {
        if (stamps.size() >= limit)
            loop.Stop();
    });
}
}

TEST_F(HeadlessPlatformTest, DisplayLinkFiresOnItsIntervalAndSkipsMissedRefreshes)
{
    UIRunLoop& loop = UIRunLoop::Main();
    std::vector<double> stamps;
    CADisplayLink link([&](CADisplayLink& l) {
        stamps.push_back(l.timestamp());
        if (stamps.size() == 2)
            clock.Advance(0.1); // a long frame: the refreshes it covered are not made up
    });
    link.setFrameInterval(2);
    link.addToRunLoop(loop);
    StopAfter(loop, stamps, 4);
    EXPECT_TRUE(loop.Run());
    ASSERT_EQ(stamps.size(), 4u);
    const double period = 2.0 / 60.0;
    EXPECT_NEAR(stamps[0], 10.0 + period, 1e-9);
    EXPECT_NEAR(stamps[1], 10.0 + 2 * period, 1e-9);
    // The long frame ended at the fifth refresh: the third and fourth are dropped, not queued.
    EXPECT_NEAR(stamps[2], 10.0 + 5 * period, 1e-9);
    EXPECT_NEAR(stamps[3], 10.0 + 6 * period, 1e-9);
    EXPECT_NEAR(link.duration(), 1.0 / 60.0, 1e-12);

    // A paused link does not fire; with nothing else scheduled the loop has nothing left to run.
    link.setPaused(true);
    loop.SetPassObserver(nullptr);
    EXPECT_FALSE(loop.Run());
    link.setPaused(false);
    link.invalidate();
    EXPECT_FALSE(loop.Run());
    EXPECT_EQ(stamps.size(), 4u);
}

TEST_F(HeadlessPlatformTest, MainQueueAndDelayedPerformsRunInOrderOnLaterPasses)
{
    UIRunLoop& loop = UIRunLoop::Main();
    std::vector<std::string> order;
    loop.PerformAfterDelay(0.5, [&] { order.push_back("late"); });
    loop.PerformAfterDelay(0.0, [&] {
        order.push_back("timer");
        loop.DispatchAsync([&] { order.push_back("queued by timer"); });
        loop.PerformAfterDelay(0.0, [&] { order.push_back("timer by timer"); });
    });
    loop.DispatchAsync([&] {
        order.push_back("first");
        loop.DispatchAsync([&] { order.push_back("queued by block"); });
    });
    loop.DispatchAsync([&] { order.push_back("second"); });
    EXPECT_FALSE(loop.Run()); // runs everything, then nothing is left
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "timer", "queued by block", "queued by timer",
                                               "timer by timer", "late"}));
    EXPECT_DOUBLE_EQ(clock.Now(), 10.5);
}

TEST_F(HeadlessPlatformTest, ScenarioTextParsesEventsAndNamesTheBadLine)
{
    std::vector<ScenarioEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScenario("# a run\n10 resign-active\n\n 3 memory-warning # low\n10 become-active\n20 terminate\n",
                              events, error));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].tick, 3u);
    EXPECT_EQ(events[0].event, kEventMemoryWarning);
    EXPECT_EQ(events[1].event, kEventResignActive); // same tick: file order
    EXPECT_EQ(events[2].event, kEventBecomeActive);
    EXPECT_EQ(events[3].event, kEventTerminate);

    const char* bad[] = {"x resign-active", "-1 terminate", "5 explode", "5", "5 terminate now", "99999999999999999999 terminate"};
    for (const char* text : bad)
    {
        std::string t = std::string("1 terminate\n") + text + "\n";
        EXPECT_FALSE(ParseScenario(t, events, error)) << text;
        EXPECT_NE(error.find("scenario line 2"), std::string::npos) << error;
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(HeadlessPlatformTest, DumpFramesFolderIsMadeOrRefused)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("korvo-dump-frames-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::ofstream(root / "file") << "x";
    HeadlessRunOptions options;
    std::string error;

    const std::string nested = (root / "a" / "b").string();
    const char* made[] = {"p", "--dump-frames", nested.c_str()};
    EXPECT_TRUE(PrepareHeadlessDevice(3, made, options, error, false)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_STREQ(std::getenv("KORVO_DUMP_FRAMES"), nested.c_str());

    const std::string underFile = (root / "file" / "frames").string();
    const char* refused[] = {"p", "--dump-frames", underFile.c_str()};
    EXPECT_FALSE(PrepareHeadlessDevice(3, refused, options, error, false));
    EXPECT_NE(error.find("cannot make the frames folder"), std::string::npos) << error;

    unsetenv("KORVO_DUMP_FRAMES");
    std::filesystem::remove_all(root);
}

TEST_F(HeadlessPlatformTest, RunOptionsLeaveEngineArgumentsAndRejectMalformedValues)
{
    HeadlessRunOptions options;
    std::string error;
    const char* good[] = {"player", "-batchmode", "--frames", "12", "-stackTraceLogType", "Full", "--seconds", "1.5",
                          "--screen", "320x480@1", "--os-version", "8.1.3", "--virtual-clock", "--bundle", "/b",
                          "--dump-frames", "/frames"};
    ASSERT_TRUE(ParseHeadlessRunOptions(17, good, options, error)) << error;
    EXPECT_EQ(options.dumpFramesDir, "/frames");
    EXPECT_EQ(options.frames, 12);
    EXPECT_DOUBLE_EQ(options.seconds, 1.5);
    EXPECT_TRUE(options.virtualClock);
    EXPECT_EQ(options.bundleDir, "/b");
    ASSERT_NE(UIScreen::mainScreen(), nullptr);
    EXPECT_EQ(UIScreen::mainScreen()->bounds.width, 320.0f);
    EXPECT_EQ(UIScreen::mainScreen()->scale, 1.0f);
    EXPECT_STREQ(UIDeviceSystemVersion(), "8.1.3");

    const std::vector<std::vector<const char*>> bad = {
        {"p", "--frames"},           {"p", "--frames", "-3"},     {"p", "--frames", "ten"},
        {"p", "--seconds", "nan"},   {"p", "--seconds", "-1"},    {"p", "--screen", "0x480@2"},
        {"p", "--screen", "wide"},   {"p", "--scenario", "/nonexistent/scenario.txt"},
        {"p", "--launch-local-notification", "body"}, {"p", "--launch-remote-notification", "aps=alert"},
        {"p", "--launch-remote-notification", "[1]"},
        {"p", "--launch-local-notification", "applicationIconBadgeNumber=many"},
        {"p", "--launch-local-notification", "hasAction=yes"},
        {"p", "--dump-frames"},
    };
    for (const auto& args : bad)
    {
        EXPECT_FALSE(ParseHeadlessRunOptions((int)args.size(), args.data(), options, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
    // A scenario read from a device that never ends is refused, not read forever.
    const char* endless[] = {"p", "--scenario", "/dev/zero"};
    EXPECT_FALSE(ParseHeadlessRunOptions(3, endless, options, error));
    EXPECT_NE(error.find("larger than 1 MiB"), std::string::npos) << error;

    // A notification that launched the application: the remote payload as JSON (the last one holds),
    // the local notification's fields one option each, other keys into its user information.
    const char* launched[] = {"p", "--launch-remote-notification", R"({"aps": {"alert": "old"}})",
                              "--launch-remote-notification", R"({"aps": {"alert": "Hi", "badge": 2}, "id": 1.5, "ok": true})",
                              "--launch-local-notification", "alertBody=", "--launch-local-notification",
                              "applicationIconBadgeNumber=-4", "--launch-local-notification", "id=a=b"};
    ASSERT_TRUE(ParseHeadlessRunOptions(11, launched, options, error)) << error;
    ASSERT_TRUE(options.launchRemoteNotification);
    const NSPropertyList& payload = *options.launchRemoteNotification;
    EXPECT_EQ(payload.find("aps")->find("alert")->string(), "Hi");
    EXPECT_EQ(payload.find("aps")->find("badge")->objCType(), "q");
    EXPECT_EQ(payload.find("id")->objCType(), "d");
    EXPECT_EQ(*payload.find("ok"), NSPropertyList::MakeBool(true));
    ASSERT_TRUE(options.launchLocalNotification);
    EXPECT_EQ(options.launchLocalNotification->alertBody, std::optional<std::string>(""));
    EXPECT_EQ(options.launchLocalNotification->applicationIconBadgeNumber, -4);
    EXPECT_EQ(*options.launchLocalNotification->userInfo->find("id"), NSPropertyList::MakeString("a=b"));

    std::vector<ScenarioEvent> events;
    ASSERT_TRUE(ParseScenario("3 remote-notification {\"aps\": {\"alert\": \"#1\"}}\n", events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, kEventRemoteNotification);
    EXPECT_EQ(events[0].text, "{\"aps\": {\"alert\": \"#1\"}}") << "the rest of the line, '#' included";
    EXPECT_FALSE(ParseScenario("3 remote-notification {\"aps\"\n", events, error));
    EXPECT_NE(error.find("needs a JSON object"), std::string::npos) << error;

    const char* noScreen[] = {"p", "--screen", "none"};
    ASSERT_TRUE(ParseHeadlessRunOptions(3, noScreen, options, error));
    EXPECT_EQ(UIScreen::mainScreen(), nullptr);
}

namespace
{
std::vector<std::string> s_Calls;
struct RecordingDelegate : UIApplicationDelegate
{
    bool didFinishLaunchingWithOptions(UIApplication& app) override
    {
        s_Calls.push_back("launch");
        // Something for the loop to do: a link that keeps ticking.
        link.reset(new CADisplayLink([](CADisplayLink&) {}));
        link->addToRunLoop(UIRunLoop::Main());
        return true;
    }
    void applicationDidBecomeActive(UIApplication& app) override
    {
        s_Calls.push_back("active " + std::to_string(UIRunLoop::Main().GetTickCount()));
    }
    void applicationWillResignActive(UIApplication&) override { s_Calls.push_back("resign"); }
    void applicationDidEnterBackground(UIApplication& app) override
    {
        s_Calls.push_back(app.applicationState() == UIApplicationStateBackground ? "background" : "wrong state");
    }
    void applicationDidReceiveMemoryWarning(UIApplication&) override { s_Calls.push_back("memory"); }
    void applicationWillTerminate(UIApplication&) override
    {
        s_Calls.push_back("terminate " + std::to_string(UIRunLoop::Main().GetTickCount()));
    }
    std::unique_ptr<CADisplayLink> link;
};
UIApplicationDelegate* CreateRecordingDelegate() { return new RecordingDelegate(); }
UIApplicationDelegateClassRegistrar s_RecordingDelegate("RecordingDelegate", CreateRecordingDelegate);

int s_ExitStatus = -1;
void RecordExit(int status) { s_ExitStatus = status; }
}

TEST_F(HeadlessPlatformTest, ApplicationMainDeliversLaunchScenarioAndTermination)
{
    SetPlatformExitHook(RecordExit);
    const std::string path = ::testing::TempDir() + "/uikit-scenario.txt";
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    fputs("2 resign-active\n2 enter-background\n3 memory-warning\n", f);
    fclose(f);

    s_Calls.clear();
    const uint64_t startTicks = UIRunLoop::Main().GetTickCount();
    std::string scenarioPath = path;
    const char* argv[] = {"app", "--scenario", scenarioPath.c_str(), "--frames", "5"};
    EXPECT_EQ(UIApplicationMain(5, (char**)argv, nullptr, "RecordingDelegate"), 0);
    EXPECT_EQ(s_ExitStatus, 0);
    const std::string t = std::to_string(startTicks);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"launch", "active " + t, "resign", "background", "memory",
                                                 "terminate " + std::to_string(startTicks + 5)}));
    EXPECT_EQ(UIApplication::sharedApplication(), nullptr);

    // An unknown delegate class ends the run with status 1.
    ResetPlatformExitForTests();
    EXPECT_EQ(UIApplicationMain(1, (char**)argv, nullptr, "NoSuchDelegate"), 1);
    EXPECT_EQ(s_ExitStatus, 1);
}

TEST_F(HeadlessPlatformTest, SecondsLimitEndsTheRunOnTheClock)
{
    SetPlatformExitHook(RecordExit);
    s_Calls.clear();
    const uint64_t startTicks = UIRunLoop::Main().GetTickCount();
    const char* argv[] = {"app", "--seconds", "0.5"};
    EXPECT_EQ(UIApplicationMain(3, (char**)argv, nullptr, "RecordingDelegate"), 0);
    EXPECT_NEAR(clock.Now(), 10.5, 1e-9);
    // 60 Hz for half a second: 30 ticks (the deadline and the 30th refresh coincide).
    EXPECT_NEAR((double)(UIRunLoop::Main().GetTickCount() - startTicks), 30.0, 1.0);
    EXPECT_EQ(s_Calls.back().rfind("terminate", 0), 0u);
}

TEST_F(HeadlessPlatformTest, OnTheMonotonicClockTheLinkWaitsForRealRefreshes)
{
    SetClock(nullptr);
    MonotonicClock real;
    const double start = real.Now();
    real.WaitUntil(start + 0.005);
    EXPECT_GE(real.Now() - start, 0.005);

    UIRunLoop& loop = UIRunLoop::Main();
    std::vector<double> stamps;
    CADisplayLink link([&](CADisplayLink& l) { stamps.push_back(l.timestamp()); });
    link.addToRunLoop(loop);
    StopAfter(loop, stamps, 3);
    const double runStart = real.Now();
    loop.Run();
    // Three refreshes at 60 Hz cannot come sooner than 3/60 s; each stamp lies on the link's grid.
    EXPECT_GE(real.Now() - runStart, 3.0 / 60.0 - 1e-3);
    ASSERT_EQ(stamps.size(), 3u);
    for (size_t i = 1; i < stamps.size(); ++i)
    {
        const double refreshes = (stamps[i] - stamps[0]) * 60.0;
        EXPECT_NEAR(refreshes, std::round(refreshes), 1e-6);
        EXPECT_GE(refreshes, (double)i - 1e-6);
    }
}

TEST_F(HeadlessPlatformTest, ScenarioTouchesRotationsAndSamplesParseWithTheirArguments)
{
    std::vector<ScenarioEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScenario("3 touch-begin 2 10.5 20\n3 touch-move 2 11 21\n4 touch-cancel 2 0 0\n"
                              "5 orientation 3\n6 accelerate 0 -0.5 -1\n",
                              events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].event, kEventTouchBegan);
    EXPECT_EQ(events[0].finger, 2);
    EXPECT_FLOAT_EQ(events[0].x, 10.5f);
    EXPECT_EQ(events[2].event, kEventTouchCancelled);
    EXPECT_EQ(events[3].orientation, 3);
    EXPECT_FLOAT_EQ(events[4].y, -0.5f);
    for (const char* bad : {"1 touch-begin 1 2\n", "1 orientation 5\n", "1 accelerate 1 2 nan\n",
                            "1 resign-active now\n", "1 touch-end -1 0 0\n", "1 orientation\n"})
    {
        EXPECT_FALSE(ParseScenario(bad, events, error)) << bad;
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(HeadlessPlatformTest, ScenarioSensorLocationAndControllerLinesParse)
{
    std::vector<ScenarioEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScenario("1 gyro 1 2 3\n1 attitude 0 0 0.6 0.8\n2 location 52.5 13.4 30 5 10\n"
                              "2 heading 10 12 1 2 3\n2 location-fail\n3 controller-connect extended motion\n"
                              "3 controller-button 0 left-trigger 0.5\n3 controller-pad 1 dpad -1 1\n"
                              "4 controller-pause 2\n4 controller-disconnect 0\n",
                              events, error))
        << error;
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[0].event, kEventGyro);
    EXPECT_FLOAT_EQ(events[1].values[0], 0.8f);
    EXPECT_FLOAT_EQ(events[2].values[4], 10.0f);
    EXPECT_EQ(events[4].event, kEventLocationFail);
    EXPECT_EQ(events[5].control, "extended");
    EXPECT_TRUE(events[5].motion);
    EXPECT_EQ(events[6].control, "left-trigger");
    EXPECT_FLOAT_EQ(events[6].values[0], 0.5f);
    EXPECT_FLOAT_EQ(events[7].values[1], 1.0f);
    EXPECT_EQ(events[8].index, 2);
    for (const char* bad : {"1 gyro 1 2\n", "1 attitude 0 0 0 inf\n", "1 location 1 2 3 4\n", "1 location-fail x\n",
                            "1 controller-connect joystick\n", "1 controller-connect gamepad wheel\n",
                            "1 controller-button -1 a 1\n", "1 controller-button 99 a 1\n",
                            "1 controller-pad 0 dpad 1\n", "1 controller-pause\n"})
    {
        EXPECT_FALSE(ParseScenario(bad, events, error)) << bad;
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(HeadlessPlatformTest, TouchesGoToTheViewUnderTheFingerAndRotationTurnsTheRoot)
{
    struct Recorder : UIView
    {
        using UIView::UIView;
        std::vector<std::string> seen;
        void Note(const char* what, const UITouchSet& t, const UIEvent& e)
        {
            const CGPoint p = t[0]->locationInView(this);
            seen.push_back(std::string(what) + " " + std::to_string((int)p.x) + "," + std::to_string((int)p.y) + " of " +
                           std::to_string(e.allTouches.size()));
        }
        void touchesBegan(const UITouchSet& t, const UIEvent& e) override { Note("began", t, e); }
        void touchesMoved(const UITouchSet& t, const UIEvent& e) override { Note("moved", t, e); }
        void touchesEnded(const UITouchSet& t, const UIEvent& e) override { Note("ended", t, e); }
    };
    UIApplication application;
    auto window = std::make_shared<UIWindow>(UIRect{0, 0, 375, 667});
    auto controller = std::make_shared<UIViewController>();
    auto root = std::make_shared<Recorder>(UIRect{0, 0, 375, 667});
    root->autoresizingMask = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
    auto child = std::make_shared<Recorder>(UIRect{100, 100, 50, 50});
    root->addSubview(child);
    controller->setView(root);
    window->setRootViewController(controller);
    window->makeKeyAndVisible();

    auto send = [&](HeadlessEvent e, int finger, float x, float y) {
        ScenarioEvent event{0, e};
        event.finger = finger;
        event.x = x;
        event.y = y;
        application.DeliverScenarioEvent(event);
    };
    send(kEventTouchBegan, 1, 110, 120);
    send(kEventTouchBegan, 2, 10, 10);
    send(kEventTouchMoved, 1, 300, 300); // stays with the view it began in
    send(kEventTouchEnded, 1, 300, 300);
    send(kEventTouchMoved, 1, 1, 1); // no such finger any more: dropped
    EXPECT_EQ(child->seen, (std::vector<std::string>{"began 10,20 of 1", "moved 200,200 of 2", "ended 200,200 of 2"}));
    EXPECT_EQ(root->seen, (std::vector<std::string>{"began 10,10 of 2"}));
    EXPECT_EQ(application.liveTouchCount(), 1u);

    ScenarioEvent turn{0, kEventOrientation};
    turn.orientation = 3;
    application.DeliverScenarioEvent(turn);
    EXPECT_EQ(controller->interfaceOrientation(), 3);
    EXPECT_EQ(UIApplicationStatusBarOrientation(), 3);
    EXPECT_FLOAT_EQ(root->bounds().width, 667.0f);
    ResetUIViewStateForTests();
}
