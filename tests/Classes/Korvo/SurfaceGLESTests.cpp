#include "DisplayTestSupport.h"

#include "Classes/Korvo/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include <cstdio>

namespace
{
class SurfaceGLESTest : public DisplayFixture
{
protected:
    // The shell wraps its GL objects through the device's surface factory, which takes texture IDs
    // from the device and keeps GL names in the texture map.
    // Surfaces are clamped to the device's sample maximum: 4, as Mesa's.
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().gles.maxSamples = 4;
        TextureIdMap::Initialize();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        DisplayFixture::TearDown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        EXPECT_EQ(TextureIdMap::Get().Size(), 0u) << "every surface forgot its texture record";
        TextureIdMap::Cleanup();
    }
    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;

    // Clears what the engine renders into, presents, and returns the screen's pixel at (x, y).
    std::vector<uint8_t> RenderClearAndPresent(DisplayConnection* main, float r, float g, float b, int x, int y)
    {
        KorvoDisplaySurfaceGLES* s = main->surfaceGLES();
        EAGLContextSetCurrentAutoRestore autorestore(s);
        KorvoSetRenderTarget(s->korvoColorBuffer, s->korvoDepthBuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), (GLenum)GL_FRAMEBUFFER_COMPLETE);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DisplayManager::Instance()->present();
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        EXPECT_TRUE(s->layer->ReadPixels(pixels, width, height));
        EXPECT_EQ(width, 200);
        EXPECT_EQ(height, 100);
        const size_t at = ((size_t)y * (size_t)width + (size_t)x) * 4;
        return pixels.size() > at + 3 ? std::vector<uint8_t>(pixels.begin() + (long)at, pixels.begin() + (long)at + 4)
                                      : std::vector<uint8_t>();
    }
};

TEST_F(SurfaceGLESTest, AClearThroughEachSurfaceLayoutReachesTheScreen)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    struct Case
    {
        const char* name;
        int msaa, width, height;
        bool target, multisampled;
    } cases[] = {
        {"screen size: straight into the system framebuffer", 0, -1, -1, false, false},
        {"multisampled: resolved into the system framebuffer", 4, -1, -1, false, true},
        {"lower resolution: blitted up", 0, 50, 25, true, false},
        {"multisampled lower resolution: resolved, then blitted", 2, 100, 50, true, true},
    };
    DisplayConnection* main = AdoptMainView();
    char* text = nullptr;
    size_t size = 0;
    FILE* console = open_memstream(&text, &size);
    SetConsoleFile(console);
    float red = 0.2f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        main->recreateSurface(Params(c.msaa, c.width, c.height));
        KorvoDisplaySurfaceGLES* s = main->surfaceGLES();
        EXPECT_EQ(s->colorFormat, 0x8058u);
        EXPECT_EQ(s->depthFormat, 0x88F0u);
        EXPECT_EQ(s->systemWidth, 200u);
        EXPECT_EQ(s->targetWidth, c.width > 0 ? (uint32_t)c.width : 200u);
        EXPECT_EQ(s->targetFramebuffer != 0, c.target);
        EXPECT_EQ(s->msaaFramebuffer != 0, c.multisampled);
        EXPECT_EQ(s->systemColorBuffer != nullptr, c.target || c.multisampled);
        EXPECT_EQ(s->resolvedTargetBuffer != nullptr, c.target && c.multisampled);
        const GLuint drawn = c.multisampled ? s->msaaFramebuffer : c.target ? s->targetFramebuffer : s->systemFramebuffer;
        EXPECT_EQ(KorvoRegisteredFBO(s->korvoColorBuffer, s->korvoDepthBuffer), drawn);
        EXPECT_EQ(s->korvoColorBuffer->samples, c.msaa >= 2 ? c.msaa : 1);

        const int presents = s->layer->PresentCount();
        red += 0.2f;
        const std::vector<uint8_t> px = RenderClearAndPresent(main, red, 0.5f, 1.0f, 150, 80);
        if (px.size() != 4u)
        {
            ADD_FAILURE() << "the screen's pixels could not be read";
            continue;
        }
        EXPECT_NEAR(px[0], red * 255, 1.5);
        EXPECT_NEAR(px[1], 128, 1.5);
        EXPECT_EQ(px[2], 255);
        EXPECT_EQ(px[3], 255);
        EXPECT_EQ(s->layer->PresentCount(), presents + 1);
    }
    SetConsoleFile(nullptr);
    fclose(console);
    // Every GL call of the surface code is checked: resolves, blits and discards raised no error.
    EXPECT_EQ(std::string(text).find("OpenGLES error"), std::string::npos) << text;
    free(text);
}

