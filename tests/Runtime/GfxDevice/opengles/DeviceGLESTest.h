#pragma once
// The fixture of the OpenGL ES device tests and colour surfaces over device-uploaded textures
// (render surfaces with storage of their own come with the surfaces unit).

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceStorageGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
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

// A 2D RGBA32 texture uploaded through the device (transparent black without pixels), point
// sampled and clamped, and a colour surface over it made by the surface factory.
struct TestTexture
{
    TextureID id = 0;
    GLuint name = 0;
    RenderSurfaceGLES surface;
};

inline TestTexture MakeTestTexture(GfxDeviceGLES& device, int width, int height, const uint8_t* pixels = nullptr)
{
    TestTexture t;
    std::vector<uint8_t> clear;
    if (!pixels)
    {
        clear.assign(size_t(width) * height * 4, 0);
        pixels = clear.data();
    }
    t.id = device.CreateTextureID();
    device.UploadTexture2D(t.id, kTexDim2D, pixels, width * height * 4, width, height, kTexFormatRGBA32, 1, 0,
                           0, 0);
    device.SetTextureParams(t.id, kTexDim2D, 0, 1, 0, 0, false, 0, 2);
    t.name = gles::GetTextureName(t.id);
    RenderSurfaceDesc desc;
    desc.width = width;
    desc.height = height;
    gles::CreateUpdateRenderSurface(&device.GetApi(), &t.surface, kRenderSurfaceColor, kTexDim2D, t.id, 0,
                                    gl::kTexFormatRGBA8, 0, desc);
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
