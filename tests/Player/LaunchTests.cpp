// The whole launch road in process: the process entry, the application controller and the engine
// entry points over recording services and a virtual clock, driven by run options and scenarios.

#include "Classes/KorvoAppController.h"
#include "Classes/KorvoTrampoline.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/CommonApple/KeyboardOnScreen.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/VirtualFileSystem/AssetCatalog/AssetCatalogFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Player/RecordingServices.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using korvotest::RecordingServices;

namespace
{
RecordingServices* s_Services;
std::function<void(int)> s_OnFrame;
std::vector<double> s_FrameTimes;

void RecordFrame(int frame, double time)
{
    s_Services->trace.Add("frame " + std::to_string(frame));
    s_FrameTimes.push_back(time);
    if (s_OnFrame)
        s_OnFrame(frame);
}
void RecordExit(int status) { s_Services->trace.Add("exit " + std::to_string(status)); }

class LaunchTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_Cwd.resize(4096);
        if (!getcwd(&m_Cwd[0], m_Cwd.size()))
            m_Cwd = ".";
        m_Bundle = korvotest::MakeTempDir("bundle");
        ASSERT_EQ(mkdir((m_Bundle + "/Data").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((m_Bundle + "/Data/Managed").c_str(), 0755), 0);
        std::ofstream(m_Bundle + "/Data/globalgamemanagers") << "settings";
        SetKorvoDirectoryRoots(m_Bundle.c_str(), (m_Bundle + "/home").c_str());
        m_File = open_memstream(&m_Buffer, &m_Size);
        SetConsoleFile(m_File);
        ResetAll();
    }
    void TearDown() override
    {
        ResetAll();
        SetKorvoDirectoryRoots(nullptr, nullptr);
        SetConsoleFile(nullptr);
        fclose(m_File);
        free(m_Buffer);
        if (chdir(m_Cwd.c_str()) != 0)
            perror("chdir");
    }

    // What a fresh process would have: the previous run's state is put back.
    void ResetAll()
    {
        RuntimeCleanup();
        CleanupPersistentManager();
        svc().Uninstall();
        m_Services.reset(new RecordingServices());
        UIRunLoop::Main().Reset();
        ResetShellStateForTests();
        KorvoResetEntryPointsForTests();
        ResetPlayerStateForTests();
        ResetPlayerLoopForTests();
        ResetPlatformExitForTests();
        SetLogEntryHandler(nullptr);
        s_OnFrame = nullptr;
        s_FrameTimes.clear();
        svc().Install();
        s_Services = &svc();
        SetPlatformExitHook(RecordExit);
        SetPlayerLoopFrameCallback(RecordFrame);
        m_ConsoleStart = Console().size();
    }

    // Runs the process entry with these arguments; returns the status the run ended with.
    int RunPlayer(std::vector<std::string> args)
    {
        args.insert(args.begin(), "KorvoPlayer");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        return KorvoPlayerMain((int)argv.size(), argv.data());
    }
    std::string WriteScenario(const char* text)
    {
        const std::string path = m_Bundle + "/scenario.txt";
        std::ofstream(path) << text;
        return path;
    }
    std::string Console()
    {
        fflush(m_File);
        return std::string(m_Buffer, m_Size);
    }
    std::string RunConsole() { return Console().substr(m_ConsoleStart); }

    // Every call appears, in this order (others may come between).
    void ExpectInOrder(const std::vector<std::string>& calls)
    {
        int at = 0;
        for (const std::string& call : calls)
        {
            const int found = svc().trace.Find(call, at);
            ASSERT_GE(found, 0) << "missing or out of order: " << call << "\n" << TraceText();
            at = found + 1;
        }
    }

    std::string TraceText() const
    {
        std::string text;
        for (const std::string& call : svc().trace.calls)
            text += "  " + call + "\n";
        return text;
    }

    // Fresh for every run: no setting or flag of an earlier run carries over.
    std::unique_ptr<RecordingServices> m_Services{new RecordingServices()};
    RecordingServices& svc() const { return *m_Services; }
    std::string m_Bundle, m_Cwd;
    FILE* m_File = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0, m_ConsoleStart = 0;
};
}

