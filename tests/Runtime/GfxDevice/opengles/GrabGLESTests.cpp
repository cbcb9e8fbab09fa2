#include "PixelGLESTest.h"

using namespace glestest;

namespace
{
constexpr RenderTextureFormat kRTARGB32 = 0, kRTARGBHalf = 2, kRTR8 = 16;
}

class GrabGLESTest : public PixelGLESTest
{
protected:
    void SetUp() override
    {
        PixelGLESTest::SetUp();
        if (device && (!GetGraphicsCaps().hasMultiSample || GetGraphicsCaps().gles.maxSamples < 4))
            GTEST_SKIP() << "no 4x multisampling";
    }
    RenderSurfaceGLES* Multisampled(int width, int height, RenderTextureFormat format = kRTARGB32)
    {
        RenderSurfaceGLES* s = Color(width, height, format, 4, 0, /*texture*/ false);
        EXPECT_EQ(s->samples, 4);
        EXPECT_NE(s->colorBuffer, 0u);
        return s;
    }
};

TEST_F(GrabGLESTest, GoldenAMultisampledTargetResolvesSampleCoverageIntoATexture)
{
    std::vector<uint8_t> white(4 * 4 * 4, 255), halfAlpha(4 * 4 * 4, 255);
    for (size_t i = 3; i < halfAlpha.size(); i += 4)
        halfAlpha[i] = 128;
    TestTexture source = MakeTestTexture(*device, 4, 4, white.data());
    TestTexture coverage = MakeTestTexture(*device, 4, 4, halfAlpha.data());
    RenderSurfaceGLES* msaa = Multisampled(32, 16);
    Activate(msaa, nullptr, ColorRGBAf(0, 0, 0.5f, 1));
    DrawTexture(source.id, 4, 4); // the blit quad must draw over the whole target first
    Activate(msaa, nullptr, ColorRGBAf(0, 0, 0.5f, 1));
    gles::BlitFramebuffer(m_Quad, *device, 4, 4, source.id, 0, 0, 4, 4, 0, 0, 16, 16);
    // Half the samples of the right half: the resolve averages them.
    Api().glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    gles::BlitFramebuffer(m_Quad, *device, 4, 4, coverage.id, 0, 0, 4, 4, 16, 0, 16, 16);
    Api().glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    RenderSurfaceGLES* resolved = Color(32, 16);
    device->ResolveColorSurface(RenderSurfaceHandle(msaa), RenderSurfaceHandle(resolved));
    const std::vector<int> right = PixelOf(resolved, 24, 8);
    EXPECT_EQ(PixelOf(resolved, 4, 8), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_GT(right[0], 40);
    EXPECT_LT(right[0], 215);
    EXPECT_TRUE(korvotest::MatchesGolden(korvotest::ReadFramebuffer(Api(), FramebufferOf(resolved), 0, 0, 32, 16),
                                         kGoldenDir, "resolve_msaa_coverage", 8));
}

TEST_F(GrabGLESTest, AWholeMultisampledGrabResolvesStraightIntoTheTexture)
{
    RenderSurfaceGLES* msaa = Multisampled(16, 8);
    RenderSurfaceGLES* dst = Color(16, 8);
    Activate(msaa, nullptr, ColorRGBAf(1, 0, 0, 1));
    device->BeforeDrawCall();
    GLCallRecorder gl(Api());
    Grab(msaa, dst, 0, 0, 16, 8);
    EXPECT_EQ(CountCalls(gl, "glBlitFramebuffer"), 1) << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(CountCalls(gl, "glGenTextures"), 0);
    EXPECT_EQ(CountCalls(gl, "glCopyTexSubImage2D"), 0);
    EXPECT_EQ(PixelOf(dst, 15, 7), (std::vector<int>{255, 0, 0, 255}));
}

TEST_F(GrabGLESTest, ASubRectangleGrabResolvesIntoATemporaryThatIsDeletedAfterwards)
{
    RenderSurfaceGLES* msaa = Multisampled(16, 8);
    RenderSurfaceGLES* dst = Color(8, 4);
    Activate(msaa, nullptr, ColorRGBAf(0, 1, 0, 1));
    device->BeforeDrawCall();
    const size_t texturesBefore = TextureIdMap::Get().Size();
    GLCallRecorder gl(Api());
    Grab(msaa, dst, 4, 2, 8, 4);
    std::vector<long long> made, deleted;
    for (const GLCall& c : gl.Calls())
        if (std::strcmp(c.name, "glGenTextures") == 0)
            made.push_back(c.args[1]);
        else if (std::strcmp(c.name, "glDeleteTextures") == 0)
            deleted.push_back(c.args[1]);
    EXPECT_EQ(made.size(), 1u) << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(deleted.size(), 1u);
    EXPECT_EQ(TextureIdMap::Get().Size(), texturesBefore);
    EXPECT_EQ(PixelOf(dst, 7, 3), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
}

TEST_F(PixelGLESTest, ARedOnlySourceIsNotCopiedIntoAWiderTextureButBlitted)
{
    RenderSurfaceGLES* red = Color(8, 8, kRTR8, 1, 0, /*texture*/ false);
    RenderSurfaceGLES* dst = Color(8, 8);
    Activate(red, nullptr, ColorRGBAf(0.6f, 0.3f, 0.3f, 1));
    device->BeforeDrawCall();
    GLCallRecorder gl(Api());
    Grab(red, dst, 0, 0, 8, 8);
    EXPECT_EQ(CountCalls(gl, "glCopyTexSubImage2D"), 0);
    if (GetGraphicsCaps().gles.hasBlitFramebuffer)
    {
        EXPECT_EQ(CountCalls(gl, "glBlitFramebuffer"), 1) << ::testing::PrintToString(gl.Texts());
    }
    EXPECT_EQ(Pixel(FramebufferOf(dst), 2, 2), (std::vector<int>{153, 0, 0, 255}));
}

TEST(GLESPixelES2, AnAlphaOnlyTextureIsNeverCopiedFromARedSource)
{
    KORVO_REQUIRE_GLES();
    // On ES 2.0 alpha textures are true alpha ones (no swizzle).
    GLESDeviceSession session(apiOpenGLES2, kGfxRendererGLES2);
    ASSERT_TRUE(session.Valid());
    GfxDeviceGLES& device = *session.device;
    ApiGLES& api = device.GetApi();
    if (api.translate->GetFormatDesc(13).externalFormat != GL_ALPHA)
        GTEST_SKIP() << "alpha textures are red ones with a swizzle here";
    RenderSurfaceGLES red;
    red.width = red.height = 8;
    red.samples = red.depth = 1;
    red.dim = kTexDim2D;
    red.colorSurface = true;
    red.format = gl::kTexFormatR8;
    red.colorBuffer = api.CreateRenderbuffer(1, gl::kTexFormatR8, 8, 8);
    RenderSurfaceGLES alpha = red;
    alpha.colorBuffer = 0;
    alpha.textureID = device.CreateTextureID();
    gles::CreateColorRenderSurface(&api, &alpha, 13);
    device.SetRenderTargets(SetupOf(&red, nullptr));
    device.BeforeDrawCall();
    ConsoleCapture console;
    GLCallRecorder gl(api);
    device.GrabIntoRenderTexture(RenderSurfaceHandle(&red), RenderSurfaceHandle(&alpha), 0, 0, 8, 8);
    EXPECT_EQ(CountCalls(gl, "glCopyTexSubImage2D"), 0) << ::testing::PrintToString(gl.Texts());
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
    {
        EXPECT_NE(console.Text().find("Unsupported render texture format :13"), std::string::npos) << console.Text();
    }
    device.SetRenderTargets(SetupOf(device.GetBackBufferColorSurface().object, device.GetBackBufferDepthSurface().object));
    device.DestroyRenderSurfacePlatform(&red);
    device.DestroyRenderSurfacePlatform(&alpha);
}

TEST_F(PixelGLESTest, AGrabRectangleIsClippedToTheSourceOrRefused)
{
    RenderSurfaceGLES* src = Color(8, 8, kRTARGB32, 1, 0, false);
    RenderSurfaceGLES* dst = Color(8, 8);
    Activate(src, nullptr, ColorRGBAf(1, 0, 1, 1));
    device->BeforeDrawCall();
    {
        ConsoleCapture console;
        GLCallRecorder gl(Api());
        Grab(src, dst, 8, 0, 4, 4);
        Grab(src, dst, -10, 0, 4, 4);
        EXPECT_TRUE(gl.Calls().empty()) << ::testing::PrintToString(gl.Texts());
        EXPECT_EQ(console.Lines().size(), 2u) << console.Text();
    }
    GLCallRecorder gl(Api());
    Grab(src, dst, 6, 6, 100, 100);
    bool found = false;
    for (const GLCall& c : gl.Calls())
        if (std::strcmp(c.name, "glCopyTexSubImage2D") == 0)
        {
            found = true;
            EXPECT_EQ(std::vector<long long>(c.args.begin() + 4, c.args.end()), (std::vector<long long>{6, 6, 2, 2}));
        }
    EXPECT_TRUE(found) << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
}

TEST_F(PixelGLESTest, GrabbingIntoTheBackBufferDoesNothing)
{
    RenderSurfaceGLES* src = Color(8, 8);
    Activate(src);
    device->BeforeDrawCall();
    GLCallRecorder gl(Api());
    Grab(src, device->GetBackBufferColorSurface().object, 0, 0, 8, 8);
    Grab(src, nullptr, 0, 0, 8, 8);
    EXPECT_TRUE(gl.Calls().empty()) << ::testing::PrintToString(gl.Texts());
}

TEST_F(PixelGLESTest, ATextureSourceIsGrabbedWithTheQuadBlit)
{
    RenderSurfaceGLES* src = Color(16, 16);
    RenderSurfaceGLES* dst = Color(4, 4);
    Activate(src, nullptr, ColorRGBAf(0, 0, 1, 1));
    device->BeforeDrawCall();
    GLCallRecorder gl(Api());
    Grab(src, dst, 2, 2, 4, 4);
    EXPECT_GE(CountCalls(gl, "glDrawArrays") + CountCalls(gl, "glDrawElements"), 1) << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(CountCalls(gl, "glCopyTexSubImage2D"), 0);
    EXPECT_EQ(Pixel(FramebufferOf(dst), 3, 3), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(PixelGLESTest, ARenderbufferOfTheSameFormatIsCopied)
{
    RenderSurfaceGLES* src = Color(16, 16, kRTARGB32, 1, 0, false);
    RenderSurfaceGLES* dst = Color(8, 8);
    Activate(src, nullptr, ColorRGBAf(1, 1, 0, 1));
    device->BeforeDrawCall();
    GLCallRecorder gl(Api());
    Grab(src, dst, 4, 4, 8, 8);
    EXPECT_EQ(CountCalls(gl, "glCopyTexSubImage2D"), 1) << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(Pixel(FramebufferOf(dst), 7, 7), (std::vector<int>{255, 255, 0, 255}));
}

TEST_F(PixelGLESTest, AFloatRenderbufferIsBlittedIntoAnRGBA8Texture)
{
    if (!GetGraphicsCaps().supportsRenderTextureFormat[kRTARGBHalf] || !GetGraphicsCaps().gles.hasBlitFramebuffer)
        GTEST_SKIP() << "no half-float targets or framebuffer blits";
    RenderSurfaceGLES* src = Color(8, 8, kRTARGBHalf, 1, 0, false);
    RenderSurfaceGLES* dst = Color(8, 8);
    Activate(src, nullptr, ColorRGBAf(0.5f, 0.25f, 1, 1));
    device->BeforeDrawCall();
    GLCallRecorder gl(Api());
    Grab(src, dst, 0, 0, 8, 8);
    EXPECT_EQ(CountCalls(gl, "glBlitFramebuffer"), 1) << ::testing::PrintToString(gl.Texts());
    const std::vector<int> p = Pixel(FramebufferOf(dst), 1, 1);
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_NEAR(p[1], 64, 1);
    EXPECT_EQ(p[2], 255);
}

TEST_F(PixelGLESTest, WithoutFramebufferBlitsTheGrabReadsAndReuploads)
{
    CapsRestore restore;
    GetGraphicsCaps().gles.hasBlitFramebuffer = false;
    RenderSurfaceGLES* red = Color(8, 8, kRTR8, 1, 0, false);
    RenderSurfaceGLES* dst = Color(4, 4);
    Activate(red, nullptr, ColorRGBAf(0.6f, 0, 0, 1));
    device->BeforeDrawCall();
    GLCallRecorder gl(Api());
    Grab(red, dst, 2, 2, 4, 4);
    EXPECT_EQ(CountCalls(gl, "glReadPixels"), 1) << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(CountCalls(gl, "glTexImage2D") + CountCalls(gl, "glTexSubImage2D"), 1);
    EXPECT_EQ(Pixel(FramebufferOf(dst), 3, 3), (std::vector<int>{153, 0, 0, 255}));
}

TEST_F(PixelGLESTest, AnAutoMipmappedTargetHasItsSmallLevelsMadeAfterRendering)
{
    RenderSurfaceGLES* s = Color(16, 16, kRTARGB32, 1, 0x2 | 0x80);
    Activate(s, nullptr, ColorRGBAf(0, 1, 0, 1));
    device->BeforeDrawCall();
    device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface().object,
                                     device->GetBackBufferDepthSurface().object));
    device->BeforeDrawCall(); // queues the surface's mip chain; the next Prepare makes it
    device->BeforeDrawCall();
    gles::ProcessPendingMipGens(Api());
    EXPECT_EQ(gles::PendingMipGenCount(), 0u);
    ApiGLES& api = Api();
    GLuint fbo = 0;
    api.glGenFramebuffers(1, &fbo);
    const GLuint previous = api.GetFramebufferBinding(gl::kReadFramebuffer);
    api.glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    api.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               gles::GetTextureName(s->textureID), 2);
    uint8_t level2[4 * 4 * 4] = {};
    api.glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, level2);
    api.glBindFramebuffer(GL_READ_FRAMEBUFFER, previous);
    api.glDeleteFramebuffers(1, &fbo);
    EXPECT_EQ(std::vector<int>(level2 + 60, level2 + 64), (std::vector<int>{0, 255, 0, 255}));
}

