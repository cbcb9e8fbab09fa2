#include "DisplayTestSupport.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "tests/Shared/GfxStreamReplay.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cmath>

namespace
{
class DisplayManagerTest : public DisplayFixture
{
};

TEST_F(DisplayManagerTest, ExternalScreensGetTheirSurfaceOnlyWhenTheEngineAsks)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    DisplayManager* manager = DisplayManager::Instance();
    EXPECT_EQ(manager->displayCount(), 1u);
    DisplayConnection* main = manager->mainDisplay();
    EXPECT_EQ(main, manager->display(UIScreen::mainScreen()));
    int visited = 0;
    manager->enumerateDisplaysWithBlock([&](DisplayConnection&) { ++visited; });
    EXPECT_EQ(visited, 0) << "no surface yet";
    AdoptMainView()->recreateSurface(Params(0));
    manager->enumerateDisplaysWithBlock([&](DisplayConnection&) { ++visited; });
    EXPECT_EQ(visited, 1);

    UIScreen external;
    external.bounds = UIRect{0, 0, 40, 30};
    external.scale = 1;
    manager->screenDidConnect(&external);
    DisplayConnection* tv = manager->display(&external);
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(manager->displayCount(), 2u);
    EXPECT_TRUE(tv->view() == nullptr && tv->window() == nullptr && tv->surface() == nullptr);
    manager->present(); // the bare display is skipped
    EXPECT_EQ(main->surfaceGLES()->layer->PresentCount(), 1);

    int width = 0, height = 0;
    KorvoDisplayManager_DisplayRenderingResolution(&external, &width, &height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    ASSERT_NE(tv->surface(), nullptr);
    EXPECT_FALSE(tv->window()->hidden);
    EXPECT_EQ(tv->surface()->allowScreenshot, 0);
    EXPECT_EQ(EAGLContext::CurrentContext(), KorvoGetMainScreenContextGLES()) << "the main context is current again";
    EXPECT_EQ(tv->surfaceGLES()->context->sharegroup(), KorvoGetDataContextEAGL()->sharegroup());

    // A requested resolution waits for the next present, then holds the size used.
    tv->requestRenderingResolution(20.7f, 15.2f);
    EXPECT_EQ(tv->surface()->targetWidth, 40u);
    manager->present();
    EXPECT_FALSE(tv->needRecreateSurface());
    EXPECT_EQ(tv->surface()->targetWidth, 20u);
    EXPECT_EQ(tv->requestedRenderingWidth(), 20.0f);
    EXPECT_EQ(tv->requestedRenderingHeight(), 15.0f);
    EXPECT_EQ(tv->surfaceGLES()->layer->PresentCount(), 1);

    const int disabled = KorvoDisableRenderBuffersCount();
    manager->screenDidDisconnect(&external);
    EXPECT_EQ(KorvoDisableRenderBuffersCount(), disabled + 1);
    EXPECT_EQ(manager->displayCount(), 1u);
    EXPECT_EQ(EAGLContext::LiveCount(), 2) << "the data and main contexts remain";

    // A screen that never got a surface only leaves the list.
    manager->screenDidConnect(&external);
    manager->screenDidDisconnect(&external);
    EXPECT_EQ(KorvoDisableRenderBuffersCount(), disabled + 1);
    EXPECT_EQ(manager->displayCount(), 1u);
}

TEST_F(DisplayManagerTest, ReCreationRulesForSizesAndMultisampling)
{
    SelectMetal(); // the rules are the API's own; the recording layer shows them without a driver
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(0));
    KorvoDisplaySurfaceBase* s = main->surface();
    EXPECT_EQ(s->targetWidth, s->systemWidth);
    EXPECT_EQ(main->surfaceMTL()->targetColorRT, nullptr) << "screen size: no intermediate target";

    _supportsMSAA = false;
    main->recreateSurface(Params(4));
    EXPECT_EQ(s->msaaSampleCount, 0);
    _supportsMSAA = true;
    main->recreateSurface(Params(4, 30, -1));
    EXPECT_EQ(s->msaaSampleCount, 4);
    EXPECT_EQ(s->targetWidth, 30u);
    EXPECT_EQ(s->targetHeight, 100u) << "a size of -1 takes the screen's";

    // A view resize changes the system size and rebuilds everything.
    MTLTexture* target = main->surfaceMTL()->targetColorRT;
    target->Retain();
    main->view()->setBounds(UIRect{0, 0, 80, 40});
    main->recreateSurface(Params(4, 30, -1));
    EXPECT_EQ(s->systemWidth, 160u);
    EXPECT_EQ(s->targetHeight, 80u);
    EXPECT_NE(main->surfaceMTL()->targetColorRT, target);
    EXPECT_EQ(target->RefCount(), 1) << "the old target was released";
    target->Release();
}

// With a render thread the present walks the displays there while the main thread goes on: screens
// connected and disconnected meanwhile change the list between the render thread's commands, so
// every queued present runs whole, on the list as it was when it was queued.
TEST_F(DisplayManagerTest, WithARenderThreadScreensComeAndGoWhileItPresents)
{
    SelectMetal();
    DisplayManager* manager = DisplayManager::Instance();
    AdoptMainView()->recreateSurface(Params(0));
    KorvoSetFrameResolvedCallback(&frameresolved::RecordFrameResolved);
    frameresolved::s_ResolvedCalls = 0;

    RecordingGfxDevice real;
    GfxWorkerThreadReplay threaded(real);
    SetGfxDevice(&threaded.Client());
    SetGfxThreadingMode(kGfxThreadingModeThreadedClient);
    ASSERT_TRUE(KorvoHasRenderThread());

    UIScreen screens[3];
    for (UIScreen& screen : screens)
    {
        screen.bounds = UIRect{0, 0, 40, 30};
        screen.scale = 1;
    }
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round)
    {
        KorvoRunOnRenderThread([manager] { manager->present(); }, false);
        manager->screenDidConnect(&screens[round % 3]);
        KorvoRunOnRenderThread([manager] { manager->present(); }, false);
        manager->screenDidDisconnect(&screens[(round + 1) % 3]);
    }
    threaded.Client().FinishRendering();
    EXPECT_EQ(frameresolved::s_ResolvedCalls, 2 * rounds) << "the main display presented at every present";
    EXPECT_EQ(manager->displayCount(), 3u) << "the main display and the two screens connected last";
    EXPECT_EQ(manager->display(&screens[rounds % 3]), nullptr);

    SetGfxThreadingMode(kGfxThreadingModeDirect);
    SetGfxDevice(nullptr);
}

TEST_F(DisplayManagerTest, MisuseIsAProgrammingError)
{
    SelectMetal();
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(0));
    EXPECT_DEATH(DisplayManager::Initialize(), "\\[DisplayManager Initialize\\] called after creating handler");
    EXPECT_DEATH(main->createView(true), "DisplayConnection for mainScreen should be created with createWithWindow");
    EXPECT_DEATH(main->surfaceGLES(), "_surface->api != apiMetal");
    EXPECT_DEATH(InitRenderingGLES(), "api == apiOpenGLES2 \\|\\| api == apiOpenGLES3");
}

TEST(DisplayScaleTest, ScreenScaleFactorFallsBackToOneForNaN)
{
    UIScreen screen;
    screen.scale = 3;
    EXPECT_EQ(KorvoScreenScaleFactor(&screen), 3.0f);
    screen.scale = std::nanf("");
    EXPECT_EQ(KorvoScreenScaleFactor(&screen), 1.0f);
}
}