TEST_F(LaunchTest, RunStartsTheEngineRunsFramesOnTheClockAndShutsDownInOrder)
{
    EXPECT_EQ(RunPlayer({"--frames", "4", "-batchmode"}), 0);
    ExpectInOrder({"InitCrashHandling", "RegisterFeatures", "InitializeScriptRuntime Data/Managed",
                   "InitializeEngineNoGraphics", "PlayerLoadSettingsAndInput globalgamemanagers", "RequestOrientation 5", "InitializeGfxDevice",
                   "InitializeEngineGraphics interactive", "ReportHardwareInfo",
                   "PlayerLoadGlobalManagers globalgamemanagers globalgamemanagers.assets all",
                   "CoreMotionStart", "InputInit", "PrepareNewBootstrapScene",
                   "LoadScene Assets/Start.korvo level0 sharedassets0.assets 0 2 sync", "BeginFrameStats", "frame 0",
                   "frame 1", "message OnApplicationFocus true", "frame 2", "frame 5", "message OnApplicationQuit",
                   "CleanupEngine", "CleanupScriptRuntime", "InputShutdown", "ShutdownHardwareInfo",
                   "SensorsCleanup", "exit 0"});
    EXPECT_EQ(svc().trace.Count("frame 6"), 0);
    EXPECT_EQ(svc().trace.Count("CleanupEngine"), 1);
    // Frames 0 and 1 are showGameUI's (unpresented, then normal); then one frame per 2 refreshes
    // at 60 Hz.
    ASSERT_EQ(s_FrameTimes.size(), 6u);
    for (int i = 2; i < 6; ++i)
        EXPECT_NEAR(s_FrameTimes[i], (i - 1) / 30.0, 1e-9);
    EXPECT_EQ(RunConsole(),
              "-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n-> applicationWillTerminate()\n");
    EXPECT_FALSE(IsRuntimeInitialized());
    EXPECT_FALSE(IsFileSystemStarted());
}

TEST_F(LaunchTest, ResignAndBecomeActivePauseAndResumeWithMessagesInTheNextFrames)
{
    const std::string scenario = WriteScenario("2 resign-active\n2 enter-background\n4 enter-foreground\n"
                                               "4 become-active\n6 memory-warning\n8 terminate\n");
    EXPECT_EQ(RunPlayer({"--scenario", scenario}), 0);
    // Frames: showGameUI's two, ticks 1-2, the resign frame, none while inactive, ticks 5-8.
    EXPECT_EQ(s_FrameTimes.size(), 9u);
    // The pause message reaches the scripts inside the resign frame, before the engine pauses; the
    // resume message in the first frame after activation.
    ExpectInOrder({"frame 3", "ResetInput", "message OnApplicationFocus false", "message OnApplicationPause true",
                   "frame 4", "AudioPause true", "SetTimePause true", "SyncPlayerPrefs", "AudioPause false",
                   "ResetInputAfterPause", "message OnApplicationFocus true", "message OnApplicationPause false",
                   "frame 5", "frame 8", "exit 0"});
    EXPECT_EQ(svc().trace.Count("message OnApplicationPause true"), 1);
    EXPECT_EQ(svc().trace.Count("message OnApplicationPause false"), 1);
    EXPECT_EQ(RunConsole(), "-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"
                            "-> applicationWillResignActive()\n-> applicationDidEnterBackground()\n"
                            "-> applicationWillEnterForeground()\n-> applicationDidBecomeActive()\n"
                            "WARNING -> applicationDidReceiveMemoryWarning()\n-> applicationWillTerminate()\n");
}

