#include "DisplayTestSupport.h"

namespace
{
class SurfaceMTLTest : public DisplayFixture
{
protected:
    void SetUp() override { SelectMetal(); }
};

TEST_F(SurfaceMTLTest, TexturesFollowTheSettingsWithTheirFormatsAndLabels)
{
    DisplayConnection* main = AdoptMainView();
    struct Case
    {
        int msaa, width, srgb, noDepth;
    } cases[] = {{0, -1, 0, 0}, {4, -1, 1, 0}, {0, 50, 0, 1}, {2, 100, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "msaa " << c.msaa << " width " << c.width << " srgb " << c.srgb);
        main->recreateSurface(Params(c.msaa, c.width, c.width > 0 ? c.width / 2 : -1, c.noDepth, c.srgb));
        KorvoDisplaySurfaceMTL* s = main->surfaceMTL();
        const unsigned format = c.srgb ? 81u : 80u;
        EXPECT_EQ(s->colorFormat, format);
        EXPECT_EQ((unsigned)s->layer->pixelFormat, format);
        EXPECT_EQ(s->layer->device(), KorvoGetMetalDevice());
        EXPECT_FALSE(s->layer->framebufferOnly);
        EXPECT_FALSE(s->layer->presentsWithTransaction);
        EXPECT_EQ(s->layer->backgroundColor[3], 1.0f);
        ASSERT_EQ(s->targetColorRT != nullptr, c.width > 0);
        if (s->targetColorRT)
        {
            EXPECT_EQ(s->targetColorRT->label, "targetColorRT");
            EXPECT_EQ((unsigned)s->targetColorRT->pixelFormat(), format);
            EXPECT_EQ(s->targetColorRT->width(), (unsigned)c.width);
        }
        ASSERT_EQ(s->targetAAColorRT != nullptr, c.msaa >= 2);
        if (s->targetAAColorRT)
        {
            EXPECT_EQ(s->targetAAColorRT->label, "targetAAColorRT");
            EXPECT_EQ(s->targetAAColorRT->sampleCount(), (unsigned)c.msaa);
            EXPECT_EQ(s->targetAAColorRT->descriptor().textureType, MTLTextureType2DMultisample);
        }
        // Depth and stencil exist whatever the depth switch says.
        ASSERT_TRUE(s->depthTexture && s->stencilTexture);
        EXPECT_EQ(s->depthTexture->pixelFormat(), MTLPixelFormatDepth32Float);
        EXPECT_EQ(s->stencilTexture->pixelFormat(), MTLPixelFormatStencil8);
        EXPECT_EQ(s->depthTexture->sampleCount(), c.msaa >= 2 ? (unsigned)c.msaa : 1u);
        EXPECT_EQ(s->systemColorBuffer != nullptr, c.width > 0);
    }
}

TEST_F(SurfaceMTLTest, EachFrameTakesADrawablePresentsItOnTheFramesBufferAndDropsIt)
{
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(0));
    MTLCommandQueue* queue = KorvoGetMetalCommandQueue();
    ASSERT_NE(queue, nullptr);
    struct Case
    {
        int msaa, width;
    } cases[] = {{0, -1}, {4, -1}, {0, 50}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "msaa " << c.msaa << " width " << c.width);
        main->recreateSurface(Params(c.msaa, c.width, c.width > 0 ? 20 : -1));
        KorvoDisplaySurfaceMTL* s = main->surfaceMTL();
        MTLCommandBuffer* buffer = queue->commandBuffer();
        KorvoSetCurrentMTLCommandBuffer(buffer);

        KorvoStartFrameRendering();
        ASSERT_NE(s->drawableTexture, nullptr);
        if (c.width > 0)
        {
            EXPECT_EQ(s->systemColorBuffer->metal.texture, s->drawableTexture) << "the screen follows the drawable";
        }
        else if (c.msaa)
        {
            EXPECT_EQ(s->korvoColorBuffer->metal.texture, s->targetAAColorRT);
            EXPECT_EQ(s->korvoColorBuffer->metal.secondTexture, s->drawableTexture);
        }
        else
        {
            EXPECT_EQ(s->korvoColorBuffer->metal.texture, s->drawableTexture);
        }

        const int presents = s->layer->PresentCount();
        DisplayManager::Instance()->present();
        if (c.width > 0)
        {
            EXPECT_EQ(KorvoCurrentRenderTarget(), s->systemColorBuffer) << "the target was blitted onto the screen";
        }
        ASSERT_EQ(buffer->scheduledDrawables().size(), 1u);
        EXPECT_EQ(buffer->scheduledDrawables()[0], s->drawable);
        DisplayManager::Instance()->endFrameRendering();
        EXPECT_EQ(s->drawable, nullptr);
        EXPECT_EQ(s->drawableTexture, nullptr);
        buffer->commit();
        EXPECT_EQ(s->layer->PresentCount(), presents + 1);
        KorvoSetCurrentMTLCommandBuffer(nullptr);
        buffer->Release();
    }
}