TEST_F(SurfaceGLESTest, RecreationRebuildsOnlyWhatChangedAndReleasesWhatItReplaces)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(0, 100, 50));
    KorvoDisplaySurfaceGLES* s = main->surfaceGLES();
    const KorvoDisplaySurfaceGLES before = *s;
    const int surfaces = KorvoRenderSurface::LiveCount();
    EXPECT_EQ(surfaces, 4); // colour, depth, system colour and system depth

    const TextureID colorTexture = s->korvoColorBuffer->textureID;
    main->recreateSurface(Params(0, 100, 50, 0, 1)); // sRGB alone
    EXPECT_EQ(s->korvoColorBuffer->textureID, colorTexture) << "an updated surface keeps its texture ID";
    EXPECT_EQ(s->targetColorRT, before.targetColorRT);
    EXPECT_EQ(s->depthRenderbuffer, before.depthRenderbuffer);
    EXPECT_EQ(s->systemFramebuffer, before.systemFramebuffer);
    EXPECT_EQ(s->korvoColorBuffer, before.korvoColorBuffer);

    main->recreateSurface(Params(0, 100, 50, 1)); // depth switched off: only the depth buffer
    EXPECT_EQ(s->targetColorRT, before.targetColorRT);
    EXPECT_EQ(s->depthRenderbuffer, 0u);
    EXPECT_TRUE(s->korvoDepthBuffer->IsDummy()) << "no depth buffer: the engine gets a dummy depth surface";
    EXPECT_EQ(KorvoRenderSurface::LiveCount(), 4);

    // Size changes rebuild the rest; the engine surfaces made anew replace, not pile up.
    for (int width : {60, 80, -1, 120})
    {
        main->recreateSurface(Params(4, width, 40));
        EXPECT_LE(KorvoRenderSurface::LiveCount(), 5) << width;
    }
    EXPECT_EQ(KorvoRenderSurface::LiveCount(), 5); // and the resolved target
    {
        EAGLContextSetCurrentAutoRestore autorestore(s);
        EXPECT_FALSE(glIsTexture(before.targetColorRT));
        EXPECT_FALSE(glIsRenderbuffer(before.depthRenderbuffer));

        // Making the system surface twice leaves exactly one framebuffer and renderbuffer.
        const GLuint fb = s->systemFramebuffer, rb = s->systemColorRenderbuffer;
        CreateSystemRenderingSurfaceGLES(s);
        CreateSystemRenderingSurfaceGLES(s);
        EXPECT_FALSE(glIsFramebuffer(fb) && fb != s->systemFramebuffer);
        EXPECT_FALSE(glIsRenderbuffer(rb) && rb != s->systemColorRenderbuffer);
        EXPECT_TRUE(glIsFramebuffer(s->systemFramebuffer));
        EXPECT_EQ(s->layer->StorageRenderbuffer(), s->systemColorRenderbuffer);
    }
}

TEST_F(SurfaceGLESTest, ARefusedLayerStorageIsReportedAndLeavesNoSystemBuffer)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    auto view = std::make_shared<DisplayLayerView>(UIRect{0, 0, 0, 0}, true);
    main->createWithWindow(std::make_shared<DisplayWindow>(), view);
    char* text = nullptr;
    size_t size = 0;
    FILE* console = open_memstream(&text, &size);
    SetConsoleFile(console);
    main->recreateSurface(Params(0));
    SetConsoleFile(nullptr);
    fclose(console);
    EXPECT_NE(std::string(text).find("the layer refused renderbuffer storage (0x0 pixels)"), std::string::npos) << text;
    free(text);
    EXPECT_EQ(main->surfaceGLES()->systemFramebuffer, 0u);
    EXPECT_EQ(main->surfaceGLES()->systemColorRenderbuffer, 0u);
}

