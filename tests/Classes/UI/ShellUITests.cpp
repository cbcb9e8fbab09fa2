// The shell's views and controllers: orientation helpers, launch-picture names, the root view
// controllers and their notifications, and whole runs of the player driven by scenarios with
// touches, rotations and accelerometer samples over recording services.

#include "Classes/Korvo/DisplayManager.h"
#include "Classes/KorvoAppController.h"
#include "Classes/KorvoTrampoline.h"
#include "Classes/UI/KorvoView.h"
#include "Classes/UI/KorvoViewController.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/AVFoundation/AudioSession.h"
#include "Platform/ReplayKit/ScreenRecorder.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Screen.h"
#include "tests/Classes/Korvo/DisplayTestSupport.h"
#include "tests/Player/RecordingServices.h"
#include "tests/Runtime/Input/InputTestSupport.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"

#include "Platform/NotificationsPlugin/NotificationsPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

using korvotest::RecordingServices;

// [SECTION] Orientation helpers
TEST(ShellOrientation, OrientationAfterTransformFollowsTheRotationTable)
{
    struct Case
    {
        int current, degrees, expected;
    };
    const Case cases[] = {{1, 90, 3},  {1, -90, 4}, {1, 180, 2}, {1, -180, 2}, {2, 90, 4}, {2, -90, 3},
                          {2, 180, 1}, {3, 90, 2},  {3, -90, 1}, {3, 180, 4}, {4, 90, 1}, {4, -90, 2},
                          {4, 180, 3}, {1, 0, 1},   {4, 0, 4}};
    for (const Case& c : cases)
    {
        const CGAffineTransform t = CGAffineTransformMakeRotation((float)(c.degrees * M_PI / 180.0));
        EXPECT_EQ(OrientationAfterTransform(c.current, t), c.expected) << c.current << " turned by " << c.degrees;
    }
    // The transform between two orientations leads from one to the other.
    for (int from = 1; from <= 4; ++from)
        for (int to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, TransformBetweenOrientations(from, to)), to);
    EXPECT_EQ(ConvertToIosScreenOrientation(5), 1);
    EXPECT_EQ(ConvertToKorvoScreenOrientation(3), 3);
    EXPECT_EQ(TransformForOrientation(7).a, 1.0f);
}

TEST(ShellOrientationDeathTest, UnhandledOrientationsAndAnglesAreReported)
{
    FILE* file = nullptr;
    char* buffer = nullptr;
    size_t size = 0;
    file = open_memstream(&buffer, &size);
    SetConsoleFile(file);
    EXPECT_EQ(OrientationAfterTransform(9, CGAffineTransformMakeRotation((float)M_PI_2)), 9);
    fflush(file);
    EXPECT_EQ(std::string(buffer, size), "rotation unhandled: 9\n");
    SetConsoleFile(nullptr);
    fclose(file);
    free(buffer);
    EXPECT_DEATH(OrientationAfterTransform(1, CGAffineTransformMakeRotation((float)M_PI_4)),
                 "rotDeg == 0 \\|\\| rotDeg == 90 \\|\\| rotDeg == -90 \\|\\| rotDeg == 180 \\|\\| rotDeg == -180");
}

TEST(ShellOrientation, OrientViewTurnsTheBoundsWithTheTransform)
{
    _ios80orNewer = true;
    UIViewController controller;
    UIViewController::SetInterfaceOrientation(1);
    UIView view(UIRect{0, 0, 375, 667});
    OrientView(&controller, &view, 3);
    EXPECT_NEAR(view.bounds().width, 667, 1e-3);
    EXPECT_NEAR(view.bounds().height, 375, 1e-3);
    OrientView(&controller, &view, 1);
    EXPECT_NEAR(view.bounds().width, 375, 1e-3);
    ResetUIViewStateForTests();
}

// [SECTION] Launch picture names
TEST(ShellSplash, LaunchImageNamesFollowDeviceSizeScaleAndOrientation)
{
    struct Case
    {
        bool pad;
        float w, h, scale;
        bool ios7;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {false, 375, 667, 2, true, "", "LaunchImage-800-667h@2x"},
        {false, 375, 667, 3, true, "", "LaunchImage-800-667h@2x"},
        {false, 414, 736, 3, true, "-Portrait", "LaunchImage-800-Portrait-736h@3x"},
        {false, 320, 568, 2, true, "", "LaunchImage-700-568h@2x"},
        {true, 1024, 768, 2, true, "-Landscape", "LaunchImage-700-Landscape@2x~ipad"},
        {true, 1024, 768, 1, false, "-Portrait", "LaunchImage-Portrait~ipad"},
        {false, 320, 480, 1, false, "", "LaunchImage"},
        {false, 320, 480, 2, true, "", "LaunchImage-700@2x"},
    };
    for (const Case& c : cases)
    {
        LaunchImageQuery q;
        q.iPad = c.pad;
        q.screenWidth = c.w;
        q.screenHeight = c.h;
        q.scale = c.scale;
        q.ios7 = c.ios7;
        q.orientationSuffix = c.suffix;
        EXPECT_EQ(LaunchImageFileName(q), c.expected);
    }
    EXPECT_EQ(LaunchImageCatalogName(false, 667, 375), "LaunchImage~667h");
    EXPECT_EQ(LaunchImageCatalogName(true, 1024, 768), "LaunchImage~iPad");
    EXPECT_EQ(LaunchImageCatalogName(false, 320, 480), "LaunchImage");
    EXPECT_TRUE(UsesLaunchScreen("LaunchScreen-iPhone", false, true));
    EXPECT_FALSE(UsesLaunchScreen("LaunchScreen-iPhone", true, true));
    EXPECT_FALSE(UsesLaunchScreen("LaunchScreen", false, true));
    EXPECT_FALSE(UsesLaunchScreen("LaunchScreen-iPad", true, false));
    EXPECT_FALSE(UsesLaunchScreen(nullptr, false, true));
}

