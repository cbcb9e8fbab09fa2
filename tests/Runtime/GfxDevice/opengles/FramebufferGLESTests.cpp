#include "DeviceGLESTest.h"

#include "Runtime/GfxDevice/opengles/BlitGLES.h"

#include <cmath>
#include <cstring>

namespace
{
using glestest::DeviceGLESTest;
using glestest::MakeTestTexture;
using glestest::SetupOf;
using glestest::TestTexture;

GLint Attachment(ApiGLES& api, GLuint framebuffer, GLenum attachment, GLenum what)
{
    const GLuint previous = api.GetFramebufferBinding(gl::kDrawFramebuffer);
    api.BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    GLint value = -1;
    api.glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, what, &value);
    api.BindFramebuffer(gl::kDrawFramebuffer, previous);
    return value;
}

// [SECTION] Framebuffers
TEST_F(DeviceGLESTest, OnePairOfSurfacesGivesOneFramebuffer)
{
    TestTexture color = MakeTestTexture(*device, 16, 8);
    const size_t cached = Framebuffer().GetCachedFramebufferCount();
    const GLuint first = Framebuffer().Activate(SetupOf(&color.surface, nullptr));
    const GLuint second = Framebuffer().Activate(SetupOf(&color.surface, nullptr));
    EXPECT_EQ(first, second);
    EXPECT_EQ(Framebuffer().GetFramebufferNameFromColorAttachment(&color.surface), first);
    EXPECT_EQ(Framebuffer().GetCachedFramebufferCount(), cached + 1);
    EXPECT_EQ(Attachment(Api(), first, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), (GLint)color.name);
}

TEST_F(DeviceGLESTest, APlaceholderColourWithADepthTextureIsDepthOnly)
{
    RenderSurfaceGLES placeholder;
    placeholder.width = 16;
    placeholder.height = 8;
    placeholder.colorSurface = true;
    placeholder.flags = kSurfacePlaceholder;
    const GLuint depthName = Api().GenTexture();
    gles::SetTexture(device->GetState(), depthName, kTexDim2D, 0, kSamplerNone);
    Api().glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 16, 8, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    RenderSurfaceGLES depth;
    depth.width = 16;
    depth.height = 8;
    depth.textureID = device->CreateTextureID();
    device->RegisterNativeTexture(depth.textureID, depthName, kTexDim2D);
    const GfxRenderTargetSetup setup = SetupOf(&placeholder, &depth);
    EXPECT_EQ(GLESRenderTargetSetup(setup).colorCount, 0);
    const GLuint framebuffer = Framebuffer().Activate(setup);
    EXPECT_EQ(Attachment(Api(), framebuffer, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_NONE);
    EXPECT_EQ(Attachment(Api(), framebuffer, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              (GLint)depthName);
    EXPECT_TRUE(Api().CheckFramebuffer(framebuffer, true));
}

TEST_F(DeviceGLESTest, AColourSurfaceOfWidthZeroBindsTheBackBuffer)
{
    RenderSurfaceGLES empty;
    empty.colorSurface = true;
    empty.height = 8;
    const GLuint framebuffer = Framebuffer().Activate(SetupOf(&empty, device->GetBackBufferDepthSurface().object));
    EXPECT_EQ(framebuffer, session->BackBufferFBO());
    EXPECT_EQ(Framebuffer().GetPendingSetup().color[0].object, device->GetBackBufferColorSurface().object);
    EXPECT_EQ(Framebuffer().GetPendingViewport(), RectInt(0, 0, session->Width(), session->Height()));
}

TEST_F(DeviceGLESTest, DontCareLoadActionsClearBeforeTheFirstDrawUnlessAFullClearComesFirst)
{
    GetGraphicsCaps().gles.clearDontCareAttachments = true; // the PowerVR and Mali path
    TestTexture color = MakeTestTexture(*device, 16, 8);
    GfxRenderTargetSetup setup = SetupOf(&color.surface, nullptr);
    setup.flags = 0x10;
    const GLuint framebuffer = Framebuffer().GetFramebufferName(setup);
    auto fillRed = [&] {
        device->SetRenderTargets(setup);
        device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1, 0);
        EXPECT_EQ(Pixel(framebuffer, 3, 3), (std::vector<int>{255, 0, 0, 255}));
    };

    fillRed();
    color.surface.loadAction = 2;
    device->SetRenderTargets(setup);
    device->BeforeDrawCall();
    EXPECT_EQ(Pixel(framebuffer, 3, 3), (std::vector<int>{0, 0, 0, 255})) << "cleared before the first draw";
    EXPECT_EQ(color.surface.loadAction, 0);

    fillRed();
    color.surface.loadAction = 2;
    device->SetRenderTargets(setup);
    GLCallRecorder gl(Api());
    device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1, 0);
    EXPECT_EQ(gl.Count("glClear"), 1) << "the full-viewport clear replaces the automatic one";
    EXPECT_EQ(Pixel(framebuffer, 3, 3), (std::vector<int>{0, 255, 0, 255}));
}