TEST_F(SurfaceGLESTest, OpenGLES2AnswersForItsOwnVersionOnANewerDriver)
{
    SKIP_WITHOUT_GLES(apiOpenGLES2);
    // The driver offers packed depth-stencil and discard to ES 2, but not the multisample extension.
    EXPECT_TRUE(_supportsPackedDepthStencil);
    EXPECT_TRUE(_supportsDiscard);
    EXPECT_FALSE(_supportsMSAA);
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(4, 50, 25));
    KorvoDisplaySurfaceGLES* s = main->surfaceGLES();
    EXPECT_EQ(s->msaaSampleCount, 0) << "multisampling unsupported: stored as none";
    EXPECT_EQ(s->msaaFramebuffer, 0u);
    EXPECT_EQ(s->context->API(), kEAGLRenderingAPIOpenGLES2) << "the display context takes the data context's API";
    EXPECT_EQ(s->context->sharegroup(), KorvoGetDataContextEAGL()->sharegroup());
    const std::vector<uint8_t> px = RenderClearAndPresent(main, 0, 1, 0, 10, 10);
    ASSERT_EQ(px.size(), 4u);
    EXPECT_EQ(px[1], 255);
}

TEST_F(SurfaceGLESTest, ContextsAreRestoredAfterEveryScope)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    EAGLContext* mine = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    EAGLContext::SetCurrentContext(mine);
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(2, 60, 30));
    DisplayManager::Instance()->present();
    EXPECT_EQ(EAGLContext::CurrentContext(), mine);
    {
        EAGLContextSetCurrentAutoRestore autorestore(main->surface());
        EXPECT_EQ(EAGLContext::CurrentContext(), main->surfaceGLES()->context);
    }
    EXPECT_EQ(EAGLContext::CurrentContext(), mine);
    EAGLContext::SetCurrentContext(nullptr);
    mine->Release();
}
}

namespace
{
TEST_F(SurfaceGLESTest, TheScalingBlitSamplesTheRenderedSurfaceThroughTheScreensBlitTexture)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(0, 50, 25));
    RecordingGfxDevice& device = m_Device;
    TestScreenManager screen;
    SetScreenManager(&screen);
    LowerResBlitTexture* blit = screen.GetBlitTexture();
    ASSERT_NE(blit, nullptr);
    device.Log().Clear();

    const std::vector<uint8_t> px = RenderClearAndPresent(main, 1.0f, 0.0f, 0.0f, 150, 80);
    KorvoDisplaySurfaceGLES* s = main->surfaceGLES();
    EXPECT_EQ(px, (std::vector<uint8_t>{255, 0, 0, 255})) << "the blit still reaches the screen";
    EXPECT_EQ(device.Log().Filter({"RegisterNativeTexture"}).Lines(),
              (std::vector<std::string>{"RegisterNativeTexture(" + std::to_string(blit->GetTextureID()) + ", " +
                                        std::to_string(gles::GetTextureName(s->korvoColorBuffer->textureID)) + ", 2)"}));
    // The engine surface wraps the shell's target texture without a renderbuffer of its own.
    EXPECT_EQ(gles::GetTextureName(s->korvoColorBuffer->textureID), s->targetColorRT);
    EXPECT_EQ(s->korvoColorBuffer->colorBuffer, 0u);
    EXPECT_EQ(blit->GetDataWidth(), 50);
    EXPECT_EQ(blit->GetDataHeight(), 25);
    EXPECT_EQ(screen.GetBlitTexture(), blit) << "one blit texture for every frame";

    device.UnregisterNativeTexture(blit->GetTextureID());
    SetScreenManager(nullptr);
}

TEST_F(SurfaceGLESTest, TheDevicesContextViewMakesTheMainRecordAndPresentsThroughTheShell)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    AdoptMainView();
    ASSERT_TRUE(ContextGLES::Create(2));
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    ASSERT_NE(main->surface(), nullptr);
    EXPECT_EQ(ContextGLES::GetRenderingContext(), main->surfaceGLES()->context);
    EXPECT_EQ(gl::GetCurrentContext(), main->surfaceGLES()->context);
    EXPECT_EQ(KorvoGetDataContextGLES(), KorvoGetDataContextEAGL());
    bool skip = true;
    EXPECT_TRUE(ContextGLES::HandleInvalidState(&skip));
    EXPECT_FALSE(skip);

    main->recreateSurface(Params(0));
    SetGfxPresentCallback([](const void*) { DisplayManager::Instance()->present(); });
    ContextGLES::Present();
    SetGfxPresentCallback(nullptr);
    EXPECT_EQ(main->surfaceGLES()->layer->PresentCount(), 1);
    ContextGLES::Release();
    EXPECT_EQ(gl::GetCurrentContext(), nullptr);
    EXPECT_TRUE(ContextGLES::Acquire());
    EXPECT_EQ(gl::GetCurrentContext(), main->surfaceGLES()->context);

    // The blit record is made on first use, kept, and released by Destroy.
    const gles::BlitFramebufferDrawQuad& quad = ContextGLES::GetBlitFramebuffer();
    const unsigned program = quad.program;
    EXPECT_NE(program, 0u);
    EXPECT_NE(quad.vertexBuffer, 0u);
    EXPECT_NE(quad.indexBuffer, 0u);
    EXPECT_EQ(ContextGLES::GetBlitFramebuffer().program, program);
    ContextGLES::Destroy();
    EXPECT_EQ(quad.program, 0u);
    EXPECT_FALSE(glIsProgram(program));
}
}