// [SECTION] View controllers, with the bundle's information
namespace
{
class ShellControllers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Bundle = korvotest::MakeTempDir("shellui");
        setenv("KORVO_APPLICATION_DIR", m_Bundle.c_str(), 1);
        NSBundleMain::ResetForTests();
        ResetViewControllerStateForTests();
        SetScreenManager(&screen);
    }
    void TearDown() override
    {
        ResetSplashScreenStateForTests();
        ResetViewControllerStateForTests();
        ResetUIViewStateForTests();
        SetScreenManager(nullptr);
        unsetenv("KORVO_APPLICATION_DIR");
        NSBundleMain::ResetForTests();
    }
    void WriteInfo(const std::string& text) { std::ofstream(m_Bundle + "/Info.txt") << text; }
    void Touch(const std::string& name) { std::ofstream(m_Bundle + "/" + name) << "x"; }
    TestScreenManager screen;
    std::string m_Bundle;
};
}

TEST_F(ShellControllers, MasksFollowTheEngineAndTheFixedOrientation)
{
    screen.SetIsOrientationEnabled(kScreenOrientationBitLandscapeLeft, true); // landscape right and left
    screen.SetIsOrientationEnabled(kScreenOrientationBitLandscapeRight, true);
    screen.RequestOrientation(5);
    KorvoDefaultViewController automatic;
    EXPECT_EQ(automatic.supportedInterfaceOrientations(), 8u | 16u);
    EXPECT_EQ(KorvoPortraitOnlyViewController().supportedInterfaceOrientations(), 2u);
    EXPECT_EQ(KorvoPortraitUpsideDownOnlyViewController().supportedInterfaceOrientations(), 4u);
    EXPECT_EQ(KorvoLandscapeRightOnlyViewController().supportedInterfaceOrientations(), 8u);
    EXPECT_EQ(KorvoLandscapeLeftOnlyViewController().supportedInterfaceOrientations(), 16u);
    screen.RequestOrientation(1);
    EXPECT_DEATH(automatic.supportedInterfaceOrientations(),
                 "KorvoDefaultViewController should be used only if korvo is set to autorotate");
}

TEST_F(ShellControllers, StatusBarSettingsComeFromTheBundleInformationOnce)
{
    KorvoViewControllerBase controller;
    EXPECT_TRUE(controller.prefersStatusBarHidden()); // no key: hidden
    EXPECT_EQ(controller.preferredStatusBarStyle(), 0);

    ResetViewControllerStateForTests();
    NSBundleMain::ResetForTests();
    WriteInfo("UIStatusBarHidden = NO\nUIStatusBarStyle = UIStatusBarStyleBlackTranslucent\n");
    EXPECT_FALSE(controller.prefersStatusBarHidden());
    EXPECT_EQ(controller.preferredStatusBarStyle(), 1);
    // Read once for the process.
    WriteInfo("UIStatusBarHidden = YES\n");
    NSBundleMain::ResetForTests();
    EXPECT_FALSE(controller.prefersStatusBarHidden());
}

TEST_F(ShellControllers, ListenersHearTheNotificationsTheyAnswerTo)
{
    std::vector<std::string> heard;
    KorvoViewControllerListener listener;
    listener.viewDidAppear = [&](const NSNotification& n) { heard.push_back(n.name); };
    listener.interfaceWillChangeOrientation = [&](const NSNotification& n) { heard.push_back(n.name); };
    const size_t before = NSNotificationCenter::defaultCenter().observerCount();
    KorvoViewControllerListener stranger;
    KorvoUnregisterViewControllerListener(&stranger); // never registered: nothing changes
    KorvoRegisterViewControllerListener(&listener);
    EXPECT_EQ(NSNotificationCenter::defaultCenter().observerCount(), before + 2);

    KorvoViewControllerBase controller;
    controller.viewWillAppear(false);
    controller.viewDidAppear(false);
    controller.viewDidLayoutSubviews();
    AppController_SendKorvoViewControllerNotification(kKorvoInterfaceWillChangeOrientation);
    EXPECT_EQ(heard, (std::vector<std::string>{"kKorvoViewDidAppear", "kKorvoInterfaceWillChangeOrientation"}));
    KorvoUnregisterViewControllerListener(&listener);
    EXPECT_EQ(NSNotificationCenter::defaultCenter().observerCount(), before);
}

