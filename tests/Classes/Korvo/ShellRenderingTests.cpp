// The controller's rendering side: the API choice, the display link's interval, the present
// callback's rules and the first surface made when graphics are ready.

#include "DisplayTestSupport.h"

#include "Classes/KorvoAppController.h"
#include "Classes/KorvoTrampoline.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"

#include <string>

namespace
{
class ListedAPIs : public IGameManagers
{
public:
    std::vector<int> apis;
    int fps = -1;
    std::vector<int> GetGraphicsAPIs() override { return apis; }
    int GetTargetFrameRate() override { return fps; }
    bool BuildSettingsExist() override { return true; }
};

class ShellRenderingTest : public DisplayFixture
{
protected:
    void SetUp() override { SetGameManagers(&m_Managers); }
    void TearDown() override
    {
        SetGameManagers(nullptr);
        ResetShellStateForTests();
        KorvoResetEntryPointsForTests();
        SetOSVersionFlags(UIDeviceSystemVersion());
        DisplayFixture::TearDown();
    }
    ListedAPIs m_Managers;
};

TEST_F(ShellRenderingTest, TheFirstListedAPIThatWorksIsChosen)
{
    std::string reason;
    const bool gles = EAGLIsAvailable(&reason);
    struct Case
    {
        std::vector<int> listed; // renderer numbers: 16 Metal, 11 ES 3, 8 ES 2
        const char* os;
        bool metalDevice;
        int expected;
    } cases[] = {
        {{16, 11}, "7.1", true, apiOpenGLES3},  // Metal needs iOS 8
        {{16, 11}, "8.0", true, apiMetal},
        {{16, 11}, "9.3", false, apiOpenGLES3}, // no Metal device: the next listed API
        {{11, 8}, "6.1", false, apiOpenGLES2},  // ES 3 needs iOS 7
        {{}, "9.3", false, apiOpenGLES2},       // nothing listed: ES 2
        {{16}, "9.3", false, 0},
    };
    for (const Case& c : cases)
    {
        if (!gles && c.expected != apiMetal && c.expected != 0)
            continue;
        SCOPED_TRACE(c.os);
        ResetRenderingStateForTests();
        m_Managers.apis = c.listed;
        SetOSVersionFlags(c.os);
        MTLSetDeviceAvailable(c.metalDevice);
        KorvoAppController controller;
        controller.selectRenderingAPI();
        EXPECT_EQ(KorvoSelectedRenderingAPI(), c.expected);
        EXPECT_EQ(KorvoGetDataContextEAGL() != nullptr, c.expected == apiOpenGLES2 || c.expected == apiOpenGLES3);
        if (KorvoGetDataContextEAGL())
        {
            EXPECT_EQ((int)KorvoGetDataContextEAGL()->API(), c.expected);
        }
        EXPECT_EQ(KorvoGetMetalDevice() != nullptr, c.expected == apiMetal);
        if (c.expected == 0)
        {
            EXPECT_DEATH(controller.renderingAPI(), "called before \\[KorvoAppController selectRenderingApi\\]");
        }
    }
    if (!gles)
        GTEST_SKIP() << "the OpenGL ES cases need OpenGL ES (" << reason << ")";
}

TEST_F(ShellRenderingTest, TheDisplayLinkIntervalComesFromTheTargetFrameRate)
{
    KorvoAppController controller;
    controller.createDisplayLink();
    EXPECT_EQ(controller.displayLink()->frameInterval(), 2) << "no rate requested: 30 frames per second";
    const int cases[][2] = {{60, 1}, {120, 1}, {45, 1}, {40, 1}, {30, 2}, {25, 2}, {20, 3}, {0, 1}, {-1, 1}};
    for (const auto& c : cases)
    {
        controller.callbackFramerateChange(c[0]);
        EXPECT_EQ(controller.displayLink()->frameInterval(), c[1]) << c[0] << " fps";
    }
    controller.callbackFramerateChange(60);
    EXPECT_EQ(_enableRunLoopAcceptInput, KorvoDeviceCPUCount() > 1);
    controller.callbackFramerateChange(30);
    EXPECT_FALSE(_enableRunLoopAcceptInput);
    controller.displayLink()->invalidate();
}

TEST_F(ShellRenderingTest, GraphicsReadyMakesTheMainSurfaceAndPresentsFollowTheFlags)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    _supportsMSAA = false; // as before graphics are ready
    KorvoAppController controller;
    controller.callbackGfxInited();
    EXPECT_TRUE(_renderingInited);
    EXPECT_TRUE(_supportsMSAA);
    KorvoDisplaySurfaceBase* surface = DisplayManager::Instance()->mainDisplay()->surface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->allowScreenshot, 1);
    EXPECT_EQ(surface->systemWidth, 200u);
    EXPECT_EQ(KorvoBackbufferColor(), surface->korvoColorBuffer);
    EXPECT_EQ(KorvoGetContextEAGL(), DisplayManager::Instance()->mainDisplay()->surfaceGLES()->context);

    CAEAGLLayer* layer = DisplayManager::Instance()->mainDisplay()->surfaceGLES()->layer;
    struct Case
    {
        bool skip, resigned;
        int presents;
    } cases[] = {{true, false, 0}, {false, true, 0}, {false, false, 1}};
    for (const Case& c : cases)
    {
        _skipPresent = c.skip;
        _didResignActive = c.resigned;
        const int before = layer->PresentCount();
        controller.callbackPresent(nullptr);
        EXPECT_EQ(layer->PresentCount(), before + c.presents) << c.skip << c.resigned;
    }
}