TEST_F(DeviceGLESTest, DestroyingTheActiveRenderTextureSwitchesToTheBackBuffer)
{
    TestTexture active = MakeTestTexture(*device, 16, 8);
    device->SetRenderTargets(SetupOf(&active.surface, nullptr));
    device->BeforeDrawCall();
    {
        ConsoleCapture log;
        device->DestroyRenderSurfacePlatform(&active.surface);
        EXPECT_TRUE(log.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."))
            << log.Text();
    }
    EXPECT_EQ(Framebuffer().GetPendingSetup().color[0].object, device->GetBackBufferColorSurface().object);
    EXPECT_EQ(Framebuffer().GetCurrentFBO(), session->BackBufferFBO());
    EXPECT_EQ(gles::FindTexture(active.id), nullptr) << "its texture went with it";
}

TEST_F(DeviceGLESTest, AnUnusedRenderTextureLosesItsFramebuffersInEachContextWhenThatOneIsCurrent)
{
    TestTexture unused = MakeTestTexture(*device, 16, 8);
    const GfxRenderTargetSetup setup = SetupOf(&unused.surface, nullptr);
    void* other = (void*)(intptr_t)0x200;
    device->SetActiveContext(other);
    GfxFramebufferGLES& second = Framebuffer();
    second.GetFramebufferName(setup);
    const size_t secondCached = second.GetCachedFramebufferCount();
    device->SetActiveContext(GfxContextGLES::MainContextHandle());
    GfxFramebufferGLES& main = Framebuffer();
    ASSERT_NE(&main, &second);
    const GLuint framebuffer = main.GetFramebufferName(setup);
    const size_t mainCached = main.GetCachedFramebufferCount();
    const RenderSurfaceBase* pending = main.GetPendingSetup().color[0].object;

    {
        ConsoleCapture log;
        device->DestroyRenderSurfacePlatform(&unused.surface);
        EXPECT_FALSE(log.Contains("Destroying active render texture"));
    }
    EXPECT_EQ(main.GetCachedFramebufferCount(), mainCached - 1);
    EXPECT_FALSE(::glIsFramebuffer(framebuffer));
    EXPECT_EQ(main.GetPendingSetup().color[0].object, pending);
    EXPECT_EQ(second.GetCachedFramebufferCount(), secondCached) << "the other context waits until it is current";
    EXPECT_EQ(second.GetDeferredTextureInvalidateList(), std::vector<TextureID>{unused.id});
    device->SetActiveContext(other);
    EXPECT_EQ(second.GetCachedFramebufferCount(), secondCached - 1);
    EXPECT_TRUE(second.GetDeferredTextureInvalidateList().empty());
    device->SetActiveContext(GfxContextGLES::MainContextHandle());
}

// [SECTION] Blit
TEST_F(DeviceGLESTest, TheBlitShadersCompileAndLinkInBothDialects)
{
    for (int level : {(int)kGfxLevelES2, (int)kGfxLevelES3})
        for (int conversion : {0, 1})
            for (int alpha : {0, 1})
            {
                SCOPED_TRACE(testing::Message() << level << " " << conversion << " " << alpha);
                const std::string vs = gles::BlitVertexShaderSource(level);
                const std::string fs = gles::BlitFragmentShaderSource(
                    level, (gles::BlitFramebufferAlphaMode)alpha, (gles::BlitFramebufferColorSpaceConversion)conversion);
                EXPECT_EQ(vs.rfind(level == kGfxLevelES2 ? "\n#define ATTRIBUTE_IN attribute\n" : "#version 300 es\n", 0),
                          0u);
                GLuint v = Api().CreateShader(gl::kVertexShaderStage, vs.c_str());
                GLuint f = Api().CreateShader(gl::kFragmentShaderStage, fs.c_str());
                ASSERT_TRUE(Api().CheckShader(v));
                ASSERT_TRUE(Api().CheckShader(f));
                GLuint program = Api().CreateGraphicsProgram(v, 0, 0, 0, f);
                Api().LinkProgram(program);
                EXPECT_TRUE(Api().CheckProgram(program));
                Api().DeleteShader(v);
                Api().DeleteShader(f);
                if (program != gl::kInvalidName)
                    Api().DeleteProgram(program);
            }
    EXPECT_NE(gles::BlitFragmentShaderSource(2, gles::kBlitFramebufferAlphaKeep, gles::kBlitFramebufferLinearToSRGB)
                  .find("FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);"),
              std::string::npos);
}

struct BlitTarget
{
    TestTexture texture;
    GLuint framebuffer = 0;
};

// The target is the caller's: the device keeps pointing at its surface record.
void ActivateTarget(BlitTarget& t, GfxDeviceGLES& device, int width, int height, const ColorRGBAf& clear)
{
    t.texture = MakeTestTexture(device, width, height);
    const GfxRenderTargetSetup setup = SetupOf(&t.texture.surface, nullptr);
    device.SetRenderTargets(setup);
    device.Clear(1, clear, 1, 0);
    t.framebuffer = device.GetFramebuffer().GetFramebufferName(setup);
}

TEST_F(DeviceGLESTest, AlphaModeZeroIsOpaqueAndConversionOneEncodesSRGB)
{
    const uint8_t texel[4] = {128, 0, 255, 64};
    TestTexture source = MakeTestTexture(*device, 1, 1, texel);
    struct Case
    {
        gles::BlitFramebufferAlphaMode alpha;
        gles::BlitFramebufferColorSpaceConversion conversion;
        std::vector<int> expected;
    } cases[] = {
        {gles::kBlitFramebufferAlphaOpaque, gles::kBlitFramebufferNoConversion, {128, 0, 255, 255}},
        {gles::kBlitFramebufferAlphaKeep, gles::kBlitFramebufferNoConversion, {128, 0, 255, 64}},
        {gles::kBlitFramebufferAlphaOpaque, gles::kBlitFramebufferLinearToSRGB, {188, 0, 255, 255}},
    };
    BlitTarget targets[3]; // alive while the device may point at them
    for (size_t i = 0; i < 3; ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.alpha << " " << c.conversion);
        BlitTarget& target = targets[i];
        ActivateTarget(target, *device, 8, 8, ColorRGBAf(0, 0, 0, 0));
        gles::BlitFramebufferDrawQuad quad;
        ASSERT_TRUE(gles::InitializeBlitFramebuffer(quad, c.alpha, c.conversion));
        gles::BlitFramebuffer(quad, *device, source.id);
        EXPECT_EQ(Pixel(target.framebuffer, 4, 4), c.expected);
        gles::UninitializeBlitFramebuffer(quad);
        EXPECT_EQ(quad.program, 0u);
    }
    // 0.5 linear becomes about 0.735.
    const double encoded = 1.055 * std::pow(0.5, 0.41666) - 0.055;
    EXPECT_NEAR(encoded, 0.735, 0.001);
}

