#pragma once
// The fixture of the OpenGL ES device tests and the render targets they wrap around GL textures
// made through ApiGLES (render surfaces with storage of their own come with the surfaces unit).

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/GoldenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace glestest
{
constexpr const char kGoldenDir[] = "tests/Runtime/GfxDevice/opengles/golden";

// A 2D RGBA8 texture with nearest sampling, registered under a texture id, and its surface record.
struct TestTexture
{
    TextureID id = 0;
    GLuint name = 0;
    RenderSurfaceGLES surface;
};

inline TestTexture MakeTestTexture(GfxDeviceGLES& device, int width, int height, const uint8_t* pixels = nullptr)
{
    TestTexture t;
    ApiGLES& api = device.GetApi();
    t.name = api.GenTexture();
    gles::SetTexture(device.GetState(), t.name, kTexDim2D, 0, kSamplerNone);
    api.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.id = device.CreateTextureID();
    device.RegisterNativeTexture(t.id, (intptr_t)t.name, kTexDim2D);
    t.surface.textureID = t.id;
    t.surface.width = width;
    t.surface.height = height;
    t.surface.samples = 1;
    t.surface.depth = 1;
    t.surface.dim = kTexDim2D;
    t.surface.colorSurface = true;
    t.surface.format = gl::kTexFormatRGBA8;
    return t;
}

// A depth surface that has no storage.
inline RenderSurfaceGLES PlaceholderDepth(int width, int height)
{
    RenderSurfaceGLES s;
    s.width = width;
    s.height = height;
    s.samples = 1;
    s.flags = kSurfacePlaceholder;
    return s;
}

inline GfxRenderTargetSetup SetupOf(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, color, depth);
    return setup;
}

class DeviceGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KORVO_REQUIRE_GLES();
        session.reset(new GLESDeviceSession());
        ASSERT_TRUE(session->Valid());
        device = session->device;
    }
    void TearDown() override { session.reset(); }

    ApiGLES& Api() { return device->GetApi(); }
    GfxFramebufferGLES& Framebuffer() { return device->GetFramebuffer(); }
    // The pixel (x, y) counted from the bottom left of a framebuffer.
    std::vector<int> Pixel(GLuint framebuffer, int x, int y)
    {
        RGBA8Image image = korvotest::ReadFramebuffer(Api(), framebuffer, x, y, 1, 1);
        return {image.pixels[0], image.pixels[1], image.pixels[2], image.pixels[3]};
    }
    GLint Integer(GLenum name)
    {
        GLint value = 0;
        Api().glGetIntegerv(name, &value);
        return value;
    }

    std::unique_ptr<GLESDeviceSession> session;
    GfxDeviceGLES* device = nullptr;
};
}