TEST_F(LaunchTest, BackgroundBehaviourAndAnExternalPauseKeepTheEngineStateButNotFocus)
{
    // Behaviour 2: resigning does not pause.
    svc().managers.backgroundBehavior = 2;
    EXPECT_EQ(RunPlayer({"--scenario", WriteScenario("2 resign-active\n4 become-active\n6 terminate\n")}), 0);
    EXPECT_EQ(svc().trace.Count("message OnApplicationPause true"), 0);
    EXPECT_EQ(svc().trace.Count("AudioPause true"), 0);
    ExpectInOrder({"message OnApplicationFocus false", "message OnApplicationFocus true"});
    EXPECT_EQ(s_FrameTimes.size(), 6u); // showGameUI's two, ticks 1-2, ticks 5-6

    // The game paused itself: a resign/activate cycle leaves it paused.
    ResetAll();
    s_OnFrame = [](int frame) {
        if (frame == 1)
            KorvoPause(1);
    };
    EXPECT_EQ(RunPlayer({"--scenario", WriteScenario("3 resign-active\n5 become-active\n7 terminate\n")}), 0);
    EXPECT_EQ(svc().trace.Count("ResetInputAfterPause"), 0);
    EXPECT_EQ(s_FrameTimes.size(), 2u);
    ExpectInOrder({"message OnApplicationPause true", "message OnApplicationFocus false",
                   "message OnApplicationFocus true", "exit 0"});
}

TEST_F(LaunchTest, ScriptQuitCleansUpAtTheEndOfTheFrame)
{
    s_OnFrame = [](int frame) {
        if (frame == 2)
            GetPlatformServices().SetQuitFlag(true);
    };
    EXPECT_EQ(RunPlayer({"--frames", "50"}), 0);
    ExpectInOrder({"frame 2", "message OnApplicationQuit", "CleanupEngine", "ShutdownHardwareInfo", "exit 0"});
    EXPECT_EQ(svc().trace.Count("frame 3"), 0);

    // With a quit handler the process is not ended by the quit; the run goes on without frames.
    ResetAll();
    s_OnFrame = [this](int frame) {
        if (frame == 0)
            KorvoAppController::Get()->quitHandler = [this] { svc().trace.Add("quit handler"); };
        if (frame == 2)
            GetPlatformServices().SetQuitFlag(true);
    };
    EXPECT_EQ(RunPlayer({"--frames", "6"}), 0);
    ExpectInOrder({"frame 2", "CleanupEngine", "quit handler", "exit 0"});
    EXPECT_EQ(svc().trace.Count("frame 3"), 0);
    EXPECT_EQ(svc().trace.Count("CleanupEngine"), 1);
    EXPECT_EQ(svc().trace.Count("exit 0"), 1);
}

TEST_F(LaunchTest, StartupFailuresPrintTheirLinesAndEndWithStatusOne)
{
    struct Case
    {
        std::function<void(LaunchTest&)> arrange;
        const char* console;
    } cases[] = {
        {[](LaunchTest& t) { remove((t.m_Bundle + "/Data/globalgamemanagers").c_str()); },
         "-> applicationDidFinishLaunching()\nNo GlobalGameManagers file was found, quitting player!\n"
         "   engine intialization failed\n"},
        {[](LaunchTest& t) { t.svc().script.fail = true; },
         "-> applicationDidFinishLaunching()\n   script runtime initialization failed\n"},
        {[](LaunchTest& t) { t.svc().managers.settingsError = "unreadable"; },
         "-> applicationDidFinishLaunching()\nPlayerInitEngineNoGraphics settings: unreadable\n"
         "   engine intialization failed\n"},
        {[](LaunchTest& t) { t.svc().failGfxDevice = true; },
         "-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n   gfx device intialization failed\n"},
        {[](LaunchTest& t) { t.svc().unsupportedGPU = true; },
         "-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"
         "PlayerInitEngineGraphics: GPU not supported; Your GPU (Test GPU) or driver doesn't support OpenGL ES 3\n"
         "   gfx intialization failed\n"},
    };
    for (Case& c : cases)
    {
        ResetAll();
        std::ofstream(m_Bundle + "/Data/globalgamemanagers") << "settings";
        c.arrange(*this);
        EXPECT_EQ(RunPlayer({"--frames", "3"}), 1);
        EXPECT_EQ(RunConsole(), c.console);
        EXPECT_EQ(svc().trace.Count("exit 1"), 1);
        EXPECT_EQ(svc().trace.Find("frame 0"), -1) << c.console;
    }
}