TEST_F(ShellControllers, SplashShowsTheLaunchPictureAndTheIndicatorOnce)
{
    _ios70orNewer = _ios80orNewer = true;
    UIScreen phone;
    phone.bounds = UIRect{0, 0, 414, 736};
    phone.scale = 3;
    UIScreen::SetMainScreen(&phone);
    WriteInfo("UISupportedInterfaceOrientations = [UIInterfaceOrientationPortrait UIInterfaceOrientationLandscapeLeft]\n");
    Touch("LaunchImage-800-Portrait-736h@3x.png");
    // The splash appearing is not the engine's view appearing: listeners hear nothing.
    int heard = 0;
    KorvoViewControllerListener listener;
    listener.viewWillAppear = listener.viewDidAppear = listener.viewDidLayoutSubviews =
        [&](const NSNotification&) { ++heard; };
    KorvoRegisterViewControllerListener(&listener);
    UIWindow window(phone.bounds);
    ShowSplashScreen(window);
    ASSERT_NE(SplashScreenController::Instance(), nullptr);
    SplashScreenController::Instance()->viewDidLayoutSubviews();
    KorvoUnregisterViewControllerListener(&listener);
    EXPECT_EQ(heard, 0);
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    ASSERT_TRUE(SplashScreen::Instance()->m_ImageView);
    EXPECT_EQ(SplashScreen::Instance()->m_ImageView->imagePath, m_Bundle + "/LaunchImage-800-Portrait-736h@3x.png");
    EXPECT_EQ(window.rootViewController(), SplashScreenController::Instance());
    // Orientable (a 736-point side): every listed orientation stays supported.
    EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), 2u | 16u);

    ShowActivityIndicator(SplashScreen::Instance(), -1);
    EXPECT_EQ(CurrentActivityIndicator(), nullptr);
    ShowActivityIndicator(SplashScreen::Instance(), 2);
    ActivityIndicator* shown = CurrentActivityIndicator();
    ASSERT_NE(shown, nullptr);
    ShowActivityIndicator(SplashScreen::Instance(), 0);
    EXPECT_EQ(CurrentActivityIndicator(), shown);
    EXPECT_EQ(shown->style, 2);
    shown->layoutSubviews();
    EXPECT_FLOAT_EQ(shown->frame().x + shown->frame().width / 2, 207);
    HideActivityIndicator();
    HideSplashScreen();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_TRUE(window.subviews().empty());
    UIScreen standard;
    UIScreen::SetMainScreen(&standard);
}

TEST_F(ShellControllers, ALandscapeStoryboardSplashKeepsOneLandscapeOrientation)
{
    _ios70orNewer = _ios80orNewer = true;
    UIScreen phone; // 375x667: a splash that does not rotate
    phone.bounds = UIRect{0, 0, 375, 667};
    phone.scale = 2;
    UIScreen::SetMainScreen(&phone);
    HeadlessDeviceProfile profile;
    profile.launchStoryboardName = "LaunchScreen-iPhone";
    SetHeadlessDeviceProfile(profile);
    WriteInfo("UISupportedInterfaceOrientations = [UIInterfaceOrientationLandscapeRight "
              "UIInterfaceOrientationLandscapeLeft]\n");
    Touch("LaunchScreen-iPhone.nib");
    Touch("LaunchImage-800-667h@2x.png");
    UIViewController::SetInterfaceOrientation(1);
    UIWindow window(phone.bounds);
    ShowSplashScreen(window);
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->m_XibView) << "the storyboard wins over the launch image";
    EXPECT_FALSE(splash->m_ImageView);
    EXPECT_EQ(splash->m_XibPath, m_Bundle + "/LaunchScreen-iPhone.nib");
    // No portrait with the storyboard: one landscape orientation kept, and the splash shown in
    // orientation 3 (the interface turns to it, the splash needs no turn of its own).
    EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), 8u);
    EXPECT_EQ(SplashScreenController::Instance()->interfaceOrientation(), 3);
    EXPECT_NEAR(splash->transform().b, 0.0f, 1e-5);
    EXPECT_NEAR(splash->bounds().width, 667, 1e-3);
    EXPECT_NEAR(splash->bounds().height, 375, 1e-3);
    HideSplashScreen();
    ResetDeviceSettingsForTests();
    UIScreen standard;
    UIScreen::SetMainScreen(&standard);
}

namespace
{
class AutorotationSetting : public IGameManagers
{
public:
    bool animated = false;
    bool GetUseOSAutorotation() override { return animated; }
};
}

