#pragma once
// The fixture of the pixel-path tests: render surfaces made through the device (destroyed
// afterwards), a point-sampled textured-quad draw that keeps alpha, and RGBA32 read-back through
// the device.

#include "DeviceGLESTest.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GetProcAddressGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceStorageGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/Graphics/Image.h"
#include "tests/Shared/ConsoleCapture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace glestest
{
// Puts a capability record back as it was when the test ends.
class CapsRestore
{
public:
    CapsRestore() : m_Saved(GetGraphicsCaps()) {}
    ~CapsRestore() { GetGraphicsCaps() = m_Saved; }

private:
    GraphicsCaps m_Saved;
};

class PixelGLESTest : public DeviceGLESTest
{
protected:
    void TearDown() override
    {
        if (device)
        {
            device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface().object,
                                             device->GetBackBufferDepthSurface().object));
            for (RenderSurfaceBase* s : m_Surfaces)
            {
                RenderSurfaceHandle h(s);
                device->DestroyRenderSurface(h);
            }
            if (m_Quad.program)
                gles::UninitializeBlitFramebuffer(m_Quad);
        }
        DeviceGLESTest::TearDown();
    }

    RenderSurfaceGLES* Color(int width, int height, RenderTextureFormat format = 0, int samples = 1,
                             unsigned flags = 0, bool texture = true)
    {
        RenderSurfaceBase* s = device->CreateRenderColorSurface(texture ? device->CreateTextureID() : 0, width, height,
                                                                samples, 1, kTexDim2D, format, flags);
        m_Surfaces.push_back(s);
        return static_cast<RenderSurfaceGLES*>(s);
    }
    RenderSurfaceGLES* Depth(int width, int height, DepthBufferFormat format, int samples = 1, unsigned flags = 0,
                             bool texture = false)
    {
        RenderSurfaceBase* s = device->CreateRenderDepthSurface(texture ? device->CreateTextureID() : 0, width, height,
                                                                samples, kTexDim2D, format, flags);
        m_Surfaces.push_back(s);
        return static_cast<RenderSurfaceGLES*>(s);
    }
    void Activate(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr,
                  const ColorRGBAf& clear = ColorRGBAf(0, 0, 0, 0))
    {
        device->SetRenderTargets(SetupOf(color, depth));
        device->Clear(1, clear, 1, 0);
        if (color)
            device->SetViewport(RectInt(0, 0, color->width, color->height));
    }
    GLuint FramebufferOf(RenderSurfaceBase* color) { return Framebuffer().GetFramebufferNameFromColorAttachment(color); }

    // Draws the whole texture point-sampled into the whole current target, alpha kept.
    void DrawTexture(TextureID texture, int width, int height)
    {
        if (!m_Quad.program)
        {
            ASSERT_TRUE(gles::InitializeBlitFramebuffer(m_Quad, gles::kBlitFramebufferAlphaKeep,
                                                        gles::kBlitFramebufferNoConversion));
        }
        device->SetTextureParams(texture, kTexDim2D, 0, 1, 0, 0, false, 0, 2);
        const RenderSurfaceBase* target = device->GetActiveRenderColorSurface(0).object;
        gles::BlitFramebuffer(m_Quad, *device, width, height, texture, 0, 0, width, height, 0, 0, target->width,
                              target->height);
    }
    // RGBA32 bytes of a rectangle of the current target, bottom row first.
    std::vector<uint8_t> Read(int x, int y, int width, int height)
    {
        Image image(width, height, kTexFormatRGBA32);
        EXPECT_TRUE(device->ReadbackImage(image, x, y, width, height, 0, 0));
        std::vector<uint8_t> out;
        for (int row = 0; row < height; ++row)
            out.insert(out.end(), image.GetRowPtr(row), image.GetRowPtr(row) + width * 4);
        return out;
    }
    GLenum Error() { return Api().glGetError(); }
    std::vector<int> PixelOf(RenderSurfaceBase* surface, int x, int y) { return Pixel(FramebufferOf(surface), x, y); }
    void Grab(RenderSurfaceBase* src, RenderSurfaceBase* dst, int x, int y, int w, int h)
    {
        device->GrabIntoRenderTexture(RenderSurfaceHandle(src), RenderSurfaceHandle(dst), x, y, w, h);
    }

    std::vector<RenderSurfaceBase*> m_Surfaces;
    gles::BlitFramebufferDrawQuad m_Quad;
};

// Calls of one entry point.
inline int CountCalls(const GLCallRecorder& gl, const char* name)
{
    int n = 0;
    for (const GLCall& c : gl.Calls())
        n += std::strcmp(c.name, name) == 0;
    return n;
}

// Largest per-channel difference of two byte strings of one size.
inline int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int stride = 1, int offset = 0)
{
    if (a.size() != b.size())
        return 1000;
    int worst = 0;
    for (size_t i = offset; i < a.size(); i += stride)
        worst = std::max(worst, std::abs((int)a[i] - (int)b[i]));
    return worst;
}

using FramebufferTextureLayerFn = void (*)(GLenum, GLenum, GLuint, GLint, GLint);

// RGBA8 bytes of one image of a texture, bottom row first: a 2D level or cube face (faceTarget the
// GL target), or with faceTarget 0 one slice (layer) of a 3D level. Empty when the image cannot be
// attached. The read binding is restored.
inline std::vector<uint8_t> ReadImage(ApiGLES& api, GLuint texture, GLenum faceTarget, int level, int layer, int width,
                               int height)
{
    static const auto s_Layer = reinterpret_cast<FramebufferTextureLayerFn>(gles::GetProcAddress("glFramebufferTextureLayer"));
    const GLuint previous = api.GetFramebufferBinding(gl::kReadFramebuffer);
    GLuint framebuffer = api.CreateFramebuffer();
    api.BindFramebuffer(gl::kReadFramebuffer, framebuffer);
    if (faceTarget != 0)
        api.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, faceTarget, texture, level);
    else if (s_Layer != nullptr)
        s_Layer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, level, layer);
    std::vector<uint8_t> pixels;
    if (api.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        pixels.assign(size_t(width) * height * 4, 0);
        api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        api.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    api.BindFramebuffer(gl::kReadFramebuffer, previous);
    api.DeleteFramebuffer(framebuffer, previous);
    return pixels;
}
}