TEST_F(SurfaceMTLTest, FramesWithoutADrawableOrItsTexturePresentNothing)
{
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(0));
    KorvoDisplaySurfaceMTL* s = main->surfaceMTL();
    MTLCommandBuffer* buffer = KorvoGetMetalCommandQueue()->commandBuffer();
    KorvoSetCurrentMTLCommandBuffer(buffer);

    s->layer->drawablesAvailable = 0;
    KorvoStartFrameRendering();
    EXPECT_EQ(s->drawable, nullptr);
    DisplayManager::Instance()->present();
    EXPECT_TRUE(buffer->scheduledDrawables().empty());

    s->layer->drawablesAvailable = 1;
    s->layer->drawablesWithoutTexture = true;
    const int disabled = KorvoDisableRenderBuffersCount();
    KorvoStartFrameRendering();
    EXPECT_EQ(KorvoDisableRenderBuffersCount(), disabled + 1) << "the cameras leave the display's buffers";
    DisplayManager::Instance()->endFrameRendering();
    KorvoSetCurrentMTLCommandBuffer(nullptr);
    buffer->Release();
}

TEST_F(SurfaceMTLTest, AnExternalDisplayReleasesItsCommandQueueWhenItGoes)
{
    AdoptMainView()->recreateSurface(Params(0));
    UIScreen external;
    external.bounds = UIRect{0, 0, 64, 32};
    external.scale = 1;
    DisplayManager::Instance()->screenDidConnect(&external);
    int width = 0, height = 0;
    KorvoDisplayManager_DisplayRenderingResolution(&external, &width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(MTLCommandQueue::LiveCount(), 2);
    DisplayManager::Instance()->screenDidDisconnect(&external);
    EXPECT_EQ(MTLCommandQueue::LiveCount(), 1);
    EXPECT_EQ(CAMetalLayer::LiveCount(), 1);
}
}

namespace
{
using frameresolved::RecordFrameResolved;
using frameresolved::s_ResolvedCalls;
using frameresolved::s_TargetAtResolve;

TEST_F(SurfaceMTLTest, FrameResolvedFollowsTheBlitOntoTheScreen)
{
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(Params(0, 50, 20));
    KorvoDisplaySurfaceMTL* s = main->surfaceMTL();
    KorvoSetFrameResolvedCallback(&RecordFrameResolved);
    s_ResolvedCalls = 0;
    KorvoStartFrameRendering();
    KorvoSetRenderTarget(nullptr, nullptr);
    DisplayManager::Instance()->present();
    EXPECT_EQ(s_ResolvedCalls, 1);
    EXPECT_EQ(s_TargetAtResolve, s->systemColorBuffer) << "the target was already scaled onto the drawable";
    DisplayManager::Instance()->endFrameRendering();
}

TEST_F(SurfaceMTLTest, CoreVideoHelpersAnswerForTheSelectedAPI)
{
    // No cache can be made here: the target falls back to an ordinary texture.
    DisplayConnection* main = AdoptMainView();
    main->recreateSurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 1});
    KorvoDisplaySurfaceMTL* s = main->surfaceMTL();
    EXPECT_EQ(s->cvTextureCache, nullptr);
    ASSERT_NE(s->targetColorRT, nullptr);
    EXPECT_EQ(s->targetColorRT->label, "targetColorRT");

    // Pixel buffers carry the compatibility key of the selected API only.
    const int apis[] = {apiMetal, apiOpenGLES3, apiOpenGLES2};
    for (int api : apis)
    {
        SCOPED_TRACE(testing::Message() << "api " << api);
        _renderingAPI = api;
        void* buffer = CreatePixelBufferForCVTextureCache(64, 32);
        CVPixelBufferDescription d{};
        ASSERT_TRUE(GetCVPixelBufferDescription(buffer, d));
        EXPECT_EQ(d.pixelFormat, 0x42475241u); // 'BGRA'
        EXPECT_EQ(d.width, 64u);
        EXPECT_EQ(d.height, 32u);
        EXPECT_EQ(d.metalCompatibility, api == apiMetal);
        EXPECT_EQ(d.openGLESCompatibility, api != apiMetal);
        EXPECT_TRUE(d.ioSurfaceProperties);
        ReleaseCVObject(buffer);
    }
    EXPECT_EQ(CreatePixelBufferForCVTextureCache(0, 32), nullptr);

    // A readable target hands its pixel buffer out even though no cache texture can be made.
    void* pixels = nullptr;
    EXPECT_EQ(CreateReadableRTFromCVTextureCache(nullptr, 8, 8, &pixels), nullptr);
    CVPixelBufferDescription description{};
    ASSERT_TRUE(GetCVPixelBufferDescription(pixels, description));
    ReleaseCVObject(pixels);
    EXPECT_FALSE(IsCVTextureFlipped(nullptr));

    _renderingAPI = apiMetal;
    EXPECT_EQ(GetTextureFromCVTextureCache(nullptr), 0u);
    EXPECT_DEATH(GetGLTextureFromCVTextureCache(nullptr), "KorvoSelectedRenderingAPI\\(\\) != apiMetal");
    _renderingAPI = apiOpenGLES3;
    EXPECT_EQ(GetTextureFromCVTextureCache(nullptr), 0u);
    EXPECT_DEATH(GetMetalTextureFromCVTextureCache(nullptr), "KorvoSelectedRenderingAPI\\(\\) == apiMetal");
    _renderingAPI = apiMetal;
}
}