TEST_F(ShellControllers, RotationHandlingTellsTheControllerOnlyOfTurnsItCanShow)
{
    AutorotationSetting setting; // the engine asks for turns without animation
    SetGameManagers(&setting);
    screen.RequestOrientation(5);
    for (unsigned bit : {1u, 2u, 4u, 8u})
        screen.SetIsOrientationEnabled(bit, true);
    KorvoAppController app;
    std::vector<std::string> heard;
    KorvoViewControllerListener listener;
    listener.interfaceWillChangeOrientation = listener.interfaceDidChangeOrientation = [&](const NSNotification& n) {
        heard.push_back(n.name);
    };
    KorvoRegisterViewControllerListener(&listener);
    struct Case
    {
        const char* os;
        bool fixedPortrait; // else the autorotating controller
        int degrees, expected;
        bool notifies;
    };
    const Case cases[] = {
        {"9.3", false, 90, 3, false}, // a size transition: no notification
        {"9.3", true, 90, 1, false},  // the portrait controller cannot show landscape: ignored
        {"7.1", false, 90, 3, true},  // before iOS 8: the rotation methods, with their notifications
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.os);
        SetOSVersionFlags(c.os);
        ResetViewControllerStateForTests();
        heard.clear();
        app.updateAppOrientation(1);
        UIViewController::SetInterfaceOrientation(1);
        UIViewSetAnimationsEnabled(true);
        std::unique_ptr<KorvoViewControllerBase> controller;
        if (c.fixedPortrait)
            controller = std::make_unique<KorvoPortraitOnlyViewController>();
        else
            controller = std::make_unique<KorvoDefaultViewController>();
        const int target = OrientationAfterTransform(1, CGAffineTransformMakeRotation((float)(c.degrees * M_PI / 180)));
        if (_ios80orNewer)
        {
            UIViewControllerTransitionCoordinator coordinator;
            coordinator.m_Target = CGAffineTransformMakeRotation((float)(c.degrees * M_PI / 180));
            controller->viewWillTransitionToSize(CGSize{667, 375}, &coordinator);
            EXPECT_EQ(app.interfaceOrientation(), c.expected);
            EXPECT_EQ(UIViewAreAnimationsEnabled(), c.expected == 1) << "off while turning";
            coordinator.Finish();
        }
        else
        {
            controller->willRotateToInterfaceOrientation(target, 0.3);
            EXPECT_EQ(app.interfaceOrientation(), c.expected);
            EXPECT_FALSE(UIViewAreAnimationsEnabled());
            controller->didRotateFromInterfaceOrientation(1);
        }
        EXPECT_TRUE(UIViewAreAnimationsEnabled()) << "on again after the turn";
        EXPECT_EQ(heard.size(), c.notifies ? 2u : 0u);
    }
    KorvoUnregisterViewControllerListener(&listener);
    SetGameManagers(nullptr);
    SetOSVersionFlags(UIDeviceSystemVersion());
}

namespace
{
// A controller whose launch steps can be left out, to reach the view handling's checks.
class PartialController : public KorvoAppController
{
public:
    bool withView = false, withWindow = false, startsWithController = true;
    void Prepare()
    {
        if (withView)
            _korvoView = std::make_shared<KorvoView>(UIRect{0, 0, 320, 480});
        if (withWindow)
            _window = std::make_shared<UIWindow>(UIRect{0, 0, 320, 480});
    }
    void willStartWithViewController(const std::shared_ptr<UIViewController>& controller) override
    {
        if (startsWithController)
            KorvoAppController::willStartWithViewController(controller);
    }
};
}

TEST_F(ShellControllers, ViewHandlingMisuseStopsWithItsMessage)
{
    screen.RequestOrientation(5); // autorotation: the root controller needs no orientation
    struct Case
    {
        bool view, window, startsWithController;
        const char* message;
    };
    const Case cases[] = {
        {false, true, true, "_korvoView should be inited at this point"},
        {true, false, true, "_window should be inited at this point"},
        {true, true, false, "_rootView  should be inited at this point"},
    };
    for (const Case& c : cases)
    {
        EXPECT_DEATH(
            {
                PartialController controller;
                controller.withView = c.view;
                controller.withWindow = c.window;
                controller.startsWithController = c.startsWithController;
                controller.Prepare();
                controller.createUI();
            },
            c.message);
    }
    KorvoAppController controller;
    EXPECT_DEATH(controller.createKorvoViewControllerForOrientation(5), "bad UIInterfaceOrientation provided");
    EXPECT_DEATH(controller.createRootViewControllerForOrientation(0), "Bad UIInterfaceOrientation provided");
    EXPECT_EQ(controller.createRootViewControllerForOrientation(3), controller.createRootViewControllerForOrientation(3))
        << "made once and kept";
}

// [SECTION] Whole runs
namespace
{
class ShellRun : public ::testing::Test, public korvotest::HeadlessShellRun
{
public:
    using HeadlessShellRun::Run;
    void SetUp() override
    {
        ResetNotificationsForTests();
        Start();
    }
    void TearDown() override
    {
        Stop();
        ResetNotificationsForTests();
        UILocalNotifications::ResetForTests();
    }
};
}

TEST_F(ShellRun, LifeCycleWithTouchesReachesTheEngineInOrder)
{
    // Ticks 1-2 run frames 2-3 (frames 0-1 are showGameUI's); the tap between ticks 2 and 3 is
    // published as began in frame 4 and as ended in frame 5.
    EXPECT_EQ(Run("2 touch-begin 1 100 200\n2 touch-end 1 100 200\n"
                  "4 resign-active\n4 enter-background\n6 enter-foreground\n6 become-active\n"
                  "7 memory-warning\n8 terminate\n"),
              0);
    ExpectInOrder({"InitializeEngineNoGraphics", "InitializeGfxDevice", "CoreMotionStart", "InputInit",
                   "LoadScene Assets/Start.korvo level0 sharedassets0.assets 0 2 sync", "frame 0", "frame 1",
                   "message OnApplicationFocus true", "frame 2", "frame 3", "frame 4 touches 1 phase 0",
                   "frame 5 touches 1 phase 3", "message OnApplicationFocus false",
                   "message OnApplicationPause true", "frame 6", "AudioPause true", "SetTimePause true",
                   "AudioPause false", "message OnApplicationFocus true", "message OnApplicationPause false",
                   "frame 7", "frame 8", "message OnApplicationQuit", "CleanupEngine", "SensorsCleanup", "exit 0"});
    EXPECT_EQ(svc.trace.Count("frame 6 touches 1 phase 3"), 0);
    EXPECT_EQ(svc.trace.Count("frame 9"), 0);
    EXPECT_EQ(svc.trace.Count("message OnApplicationPause true"), 1);
    EXPECT_EQ(Console().substr(Console().find("-> applicationDidFinishLaunching")),
              "-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"
              "-> applicationWillResignActive()\n-> applicationDidEnterBackground()\n"
              "-> applicationWillEnterForeground()\n-> applicationDidBecomeActive()\n"
              "WARNING -> applicationDidReceiveMemoryWarning()\n-> applicationWillTerminate()\n");
}