namespace
{
using frameresolved::RecordFrameResolved;
using frameresolved::s_ResolvedCalls;
using frameresolved::s_TargetAtResolve;

TEST_F(SurfaceGLESTest, FrameResolvedIsSentAfterTheResolveAndBeforeTheScalingBlit)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(4, 50, 25));
    KorvoDisplaySurfaceGLES* s = main->surfaceGLES();
    KorvoSetFrameResolvedCallback(&RecordFrameResolved);
    s_ResolvedCalls = 0;
    s_TargetAtResolve = s->korvoColorBuffer;
    KorvoSetRenderTarget(nullptr, nullptr);
    DisplayManager::Instance()->present();
    EXPECT_EQ(s_ResolvedCalls, 1);
    EXPECT_EQ(s_TargetAtResolve, nullptr) << "nothing was blitted yet";
    EXPECT_EQ(KorvoCurrentRenderTarget(), s->systemColorBuffer) << "the blit followed";

    // Straight into the screen's buffer: still one notification per present.
    main->recreateSurface(Params(0));
    DisplayManager::Instance()->present();
    EXPECT_EQ(s_ResolvedCalls, 2);
}

TEST_F(SurfaceGLESTest, TheContextViewTellsTheRenderManagerOfTheWindowSize)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    static int s_Notified;
    static EAGLContext* s_CurrentAtNotify;
    s_Notified = 0;
    s_CurrentAtNotify = nullptr;
    SetWindowSizeChangedCallback([] {
        ++s_Notified;
        s_CurrentAtNotify = EAGLContext::CurrentContext();
    });
    AdoptMainView();
    ASSERT_TRUE(ContextGLES::Create(3));
    SetWindowSizeChangedCallback(nullptr);
    EXPECT_EQ(s_Notified, 1);
    EXPECT_EQ(s_CurrentAtNotify, DisplayManager::Instance()->mainDisplay()->surfaceGLES()->context)
        << "after the main display's context was made current";
    ContextGLES::Destroy();
}
}

namespace
{
GLuint DepthAttachment(GLuint framebuffer)
{
    KorvoBindFramebuffer(0, framebuffer);
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return (GLuint)name;
}

TEST_F(SurfaceGLESTest, ANewRenderFramebufferGetsTheDepthBufferAttachedAgain)
{
    SKIP_WITHOUT_GLES(apiOpenGLES3);
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(0));
    KorvoDisplaySurfaceGLES* s = main->surfaceGLES();
    EAGLContextSetCurrentAutoRestore autorestore(s);
    ASSERT_NE(s->depthRenderbuffer, 0u);
    EXPECT_EQ(DepthAttachment(s->systemFramebuffer), s->depthRenderbuffer);

    // Asking for a CoreVideo-backed target at screen size rebuilds only the target: it must still
    // render with depth.
    main->recreateSurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 1});
    ASSERT_NE(s->targetFramebuffer, 0u);
    ASSERT_NE(s->depthRenderbuffer, 0u);
    EXPECT_EQ(DepthAttachment(s->targetFramebuffer), s->depthRenderbuffer);
    EXPECT_EQ(s->korvoDepthBuffer->colorBuffer, s->depthRenderbuffer);
    EXPECT_FALSE(s->korvoDepthBuffer->IsDummy());

    // And back: the engine renders into the system framebuffer again, with depth.
    main->recreateSurface(Params(0));
    EXPECT_EQ(s->targetFramebuffer, 0u);
    EXPECT_EQ(DepthAttachment(s->systemFramebuffer), s->depthRenderbuffer);
    EXPECT_EQ(s->korvoDepthBuffer->colorBuffer, s->depthRenderbuffer);
}
}