TEST_F(DeviceGLESTest, ABlitIntoARectangleDrawsExactlyThereAndKeepsViewportAndScissor)
{
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    TestTexture source = MakeTestTexture(*device, 4, 4, white.data());
    BlitTarget target;
    ActivateTarget(target, *device, 128, 96, ColorRGBAf(0, 0, 0, 1));
    const RectInt viewport(0, 0, 128, 96), scissor(0, 0, 120, 90);
    device->SetViewport(viewport);
    device->SetScissorRect(scissor);
    gles::BlitFramebufferDrawQuad& quad = Framebuffer().BlitQuad();
    gles::BlitFramebuffer(quad, *device, 4, 4, source.id, 0, 0, 4, 4, 10, 20, 100, 50);
    EXPECT_EQ(device->GetViewport(), viewport);
    EXPECT_TRUE(device->IsScissorEnabled());
    EXPECT_EQ(device->GetScissorRect(), scissor);
    const std::vector<int> in = {255, 255, 255, 255}, out = {0, 0, 0, 255};
    for (auto [x, y, inside] : {std::tuple{10, 20, true}, {109, 69, true}, {9, 20, false}, {10, 19, false},
                                {110, 69, false}, {109, 70, false}})
        EXPECT_EQ(Pixel(target.framebuffer, x, y), inside ? in : out) << x << ", " << y;
}