TEST_F(ShellRun, RotationTurnsTheAutorotatingControllerAndTheEngineView)
{
    struct Observer
    {
        static void OnFrame(int frame, double)
        {
            KorvoAppController* app = KorvoAppController::Get();
            korvotest::HeadlessShellRun::Services().trace.Add("frame " + std::to_string(frame) + " orientation " +
                                  std::to_string(app->interfaceOrientation()) + " view " +
                                  std::to_string((int)app->korvoView()->bounds().width) + "x" +
                                  std::to_string((int)app->korvoView()->bounds().height) + " accel " +
                                  std::to_string(iphone::GetAccelerations().size()));
        }
    };
    SetPlayerLoopFrameCallback(Observer::OnFrame);
    EXPECT_EQ(Run("2 orientation 3\n2 accelerate 0 0 -1\n2 accelerate 0 0.5 -1\n5 terminate\n"), 0);
    // The default orientation request is autorotation: the autorotating controller takes the turn,
    // the window and the engine view follow; the new size re-creates the surface and draws at once
    // (the re-creation's unpresented frame 4, the rotation's frame 5). The samples of tick 2 stay
    // queued until a sample of a later frame arrives.
    ExpectInOrder({"frame 3 orientation 1 view 375x667 accel 0", "frame 4 orientation 3 view 667x375 accel 0",
                   "frame 5 orientation 3 view 667x375 accel 0", "frame 6 orientation 3 view 667x375 accel 2",
                   "frame 8 orientation 3 view 667x375 accel 2", "exit 0"});
}

TEST_F(ShellRun, ScenarioControllersAndSamplesReachTheInputEachFrame)
{
    struct Observer
    {
        static void OnFrame(int frame, double)
        {
            IInputManager& input = GetInputManager();
            const Vector3f a = iphone::GetLastAcceleration();
            korvotest::HeadlessShellRun::Services().trace.Add(
                "frame " + std::to_string(frame) + " button " +
                std::to_string(input.GetKey(StringToKey("joystick 1 button 14"))) + " any " +
                std::to_string(input.GetKey(StringToKey("joystick button 14"))) + " stick " +
                std::to_string(input.GetJoystickPosition(1, 1)) + " accel " + std::to_string(a.y));
        }
    };
    SetPlayerLoopFrameCallback(Observer::OnFrame);
    EXPECT_EQ(Run("2 orientation 3\n3 controller-connect extended\n3 controller-button 0 a 1\n"
                  "3 controller-pad 0 left-stick 0 0.5\n3 accelerate 1 0 0\n5 controller-disconnect 0\n"
                  "7 terminate\n"),
              0);
    // The sample is turned into landscape right; the controller is joystick 1 until it goes.
    ExpectInOrder({"frame 7 button 1 any 1 stick -0.500000 accel 1.000000",
                   "frame 9 button 1 any 0 stick -0.500000 accel 1.000000", "exit 0"});
}

TEST_F(ShellRun, NotificationsArePostedThenHandedToTheEngine)
{
    UIApplication application;
    KorvoAppController controller;
    std::vector<std::string> order;
    for (const char* name : {kKorvoDidReceiveLocalNotification, kKorvoDidReceiveRemoteNotification,
                             kKorvoDidRegisterForRemoteNotificationsWithDeviceToken,
                             kKorvoDidFailToRegisterForRemoteNotificationsWithError})
        NSNotificationCenter::defaultCenter().addObserver(
            this,
            [&](const NSNotification& n) {
                std::string entries;
                for (const auto& [key, value] : n.userInfo)
                    entries += " " + key + "=" + value;
                // What the engine holds when the plug-ins hear of it: nothing yet.
                order.push_back(n.name + entries + " (engine has " + std::to_string(GetLocalNotificationCount()) +
                                "+" + std::to_string(GetRemoteNotificationCount()) + ")");
            },
            name);
    UILocalNotification local;
    local.alertBody = "Wake";
    controller.didReceiveLocalNotification(local);
    NSPropertyList payload;
    ASSERT_TRUE(NSPropertyListFromJSON(R"({"aps": {"alert": "Hi"}, "mission": 7})", payload));
    controller.didReceiveRemoteNotification(payload);
    controller.didReceiveRemoteNotificationWithHandler(payload, nullptr);
    controller.didRegisterForRemoteNotificationsWithDeviceToken({0x0a, 0x0b});
    controller.didFailToRegisterForRemoteNotificationsWithError(std::nullopt);
    NSNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "kKorvoDidReceiveLocalNotification alertBody=Wake (engine has 0+0)",
                         "kKorvoDidReceiveRemoteNotification mission=7 (engine has 1+0)",
                         "kKorvoDidReceiveRemoteNotification mission=7 (engine has 1+1)",
                         "kKorvoDidRegisterForRemoteNotificationsWithDeviceToken token=0a0b (engine has 1+2)",
                         "kKorvoDidFailToRegisterForRemoteNotificationsWithError error=unknown error (engine has 1+2)"}));
    ASSERT_EQ(GetRemoteNotificationCount(), 2u);
    EXPECT_EQ(CopyRemoteNotification(1)->GetAlertBody(), "Hi");
    EXPECT_EQ(CopyLocalNotification(0)->GetAlertBody(), std::optional<std::string>("Wake"));
    ASSERT_TRUE(iPhoneRemoteNotification::GetDeviceToken());
    EXPECT_EQ(*iPhoneRemoteNotification::GetDeviceToken(), (std::vector<uint8_t>{0x0a, 0x0b}));
    EXPECT_EQ(iPhoneRemoteNotification::GetError(), "unknown error");
}

