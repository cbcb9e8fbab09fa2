#include "PixelGLESTest.h"

using namespace glestest;

namespace
{
int CountWithArg(const GLCallRecorder& gl, const char* name, size_t index, long long value)
{
    int n = 0;
    for (const GLCall& c : gl.Calls())
        if (std::strcmp(c.name, name) == 0 && c.args.size() > index && c.args[index] == value)
            ++n;
    return n;
}
}

TEST_F(PixelGLESTest, AColourSurfaceWithATextureRendersIntoIt)
{
    RenderSurfaceGLES* s = Color(32, 16);
    ASSERT_EQ(s->flags & kSurfacePlaceholder, 0u);
    EXPECT_NE(gles::GetTextureName(s->textureID), 0u);
    EXPECT_EQ(s->colorBuffer, 0u);
    EXPECT_EQ(s->format, gl::kTexFormatRGBA8);
    Activate(s, nullptr, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(Read(31, 15, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
}

TEST_F(PixelGLESTest, AColourSurfaceWithoutATextureGetsARenderbuffer)
{
    RenderSurfaceGLES* s = Color(16, 8, 0, 1, 0, /*texture*/ false);
    EXPECT_NE(s->colorBuffer, 0u);
    EXPECT_EQ(gles::GetTextureName(s->textureID), 0u);
    Activate(s, nullptr, ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(Read(3, 3, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(PixelGLESTest, AMipmappedSurfaceOf256By128GetsNineLevels)
{
    GLCallRecorder gl(Api());
    RenderSurfaceGLES* s = Color(256, 128, 0, 1, 0x2);
    const GLuint name = gles::GetTextureName(s->textureID);
    ASSERT_NE(name, 0u);
    if (GetGraphicsCaps().gles.hasTextureStorage)
    {
        EXPECT_EQ(CountWithArg(gl, "glTexStorage2D", 1, 9), 1) << ::testing::PrintToString(gl.Texts());
    }
    Api().BindTexture(0, name, kTexDim2D);
    GLint maxLevel = 0;
    Api().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 8);
}

TEST_F(PixelGLESTest, DepthStencilUsesAPackedBufferOrASeparateStencilOne)
{
    RenderSurfaceGLES* packed = Depth(16, 16, kDepthFormat24);
    EXPECT_NE(packed->colorBuffer, 0u);
    if (GetGraphicsCaps().gles.hasPackedDepthStencil)
    {
        EXPECT_EQ(packed->stencilBuffer, 0u);
    }

    CapsRestore restore;
    GetGraphicsCaps().gles.hasPackedDepthStencil = false;
    GetGraphicsCaps().hasRenderTargetStencil = true;
    RenderSurfaceGLES* separate = Depth(16, 16, kDepthFormat24);
    EXPECT_NE(separate->colorBuffer, 0u);
    EXPECT_NE(separate->stencilBuffer, 0u);
    EXPECT_NE(separate->stencilBuffer, separate->colorBuffer);
    RenderSurfaceGLES* depthOnly = Depth(16, 16, kDepthFormat16);
    EXPECT_EQ(depthOnly->stencilBuffer, 0u);
}

TEST_F(PixelGLESTest, AShadowMapGetsCompareModeUnlessMultisampledWithoutSupport)
{
    CapsRestore restore;
    GetGraphicsCaps().gles.maxSamples = 4;
    GetGraphicsCaps().gles.hasTextureMultisample = false;
    {
        GLCallRecorder gl(Api());
        RenderSurfaceGLES* s = Depth(16, 16, kDepthFormat16, 4, 0x8, /*texture*/ true);
        EXPECT_EQ(s->samples, 4);
        EXPECT_EQ(CountWithArg(gl, "glTexParameteri", 1, GL_TEXTURE_COMPARE_MODE), 0);
    }
    GLCallRecorder gl(Api());
    RenderSurfaceGLES* single = Depth(16, 16, kDepthFormat16, 1, 0x8, true);
    EXPECT_EQ(CountWithArg(gl, "glTexParameteri", 1, GL_TEXTURE_COMPARE_MODE), 1);
    Api().BindTexture(0, gles::GetTextureName(single->textureID), kTexDim2D);
    GLint mode = 0;
    Api().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &mode);
    EXPECT_EQ(mode, GL_COMPARE_REF_TO_TEXTURE);
}

TEST_F(PixelGLESTest, PlaceholdersAndExternalSurfacesWrapWithoutMakingGLObjects)
{
    RenderSurfaceDesc desc;
    desc.width = 64;
    desc.height = 32;
    desc.backBuffer = true;
    GLCallRecorder gl(Api());
    RenderSurfaceBase* dummy = gles::CreateDummySurface(false, desc);
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(gles::IsDummySurface(dummy));
    EXPECT_EQ(dummy->flags, 0x40u);
    EXPECT_EQ(dummy->width, 64);
    EXPECT_EQ(dummy->samples, 1);
    EXPECT_TRUE(dummy->backBuffer);
    EXPECT_FALSE(dummy->colorSurface);
    device->DeallocRenderSurface(dummy);

    const GLuint external = 4242; // never made: wrapping must not touch it
    const TextureID id = gles::TextureIDFromSurface(nullptr, external);
    ASSERT_NE(id, 0);
    EXPECT_EQ(gles::GetTextureName(id), external);
    RenderSurfaceGLES* wrapped = gles::CreateUpdateRenderSurface(&Api(), nullptr, kRenderSurfaceColor, kTexDim2D, id, 0,
                                                                 gl::kTexFormatRGBA8, 0, desc);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->textureID, id);
    EXPECT_EQ(wrapped->width, 64);
    EXPECT_TRUE(wrapped->colorSurface);
    RenderSurfaceGLES* buffer = gles::CreateUpdateRenderSurfaceFromGL(&Api(), nullptr, kRenderSurfaceDepth, kTexDim2D,
                                                                      0, 77, GL_DEPTH24_STENCIL8, 0, desc);
    EXPECT_EQ(buffer->colorBuffer, 77u);
    EXPECT_EQ(buffer->format, gl::kTexFormatDepth24Stencil8);
    EXPECT_TRUE(gl.Calls().empty()) << ::testing::PrintToString(gl.Texts());
    gles::EraseTexture(id);
    device->DeallocRenderSurface(wrapped);
    device->DeallocRenderSurface(buffer);
}

TEST_F(PixelGLESTest, AFormatGLCannotRenderIsAnErrorAndAPlaceholder)
{
    ConsoleCapture console;
    RenderSurfaceGLES* s = Color(8, 8, /* depth */ 1);
    EXPECT_NE(s->flags & kSurfacePlaceholder, 0u);
    EXPECT_NE(console.Text().find("Unsupported render texture format :1"), std::string::npos) << console.Text();
}