TEST_F(LaunchTest, TheLaunchRequestsThePlayerSettingsDefaultOrientation)
{
    // Default orientation 0 portrait, 1 upside down, 2 landscape right, 3 landscape left, 4 auto.
    const int cases[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}};
    for (const auto& c : cases)
    {
        ResetAll();
        svc().managers.orientation = c[0];
        svc().failGfxDevice = true; // the run ends once the engine started without graphics
        RunPlayer({"--frames", "1"});
        EXPECT_EQ(svc().trace.Count("RequestOrientation " + std::to_string(c[1])), 1) << c[0] << "\n" << TraceText();
        EXPECT_EQ(svc().trace.Count("RequestOrientation " + std::to_string(c[0])), c[0] == c[1] ? 1 : 0) << c[0];
    }
}

TEST_F(LaunchTest, TwoActivationsBeforeTheStartStartTheEngineOnce)
{
    KorvoParseCommandLine(0, nullptr);
    UIApplication application;
    KorvoAppController controller;
    ASSERT_TRUE(controller.didFinishLaunchingWithOptions(application));
    controller.applicationWillResignActive(application); // before the engine is ready: only the flag
    EXPECT_TRUE(_didResignActive);
    EXPECT_EQ(svc().trace.Find("message OnApplicationFocus false"), -1);
    controller.applicationDidBecomeActive(application);
    controller.applicationDidBecomeActive(application);
    UIRunLoop& loop = UIRunLoop::Main();
    loop.SetPassObserver([&loop] { loop.Stop(); });
    loop.Run();
    EXPECT_EQ(svc().trace.Count("InitializeGfxDevice"), 1);
    EXPECT_TRUE(_korvoAppReady);
    ASSERT_NE(controller.displayLink(), nullptr);
    EXPECT_EQ(controller.displayLink()->frameInterval(), 2);
    EXPECT_EQ(controller.presentedFrames(), 1); // showGameUI's first frame is not presented, its second is

    // A snapshot is taken on resign; becoming active before its block runs leaves none.
    controller.applicationWillResignActive(application);
    controller.applicationDidBecomeActive(application);
    loop.Run();
    EXPECT_FALSE(controller.hasSnapshotView());
    controller.applicationWillResignActive(application);
    loop.Run();
    EXPECT_TRUE(controller.hasSnapshotView());
    KorvoCleanup();
}