class RecordingRenderDelegate : public KorvoListener<RecordingRenderDelegate, RenderPluginDelegate>
{
public:
    std::vector<std::string> calls;
    void mainDisplayInited(KorvoDisplaySurfaceBase* surface) override
    {
        RenderPluginDelegate::mainDisplayInited(surface);
        calls.push_back("inited");
    }
    void onFrameResolved() override { calls.push_back("resolved"); }
};

class DelegateController : public KorvoAppController
{
public:
    std::shared_ptr<RecordingRenderDelegate> recorder = std::make_shared<RecordingRenderDelegate>();
    void shouldAttachRenderDelegate() override { renderDelegate = recorder; }
};

TEST_F(ShellRenderingTest, TheRenderDelegateHearsOfTheMainDisplayAndOfEveryResolvedFrame)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    DelegateController controller;
    // As at launch: the main display adopts its view, and the graphics device makes its record.
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    auto view = std::make_shared<DisplayLayerView>(UIScreen::mainScreen()->bounds, true);
    auto window = std::make_shared<DisplayWindow>();
    window->rootView = view;
    main->createWithWindow(window, view);
    KorvoInitMainScreenRenderingCallback();
    KorvoDisplaySurfaceBase* record = main->surface();
    ASSERT_NE(record, nullptr);

    controller.callbackGfxInited();
    ASSERT_EQ(controller.recorder->calls, std::vector<std::string>{"inited"});
    EXPECT_EQ(controller.recorder->mainDisplaySurface, record);
    EXPECT_EQ(main->surface(), record);
    controller.callbackPresent(nullptr);
    controller.callbackPresent(nullptr);
    EXPECT_EQ(controller.recorder->calls, (std::vector<std::string>{"inited", "resolved", "resolved"}));

    // A delegate that does not answer to the frame message is not sent it.
    controller.renderDelegate = std::make_shared<RenderPluginDelegate>();
    controller.callbackPresent(nullptr);
    EXPECT_EQ(controller.recorder->calls.size(), 3u);
}

class RecordingController : public KorvoAppController
{
public:
    std::string calls;
    void checkOrientationRequest() override { calls += "orientation "; }
    void recreateMainSurfaceIfNeeded() override { calls += "surface "; }
};

int s_Frames = 0;
void CountFrame(int, double) { ++s_Frames; }

TEST_F(ShellRenderingTest, RepaintWhilePausedAppliesOrientationAndSurfaceButRunsNoFrame)
{
    RecordingController controller;
    SetPlayerLoopFrameCallback(CountFrame);
    SetPlayerPause(kPlayerPaused, false);
    EXPECT_TRUE(controller.paused());
    controller.repaint();
    controller.repaint();
    SetPlayerPause(kPlayerRunning, false);
    SetPlayerLoopFrameCallback(nullptr);
    EXPECT_EQ(controller.calls, "orientation surface orientation surface ");
    EXPECT_EQ(s_Frames, 0);
}

TEST(ShellRenderingDeathTest, MisuseStopsWithItsMessage)
{
    EXPECT_DEATH(
        {
            _renderingAPI = apiMetal;
            InitRenderingGLES();
        },
        "api == apiOpenGLES2 \\|\\| api == apiOpenGLES3");
    EXPECT_DEATH(
        {
            _renderingAPI = apiOpenGLES3;
            KorvoAppController().selectRenderingAPI();
        },
        "selectRenderingApi\\] called twice");
}
}