TEST_F(ShellRun, ANotificationThatLaunchedTheApplicationReachesTheEngineAtLaunch)
{
    EXPECT_EQ(Run("1 remote-notification {\"aps\": {\"alert\": \"later\"}}\n2 terminate\n",
                  {"--launch-local-notification", "alertBody=Wake", "--launch-remote-notification",
                   R"({"aps": {"alert": "Hi", "badge": 3}, "id": 7})"}),
              0);
    ASSERT_EQ(GetLocalNotificationCount(), 1u);
    EXPECT_EQ(CopyLocalNotification(0)->GetAlertBody(), std::optional<std::string>("Wake"));
    ASSERT_EQ(GetRemoteNotificationCount(), 2u) << "the launching one, then the scenario's";
    EXPECT_EQ(CopyRemoteNotification(0)->GetApplicationIconBadgeNumber(), 3);
    EXPECT_EQ(CopyRemoteNotification(0)->GetUserInfo()->find("id")->longLongValue(), 7);
    EXPECT_EQ(CopyRemoteNotification(1)->GetAlertBody(), "later");

    // The received-notification plugin raised them too, waiting for the game's listener.
    std::vector<std::string> events;
    NotificationsPlugin::SetListener([&events](NotificationsPlugin::Event event, const NotificationsPlugin::Payload& payload) {
        std::string line = std::to_string(int(event));
        for (const auto& [key, value] : payload)
            line += " " + key + "=" + value;
        events.push_back(line);
    });
    NotificationsPlugin::SetListener(nullptr);
    ASSERT_GE(events.size(), 3u);
    const std::vector<std::string> last(events.end() - 3, events.end());
    EXPECT_EQ(last, (std::vector<std::string>{std::to_string(int(NotificationsPlugin::Event::LocalAtLaunch)) + " local=1",
                                              std::to_string(int(NotificationsPlugin::Event::RemoteAtLaunch)) +
                                                  R"( aps={"alert":"Hi","badge":3} id=7)",
                                              std::to_string(int(NotificationsPlugin::Event::Remote)) + R"( aps={"alert":"later"})"}))
        << "the launch's two at launch, the scenario's while running";
}

// [SECTION] The engine view
TEST_F(ShellControllers, EngineViewMarksRecreationOnlyWhenItsSizeChanges)
{
    _renderingInited = false;
    KorvoView view(UIRect{0, 0, 320, 568}, 2.0f);
    EXPECT_TRUE(view.multipleTouchEnabled);
    EXPECT_TRUE(view.exclusiveTouch);
    EXPECT_EQ(view.accessibilityTraits, UIAccessibilityTraitAllowsDirectInteraction);
    EXPECT_FLOAT_EQ(view.layerView()->contentScaleFactor(), 2.0f);

    view.layoutSubviews(); // unchanged: the size is reported again, nothing to re-create
    EXPECT_FALSE(view.needsRecreate());
    view.setBounds(UIRect{0, 0, 568, 320});
    view.layoutSubviews();
    EXPECT_TRUE(view.needsRecreate());
    EXPECT_FLOAT_EQ(view.layerView()->bounds().width, 568.0f);
    // Before graphics are ready a re-creation only clears the mark.
    view.recreateGLESSurface();
    EXPECT_FALSE(view.needsRecreate());

    // From no orientation the target is taken as it is; later turns compose with the current one.
    view.willRotateToOrientation(4, 0);
    EXPECT_EQ(view.contentOrientation(), 4);
    view.willRotateToOrientation(2, 1); // a half turn from 4
    EXPECT_EQ(view.contentOrientation(), 3);
    view.willRotateToOrientation(3, 1); // a quarter turn from 3
    EXPECT_EQ(view.contentOrientation(), 2);
}