TEST_F(LaunchTest, ShellQueriesAndFrameIntervals)
{
    struct ApiCase
    {
        std::vector<int> listed;
        int capacity;
        std::vector<int> expected;
    } apiCases[] = {{{13}, 3, {2}}, {{16, 11, 8}, 3, {4, 3, 2}}, {{16, 11, 8}, 2, {4, 3}}, {{}, 3, {2}}};
    for (const ApiCase& c : apiCases)
    {
        svc().managers.graphicsAPIs = c.listed;
        int out[3] = {0, 0, 0};
        const int n = KorvoGetRenderingAPIs(c.capacity, out);
        EXPECT_EQ(std::vector<int>(out, out + n), c.expected);
    }
    const int fps[][2] = {{-1, 30}, {0, 30}, {120, 60}, {45, 45}, {60, 60}};
    for (const auto& c : fps)
    {
        svc().managers.targetFrameRate = c[0];
        EXPECT_EQ(KorvoGetTargetFPS(), c[1]) << c[0];
    }
    GetScreenManager().EnableOrientationsFromPlayerSettings();
    EXPECT_FALSE(KorvoIsOrientationEnabled(0));
    EXPECT_FALSE(KorvoIsOrientationEnabled(40));
    EXPECT_TRUE(KorvoIsOrientationEnabled(4));

    const int msaa[][3] = {{-100, 2, 2}, {-100, -3, 0}, {8, 2, 4}, {-1, 2, 0}, {3, 0, 3}};
    for (const auto& c : msaa)
    {
        svc().managers.qualitySamples = c[0];
        EXPECT_EQ(KorvoGetDesiredMSAASampleCount(c[1]), c[2]) << c[0] << " " << c[1];
    }

    KorvoAppController controller;
    // One screen, 375x667 points at scale 2.
    EXPECT_EQ(KorvoDisplayManager_GetDisplayDeviceAt(8), nullptr);
    EXPECT_EQ(KorvoDisplayManager_GetDisplayDeviceAt(1), nullptr);
    ASSERT_NE(KorvoDisplayManager_GetDisplayDeviceAt(0), nullptr);
    EXPECT_EQ(KorvoDisplayManager_GetDisplayDeviceAt(0)->renderingWidth, 750);
    EXPECT_EQ(KorvoDisplayManager_GetDisplayDeviceAt(0)->renderingHeight, 1334);
    EXPECT_TRUE(KorvoDisplayManager_DisplayActive(0) && !KorvoDisplayManager_DisplayActive(1));

    // Nothing is presented during an unpresented frame or while inactive.
    _skipPresent = true;
    controller.callbackPresent(nullptr);
    _skipPresent = false;
    _didResignActive = true;
    controller.callbackPresent(nullptr);
    _didResignActive = false;
    controller.callbackPresent(nullptr);
    EXPECT_EQ(controller.presentedFrames(), 1);

    // Platform events reach the scripts in the next frame, once each.
    KorvoADBannerViewWasClicked();
    KorvoADInterstitialADWasViewed();
    KorvoUpdateDisplayList();
    EXPECT_EQ(svc().trace.Count("RecreateDisplayList 1"), 1); // at once
    EXPECT_EQ(svc().trace.Find("script FireBannerWasClicked"), -1);
    PlayerLoop(false, false, nullptr);
    PlayerLoop(false, false, nullptr);
    EXPECT_EQ(svc().trace.Count("script FireBannerWasClicked"), 1);
    EXPECT_EQ(svc().trace.Count("script FireInterstitialWasViewed"), 1);
    EXPECT_EQ(svc().trace.Count("script FireDisplaysUpdated"), 1);
    EXPECT_EQ(svc().trace.Count("script FireBannerWasLoaded"), 0);

    // A keyboard asked for is shown at the shell's next interface-event delivery, once.
    // (The recording keyboard in place of the delegate the launch installed, to count the calls.)
    IKeyboardShell& installedKeyboard = GetKeyboardShell();
    RecordingKeyboardShell& keyboardShell = GetHeadlessKeyboardShell();
    SetKeyboardShell(&keyboardShell);
    keyboardShell.calls.clear();
    KeyboardOnScreen keyboard("", 0, false, false, false, false, "");
    KorvoDeliverUIEvents();
    KorvoDeliverUIEvents();
    EXPECT_EQ(std::count(keyboardShell.calls.begin(), keyboardShell.calls.end(), "Show"), 1);
    KeyboardOnScreen::Hide();
    SetKeyboardShell(&installedKeyboard);

    controller.createDisplayLink();
    const int intervals[][2] = {{60, 1}, {90, 1}, {40, 1}, {30, 2}, {25, 2}, {20, 3}, {0, 1}};
    for (const auto& c : intervals)
    {
        controller.callbackFramerateChange(c[0]);
        EXPECT_EQ(controller.displayLink()->frameInterval(), c[1]) << c[0];
    }

    // A pause announced by KorvoWillPause sends its message in the next frame, not at once.
    KorvoWillPause();
    KorvoPause(1);
    EXPECT_EQ(svc().trace.Find("message OnApplicationPause true"), -1);
    PlayerLoop(false, false, nullptr);
    EXPECT_EQ(svc().trace.Count("message OnApplicationPause true"), 1);
    KorvoPause(0); // not announced: sends its own message
    EXPECT_EQ(svc().trace.Count("message OnApplicationPause false"), 1);
}