TEST_F(PixelGLESTest, DepthIsBlittedIntoADepthTextureOnlyWithFramebufferBlits)
{
    RenderSurfaceGLES* color = Color(16, 16);
    RenderSurfaceGLES* depth = Depth(16, 16, kDepthFormat24);
    RenderSurfaceGLES* depthTexture = Depth(16, 16, kDepthFormat24, 1, 0, /*texture*/ true);
    ASSERT_NE(gles::GetTextureName(depthTexture->textureID), 0u);
    device->SetRenderTargets(SetupOf(color, depth));
    device->Clear(1 | 2, ColorRGBAf(0, 0, 0, 1), 0.25f, 0);
    {
        GLCallRecorder gl(Api());
        device->ResolveDepthIntoTexture(RenderSurfaceHandle(color), RenderSurfaceHandle(depthTexture));
        int depthBlits = 0;
        for (const GLCall& c : gl.Calls())
            depthBlits += std::strcmp(c.name, "glBlitFramebuffer") == 0 && c.args[8] == GL_DEPTH_BUFFER_BIT;
        EXPECT_EQ(depthBlits, GetGraphicsCaps().gles.hasBlitFramebuffer ? 1 : 0) << ::testing::PrintToString(gl.Texts());
        EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
    }
    CapsRestore restore;
    GetGraphicsCaps().gles.hasBlitFramebuffer = false;
    EXPECT_FALSE(device->GetFramebuffer().ReadbackDepthIntoRenderTexture(depthTexture));
}