TEST_F(ShellRun, AnOrientationRequestSwitchesToTheFixedControllerAtTheNextFrame)
{
    struct Observer
    {
        static void OnFrame(int frame, double)
        {
            KorvoAppController* app = KorvoAppController::Get();
            if (frame == 2)
                GetScreenManager().RequestOrientation(1); // autorotation off, portrait
            if (frame == 4)
                GetScreenManager().RequestOrientation(3);
            const UIViewController* root = app->rootViewController();
            const char* kind = dynamic_cast<const KorvoDefaultViewController*>(root)          ? "auto"
                               : dynamic_cast<const KorvoPortraitOnlyViewController*>(root)     ? "portrait"
                               : dynamic_cast<const KorvoLandscapeRightOnlyViewController*>(root) ? "right"
                                                                                                 : "other";
            korvotest::HeadlessShellRun::Services().trace.Add("frame " + std::to_string(frame) + " " + kind + " " +
                                  std::to_string(app->interfaceOrientation()) + " bar " +
                                  std::to_string(UIApplicationStatusBarOrientation()) + " view " +
                                  std::to_string(KorvoCurrentOrientation()));
        }
    };
    SetPlayerLoopFrameCallback(Observer::OnFrame);
    EXPECT_EQ(Run("6 terminate\n"), 0);
    ExpectInOrder({"frame 2 auto 1 bar 1 view 1", "frame 3 portrait 1 bar 1 view 1", "frame 4 portrait 1 bar 1 view 1",
                   "frame 5 right 3 bar 3 view 3", "exit 0"});
    EXPECT_EQ(svc.trace.Count("frame 6 portrait 1 bar 1 view 1"), 0);
}

TEST_F(ShellRun, NotificationsUrlsAndTheQuitHandler)
{
    UIApplication application;
    KorvoAppController controller;
    std::vector<NSNotification> posted;
    for (const char* name : {kKorvoOnOpenURL, kKorvoDidReceiveRemoteNotification,
                             kKorvoDidRegisterForRemoteNotificationsWithDeviceToken})
        NSNotificationCenter::defaultCenter().addObserver(
            this, [&](const NSNotification& n) { posted.push_back(n); }, name);
    EXPECT_TRUE(controller.openURL("korvo://open", "com.example.app", nullptr));
    int fetchResult = -1;
    NSPropertyList payload;
    ASSERT_TRUE(NSPropertyListFromJSON(R"({"aps": {"alert": "a"}, "kind": "alert"})", payload));
    controller.didReceiveRemoteNotificationWithHandler(payload, [&](int result) { fetchResult = result; });
    controller.didRegisterForRemoteNotificationsWithDeviceToken({0x0a, 0x0b});
    NSNotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].object, &controller);
    EXPECT_EQ(posted[0].userInfo, (std::map<std::string, std::string>{{"url", "korvo://open"},
                                                                       {"sourceApplication", "com.example.app"}}));
    EXPECT_EQ(posted[1].userInfo.at("kind"), "alert");
    EXPECT_EQ(fetchResult, 1);
    EXPECT_EQ(posted[2].userInfo.at("token"), "0a0b");
    EXPECT_EQ(controller.supportedInterfaceOrientationsForWindow(), 30u);

    // With a quit handler a script's quit does not end the process.
    bool quit = false;
    controller.quitHandler = [&] { quit = true; };
    KorvoRequestQuit();
    EXPECT_TRUE(quit);
    EXPECT_TRUE(_didResignActive);
    EXPECT_EQ(svc.trace.Count("exit 0"), 0);
    controller.quitHandler = nullptr;
    KorvoRequestQuit();
    EXPECT_EQ(svc.trace.Count("exit 0"), 1);
}

namespace
{
// The engine's surface settings, as the quality and player settings would give them.
class SurfaceSettings : public IGameManagers
{
public:
    int samples = 0, colorSpace = 0;
    bool noDepth = false;
    bool GetQualityAntiAliasing(int& out) override { return out = samples, true; }
    int GetActiveColorSpace() override { return colorSpace; }
    bool GetDisableDepthAndStencilBuffers() override { return noDepth; }
};

int s_Recreated = 0;

class RecreateCounter : public KorvoListener<RecreateCounter, RenderPluginDelegate>
{
public:
    void onAfterMainDisplaySurfaceRecreate() override { ++s_Recreated; }
};

class EngineViewSurface : public DisplayFixture
{
protected:
    void TearDown() override
    {
        SetGameManagers(nullptr);
        SetScreenManager(nullptr);
        ResetShellStateForTests();
        KorvoResetEntryPointsForTests();
        DisplayFixture::TearDown();
    }
};
}