namespace
{
// A plug-in's subclass of the controller, named before the process entry runs.
struct PluginAppController : KorvoAppController
{
    void preStartKorvo() override { s_Services->trace.Add("plugin preStartKorvo"); }
};
UIApplicationDelegate* CreatePluginAppController() { return new PluginAppController(); }
UIApplicationDelegateClassRegistrar s_PluginController("PluginAppController", CreatePluginAppController);
}

TEST_F(LaunchTest, APluginSubclassNamedBeforeEntryBecomesTheDelegate)
{
    const char* saved = AppControllerClassName;
    AppControllerClassName = "PluginAppController";
    EXPECT_EQ(RunPlayer({"--frames", "2"}), 0);
    AppControllerClassName = saved;
    ExpectInOrder({"PlayerLoadSettingsAndInput globalgamemanagers", "plugin preStartKorvo", "InitializeGfxDevice",
                   "frame 2", "CleanupEngine", "exit 0"});
}

TEST_F(LaunchTest, VersionFlagsCompareNumerically)
{
    struct Case
    {
        const char* version;
        bool ios70, ios80, ios81, ios82, ios90, ios91;
    } cases[] = {
        {"8.1.3", true, true, true, false, false, false}, {"10.0", true, true, true, true, true, true},
        {"7.1", true, false, false, false, false, false}, {"9.1", true, true, true, true, true, true},
        {"8.01", true, true, true, false, false, false},  {"", false, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SetOSVersionFlags(c.version);
        EXPECT_TRUE(_ios42orNewer && _ios43orNewer && _ios50orNewer && _ios60orNewer);
        EXPECT_EQ(std::vector<bool>({_ios70orNewer, _ios80orNewer, _ios81orNewer, _ios82orNewer, _ios90orNewer,
                                     _ios91orNewer}),
                  std::vector<bool>({c.ios70, c.ios80, c.ios81, c.ios82, c.ios90, c.ios91}))
            << c.version;
    }
    EXPECT_EQ(CompareVersionNumeric("10.0", "9.9"), 1);
    EXPECT_EQ(CompareVersionNumeric("8.1", "8.1"), 0);
    EXPECT_EQ(CompareVersionNumeric("8.1", "8.1.3"), -1);
}

TEST_F(LaunchTest, RenderingApiChoiceAndItsMisuse)
{
    UIApplication application;
    svc().managers.graphicsAPIs = {16, 11};
    struct Case
    {
        const char* os;
        int expected;
    } cases[] = {{"7.0", 3}, {"8.4", 3}, {"6.1", 0}};
    for (const Case& c : cases)
    {
        _renderingAPI = 0;
        SetOSVersionFlags(c.os);
        KorvoAppController controller;
        controller.selectRenderingAPI();
        EXPECT_EQ(KorvoSelectedRenderingAPI(), c.expected) << c.os;
        EXPECT_EQ(KorvoGetSelectedGLESVersion(), c.expected); // the engine sees the shell's choice
    }
    KorvoAppController controller;
    EXPECT_DEATH(controller.renderingAPI(),
                 "called before \\[KorvoAppController selectRenderingApi\\]");
    _renderingAPI = apiOpenGLES3;
    EXPECT_DEATH(controller.selectRenderingAPI(), "selectRenderingApi\\] called twice");
    _renderingAPI = 0;
    _korvoAppReady = true;
    EXPECT_DEATH(controller.startKorvo(application), "called after Korvo has been initialized");
}

namespace
{
int s_SelectedApi = apiNone;
int SelectedApi() { return s_SelectedApi; }
void TraceSetRenderTarget(void* color, void*) { s_Services->trace.Add(color ? "setRenderTarget color" : "setRenderTarget none"); }
void TraceStartFrameRendering() { s_Services->trace.Add("startFrameRendering"); }
void SurfaceOf320x200(const void*, int* width, int* height)
{
    *width = 320;
    *height = 200;
}
}

TEST_F(LaunchTest, FrameStartSurfacesKeysAndDeviceQueries)
{
    // The frame start binds the pair as the default render target, then starts the displays' frame;
    // before an API is chosen there is nothing to bind.
    KorvoShellCallbacks shell;
    shell.selectedRenderingAPI = SelectedApi;
    shell.setRenderTarget = TraceSetRenderTarget;
    shell.startFrameRendering = TraceStartFrameRendering;
    shell.surfaceSize = SurfaceOf320x200;
    KorvoSetShellCallbacks(shell);
    int color = 0;
    s_SelectedApi = apiNone;
    KorvoStartFrame(&color, nullptr);
    EXPECT_EQ(svc().trace.Find("startFrameRendering"), -1);
    for (int api : {apiOpenGLES2, apiOpenGLES3, apiMetal})
    {
        svc().trace.calls.clear();
        s_SelectedApi = api;
        KorvoStartFrame(&color, nullptr);
        EXPECT_EQ(svc().trace.calls, (std::vector<std::string>{"setRenderTarget color", "startFrameRendering"})) << api;
    }

    // A back-buffer change rebinds the pair and tells the screen code the new size.
    svc().trace.calls.clear();
    KorvoReportBackbufferChange(&color, nullptr);
    EXPECT_EQ(svc().trace.calls, (std::vector<std::string>{"setRenderTarget color"}));
    EXPECT_EQ(g_ViewInfo.screenWidth, 320);
    EXPECT_EQ(g_ViewInfo.screenHeight, 200);
    GetScreenManager().SetResolutionImmediate(320, 200, true, 60);
    ASSERT_EQ(GetScreenManager().GetWidth(), 320);

    // The rendering size: the request where positive, else the screen's, each on its own.
    const int resolutions[][4] = {{-1, -1, 320, 200}, {640, -1, 640, 200}, {0, 480, 320, 480}, {800, 600, 800, 600}};
    for (const auto& c : resolutions)
    {
        g_ViewInfo.requestedWidth = c[0];
        g_ViewInfo.requestedHeight = c[1];
        int width = 0, height = 0;
        KorvoGetRenderingResolution(&width, &height);
        EXPECT_EQ(width, c[2]) << c[0] << "x" << c[1];
        EXPECT_EQ(height, c[3]) << c[0] << "x" << c[1];
    }
    g_ViewInfo = ViewInfo();

    const struct
    {
        const char* name;
        int key;
    } keys[] = {{"a", 'a'}, {"A", 0}, {"7", '7'}, {"space", 32}, {"Return", 0}, {"return", 13}, {"escape", 27},
                {"mouse 0", 323}, {"mouse 2", 325}, {"mouse 6", 329}, {"mouse 7", 0}, {"", 0}, {"no such key", 0}};
    for (const auto& c : keys)
        EXPECT_EQ(KorvoStringToKey(c.name), c.key) << c.name;
    EXPECT_EQ(KorvoStringToKey(nullptr), 0);

    EXPECT_EQ(systeminfo::GetPersistentDataPath(), std::string(KorvoDocumentsDir()));
    EXPECT_EQ(systeminfo::GetDeviceSystemVersion(), std::string(KorvoSystemVersion()));
    EXPECT_EQ(systeminfo::GetDeviceModel(), std::string(KorvoDeviceModel()));
}

TEST_F(LaunchTest, TheAssetCatalogIsMountedForTheRunAndReleasedByTheCleanup)
{
    // A launch that ended during start-up leaves nothing behind for the next one.
    std::remove((m_Bundle + "/Data/globalgamemanagers").c_str());
    RunPlayer({"--frames", "3"});
    ResetAll();
    std::ofstream(m_Bundle + "/Data/globalgamemanagers") << "settings";

    static bool s_Mounted;
    s_Mounted = false;
    s_OnFrame = [](int) {
        s_Mounted = gAssetCatalogFS != nullptr &&
                    GetFileSystem().GetHandlerForPath("res:icon.png") == static_cast<FileSystemHandler*>(gAssetCatalogFS);
    };
    EXPECT_EQ(RunPlayer({"--frames", "3"}), 0);
    EXPECT_TRUE(s_Mounted);
    EXPECT_EQ(gAssetCatalogFS, nullptr);
}
