#include "Platform/EAGL/EAGL.h"
#include "tests/Shared/GLTestSupport.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

namespace
{
class EAGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KORVO_REQUIRE_GLES();
    }
    void TearDown() override
    {
        EAGLContext::SetCurrentContext(nullptr);
        EXPECT_EQ(EAGLContext::LiveCount(), 0);
        EXPECT_EQ(EAGLSharegroup::LiveCount(), 0);
        EXPECT_EQ(CAEAGLLayer::LiveCount(), 0);
    }
};

TEST_F(EAGLTest, ContextsKeepTheirRequestedAPIAndShareNamesWithinTheirGroup)
{
    EAGLContext* es2 = EAGLContext::Create(kEAGLRenderingAPIOpenGLES2);
    ASSERT_NE(es2, nullptr);
    EXPECT_EQ(es2->API(), kEAGLRenderingAPIOpenGLES2);
    EXPECT_EQ(EAGLContext::Create((EAGLRenderingAPI)4), nullptr);

    EAGLContext* shared = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3, es2->sharegroup());
    EAGLContext* alone = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_TRUE(shared && alone);
    EXPECT_EQ(shared->sharegroup(), es2->sharegroup());
    EXPECT_NE(alone->sharegroup(), es2->sharegroup());

    ASSERT_TRUE(EAGLContext::SetCurrentContext(es2));
    EXPECT_EQ(EAGLContext::CurrentContext(), es2);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_TRUE(EAGLContext::SetCurrentContext(shared));
    EXPECT_TRUE(glIsTexture(texture)) << "a texture is visible in its share group";
    EXPECT_TRUE(EAGLContext::SetCurrentContext(alone));
    EXPECT_FALSE(glIsTexture(texture)) << "and not outside it";

    // The current context is retained: releasing the caller's reference keeps it alive.
    alone->Release();
    EXPECT_EQ(EAGLContext::CurrentContext(), alone);
    EXPECT_EQ(EAGLContext::LiveCount(), 3);
    EXPECT_TRUE(EAGLContext::SetCurrentContext(nullptr));
    EXPECT_EQ(EAGLContext::LiveCount(), 2);
    es2->Release();
    shared->Release();
}

TEST_F(EAGLTest, LayerStorageIsGivenOnlyWhenItCanBackTheRenderbufferAndPresentsShowIt)
{
    EAGLContext* context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(context, nullptr);
    CAEAGLLayer* layer = CAEAGLLayer::Create();
    layer->boundsWidth = 20;
    layer->boundsHeight = 10;
    layer->contentsScale = 2;

    EXPECT_FALSE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer)) << "not current";
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    EXPECT_FALSE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer)) << "no renderbuffer bound";
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    EXPECT_FALSE(context->PresentRenderbuffer(GL_RENDERBUFFER)) << "no layer storage yet";

    struct Refusal
    {
        float width, height;
        const char* format;
    } refusals[] = {{0, 10, kEAGLColorFormatRGBA8}, {20, 0, kEAGLColorFormatRGBA8}, {1e6f, 10, kEAGLColorFormatRGBA8},
                    {20, 10, "EAGLColorFormatSRGBA8"}};
    for (const Refusal& r : refusals)
    {
        layer->boundsWidth = r.width;
        layer->boundsHeight = r.height;
        layer->colorFormat = r.format;
        EXPECT_FALSE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer)) << r.width << "x" << r.height;
        EXPECT_EQ(layer->StorageRenderbuffer(), 0u);
    }
    layer->boundsWidth = 20;
    layer->boundsHeight = 10;
    layer->colorFormat = kEAGLColorFormatRGBA8;
    ASSERT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer));
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), (GLenum)GL_FRAMEBUFFER_COMPLETE);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(layer->PresentCount(), 1);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(layer->ReadPixels(pixels, w, h));
    ASSERT_EQ(pixels.size(), 40u * 20u * 4u);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[3], 255);

    // Detaching gives the storage up; the layer no longer backs anything.
    EXPECT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr));
    EXPECT_EQ(layer->StorageRenderbuffer(), 0u);
    EXPECT_FALSE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    layer->Release();
    context->Release();
}
}