TEST_F(EngineViewSurface, TheMainSurfaceIsRecreatedUnderEachOfItsConditionsAndThenSettles)
{
    SelectMetal();
    SurfaceSettings settings;
    TestScreenManager screen;
    SetGameManagers(&settings);
    SetScreenManager(&screen);
    KorvoAppController controller;
    controller.renderDelegate = std::make_shared<RecreateCounter>();
    s_Recreated = 0;
    {
        // The engine view adopted by the main display, its first surface made at graphics start.
        const UIRect bounds = UIScreen::mainScreen()->bounds;
        KorvoView view(bounds, 2.0f);
        DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
        auto window = std::make_shared<DisplayWindow>();
        window->frame = bounds;
        window->rootView = view.sharedLayerView();
        main->createWithWindow(window, view.sharedLayerView());
        _renderingInited = true;
        view.recreateGLESSurface();
        ASSERT_NE(main->surface(), nullptr);
        ASSERT_EQ(s_Recreated, 1);

        struct Case
        {
            const char* what;
            std::function<void()> change;
            bool recreates;
        };
        const Case cases[] = {
            {"nothing changed", [] {}, false},
            {"the view's size", [&] { view.setBounds(UIRect{0, 0, 50, 100}), view.layoutSubviews(); }, true},
            {"the rendering resolution", [&] { screen.SetResolutionImmediate(60, 40, true, 60); }, true},
            {"the depth setting", [&] { settings.noDepth = true; }, true},
            {"the sRGB request", [&] { settings.colorSpace = 1; }, true},
            {"the sample count, multisampling unsupported", [&] { _supportsMSAA = false, settings.samples = 4; }, false},
            {"the sample count", [&] { _supportsMSAA = true, settings.samples = 2; }, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            c.change();
            const int before = s_Recreated;
            view.recreateGLESSurfaceIfNeeded();
            EXPECT_EQ(s_Recreated - before, c.recreates ? 1 : 0);
            EXPECT_FALSE(view.needsRecreate());
            view.recreateGLESSurfaceIfNeeded(); // the record now matches: nothing more to do
            EXPECT_EQ(s_Recreated - before, c.recreates ? 1 : 0);
        }
        EXPECT_EQ(main->surface()->targetWidth, 60u);
        EXPECT_EQ(main->surface()->srgb, 1);
        EXPECT_EQ(main->surface()->disableDepthAndStencil, 1);
        EXPECT_EQ(main->surface()->msaaSampleCount, 2);
    }
}

namespace
{
// Each frame as script code reads it: the screen, every touch and the simulated mouse.
void RecordScriptInput(int frame, double)
{
    using ReravUveruv::Input;
    std::string line = "frame " + std::to_string(frame) + " screen " + std::to_string(ReravUveruv::Screen::get_width()) +
                       "x" + std::to_string(ReravUveruv::Screen::get_height());
    for (int32_t i = 0; i < Input::touchCount(); ++i)
    {
        const ReravUveruv::Touch t = Input::GetTouch(i);
        line += " touch " + std::to_string(t.fingerId()) + " " + std::to_string(int(t.position().x)) + "," +
                std::to_string(int(t.position().y)) + " phase " + std::to_string(int(t.phase()));
    }
    const ReravUveruv::Vector3 mouse = Input::mousePosition();
    line += " mouse " + std::to_string(int(mouse.x)) + "," + std::to_string(int(mouse.y));
    line += std::string(Input::GetMouseButtonDown(0) ? " down" : "") + (Input::GetMouseButton(0) ? " held" : "") +
            (Input::GetMouseButtonUp(0) ? " up" : "");
    korvotest::HeadlessShellRun::Services().trace.Add(line);
}
} // namespace

TEST_F(ShellRun, ScenarioTouchesReadBackThroughTheScriptInput)
{
    SetPlayerLoopFrameCallback(RecordScriptInput);
    RegisterAllInternalCalls(); // the recorded engine start-up starts no script runtime
    InitializeObjectModelWithInputManager(); // nor loads the input manager
    if (Object::ClassIDToRTTI(InputManager::GetClassIDStatic()) == nullptr)
        GTEST_SKIP() << "an earlier run in this process cleaned up the object model for good";
    InputManagerFixture inputManager;
    svc.screen.SetResolutionImmediate(640, 1136, true, 60);
    EXPECT_EQ(Run("2 touch-begin 3 100 200\n3 touch-move 3 150 250\n4 touch-end 3 150 250\n6 terminate\n"), 0);
    // The engine view is 375 x 667 points on the 640 x 1136 pixel screen; y counts up from the
    // bottom. The engine numbers its fingers itself; the mouse follows the touch.
    ExpectInOrder({"frame 3 screen 640x1136 mouse 0,0",
                   "frame 4 screen 640x1136 touch 0 170,795 phase 0 mouse 170,795 down held",
                   "frame 5 screen 640x1136 touch 0 256,710 phase 1 mouse 256,710 held",
                   "frame 6 screen 640x1136 touch 0 256,710 phase 3 mouse 256,710 up",
                   "frame 7 screen 640x1136 mouse 256,710"});
}

// [SECTION] The outside services' native sides
TEST(ShellOutsideServices, PresentedControllersLeaveTheSessionAmbientAndTheOptionsReachTheKits)
{
    HeadlessRunOptions options;
    options.audioRoute = AudioSession::kHeadphonesRoute;
    options.screenRecorderDir = korvotest::MakeTempDir("shell-recorder");
    InstallOutsideServiceNatives(options);
    InstallOutsideServiceNatives(options); // the appearance hook is installed once
    std::vector<std::string> lines;
    AudioSession::SetLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(AudioSession::Route(), AudioSession::kHeadphonesRoute);
    EXPECT_TRUE(ScreenRecorder::IsSupported());

    AudioSession::SetCategory(AudioSession::kCategorySoloAmbient);
    const auto root = std::make_shared<UIViewController>();
    auto alert = std::make_shared<UIAlertController>("", "The recording failed.");
    alert->addAction(UIAlertController::Action{"OK", nullptr});
    root->presentViewController(alert, false);
    EXPECT_EQ(root->presentedViewController, alert.get());
    EXPECT_EQ(AudioSession::Category(), AudioSession::kCategoryAmbient);
    EXPECT_TRUE(AudioSession::IsActive());
    AudioSession::SetCategory(AudioSession::kCategorySoloAmbient);
    alert->Tap(0);
    EXPECT_EQ(root->presentedViewController, nullptr);
    EXPECT_EQ(AudioSession::Category(), AudioSession::kCategoryAmbient) << "the presenter appears again";
    EXPECT_EQ(lines, (std::vector<std::string>{"swizzled viewWillAppear", "swizzled viewWillAppear"}));
    ScreenRecorder::Reset();
    AudioSession::SetLogSink(nullptr);
    AudioSession::Reset();
}