TEST_F(DeviceGLESTest, RebuildingABuiltBlitRecordChangesNothing)
{
    gles::BlitFramebufferDrawQuad quad;
    ASSERT_TRUE(gles::InitializeBlitFramebuffer(quad, gles::kBlitFramebufferAlphaOpaque,
                                                gles::kBlitFramebufferNoConversion));
    const gles::BlitFramebufferDrawQuad before = quad;
    GLCallRecorder gl(Api());
    EXPECT_TRUE(gles::InitializeBlitFramebuffer(quad, gles::kBlitFramebufferAlphaKeep,
                                                gles::kBlitFramebufferLinearToSRGB));
    EXPECT_TRUE(gl.Calls().empty());
    EXPECT_EQ(std::memcmp(&before, &quad, sizeof(quad)), 0);
    EXPECT_NE(quad.blendState, nullptr);
    EXPECT_NE(quad.rasterState, nullptr);
    gles::UninitializeBlitFramebuffer(quad);
}

// [SECTION] Golden images
TEST_F(DeviceGLESTest, GoldenATestTextureBlittedScaledIntoASubRectangle)
{
    // An 8x8 pattern: four coloured quadrants with a white diagonal.
    std::vector<uint8_t> pattern(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            uint8_t* p = &pattern[(size_t)(y * 8 + x) * 4];
            const bool right = x >= 4, top = y >= 4;
            p[0] = right ? 230 : 20;
            p[1] = top ? 200 : 40;
            p[2] = right == top ? 240 : 30;
            p[3] = 255;
            if (x == y)
                p[0] = p[1] = p[2] = 255;
        }
    TestTexture source = MakeTestTexture(*device, 8, 8, pattern.data());
    BlitTarget target;
    ActivateTarget(target, *device, 96, 64, ColorRGBAf(0.1f, 0.1f, 0.3f, 1));
    gles::BlitFramebuffer(Framebuffer().BlitQuad(), *device, 8, 8, source.id, 0, 0, 8, 8, 16, 8, 64, 48);
    EXPECT_TRUE(korvotest::MatchesGolden(korvotest::ReadFramebuffer(Api(), target.framebuffer, 0, 0, 96, 64),
                                         glestest::kGoldenDir, "blit_scaled_subrect"));
}

TEST_F(DeviceGLESTest, GoldenARenderTargetClearedBlittedToTheBackBufferAndPresented)
{
    device->BeginFrame();
    BlitTarget target;
    ActivateTarget(target, *device, 64, 32, ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface().object,
                                     device->GetBackBufferDepthSurface().object));
    device->Clear(1 | 2, ColorRGBAf(0, 0, 0, 1), 1, 0);
    gles::BlitFramebuffer(Framebuffer().BlitQuad(), *device, 64, 32, target.texture.id, 0, 0, 64, 32, 20, 10, 128,
                          64);
    device->EndFrame();
    device->PresentFrame();
    RGBA8Image shown;
    ASSERT_TRUE(session->Surface()->layer->ReadPixels(shown.pixels, shown.width, shown.height));
    shown.FlipRows();
    EXPECT_TRUE(korvotest::MatchesGolden(shown, glestest::kGoldenDir, "present_after_blit"));
}
}
