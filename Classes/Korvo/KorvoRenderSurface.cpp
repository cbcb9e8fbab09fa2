#include "Classes/Korvo/KorvoRenderSurface.h"

#include "Classes/Korvo/ContextGLES.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalBackEnd.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceStorageGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <GLES3/gl3.h>

#include <vector>

namespace
{
int s_LiveSurfaces = 0;
int s_DisableCount = 0;
const KorvoRenderSurface* s_CurrentTarget = nullptr;
MTLCommandBuffer* s_CommandBuffer = nullptr;

struct RegisteredFBO
{
    const KorvoRenderSurface *color, *depth;
    unsigned framebuffer;
};
std::vector<RegisteredFBO> s_FBOs;

bool IsGLES(int api) { return api == apiOpenGLES2 || api == apiOpenGLES3; }

// Forgets the device's record of the shell's GL texture; the texture stays the shell's.
void ForgetTextureRecord(KorvoRenderSurface& s)
{
    if (IsGLES(s.api))
        gles::EraseTexture(s.textureID);
    s.textureID = 0;
}

RenderSurfaceDesc DeviceDesc(const KorvoRenderBufferDesc& desc)
{
    RenderSurfaceDesc d;
    d.width = desc.width;
    d.height = desc.height;
    d.depth = desc.depth;
    d.samples = desc.samples;
    d.backBuffer = desc.backbuffer;
    return d;
}

KorvoRenderSurface* Allocate(KorvoRenderSurface* surface)
{
    if (!surface)
    {
        surface = new KorvoRenderSurface();
        ++s_LiveSurfaces;
    }
    return surface;
}

// The device forgets a Metal surface's texture record; its textures are released.
void ReleaseNative(KorvoRenderSurface& s)
{
    if (s.api == apiMetal)
        metal::DestroyRenderSurface(&s.metal);
}

KorvoRenderSurface* Reset(KorvoRenderSurface* surface, bool isColor, const KorvoRenderBufferDesc& desc, int api)
{
    surface = Allocate(surface);
    ReleaseNative(*surface);
    *surface = KorvoRenderSurface();
    surface->api = api;
    surface->colorSurface = isColor;
    surface->width = desc.width;
    surface->height = desc.height;
    surface->samples = desc.samples < 1 ? 1 : desc.samples;
    surface->backBuffer = desc.backbuffer;
    return surface;
}

// [SECTION] Metal surfaces: the Metal record alone, through the Metal device's shell entry points
// (no device needed; a texture ID comes from the device when one exists).
KorvoRenderSurface* MetalSurface(KorvoRenderSurface* surface, bool isColor)
{
    surface = Allocate(surface);
    if (surface->api != apiMetal)
    {
        ForgetTextureRecord(*surface); // a record made for another API starts afresh
        *surface = KorvoRenderSurface();
        surface->api = apiMetal;
    }
    surface->metal.colorSurface = isColor; // the record keeps the colour flag it is made with
    return surface;
}

KorvoRenderSurface* UpdateExternalMTL(KorvoRenderSurface* surface, bool isColor, MTLTexture* texture,
                                      MTLTexture* second, const KorvoRenderBufferDesc& desc)
{
    surface = MetalSurface(surface, isColor);
    RenderSurfaceMetal& m = surface->metal;
    // The texture ID survives the update: the engine keeps addressing the surface's texture by it.
    metal::CreateUpdateRenderSurface(&m, isColor, kTexDim2D, m.textureID, 0, 0, DeviceDesc(desc));
    mtl::Assign(m.texture, texture);
    mtl::Assign(m.secondTexture, second);
    m.textureID = metal::TextureIDFromSurface(&m, texture);
    return surface;
}

KorvoRenderSurface* DummyMTL(KorvoRenderSurface* surface, bool isColor, const KorvoRenderBufferDesc& desc)
{
    surface = MetalSurface(surface, isColor);
    RenderSurfaceMetal& m = surface->metal;
    metal::DestroyRenderSurface(&m); // its engine texture goes
    metal::CreateUpdateRenderSurface(&m, isColor, kTexDim2D, 0, 0, metal::kSurfaceNoStorage, DeviceDesc(desc));
    return surface;
}

}

const RenderSurfaceBase& KorvoRenderSurface::Engine() const
{
    if (api == apiMetal)
        return metal;
    return *this;
}

int KorvoRenderSurface::LiveCount() { return s_LiveSurfaces; }

// [SECTION] Surfaces
KorvoRenderSurface* KorvoCreateExternalSurfaceGLES(KorvoRenderSurface* surface, bool isColor, unsigned texture,
                                                   unsigned renderbuffer, unsigned format,
                                                   const KorvoRenderBufferDesc& desc)
{
    const int api = IsGLES(KorvoSelectedRenderingAPI()) ? KorvoSelectedRenderingAPI() : apiOpenGLES2;
    // The texture ID survives the reset: the engine keeps addressing the surface's texture by it.
    const TextureID previous = surface ? surface->textureID : 0;
    surface = Reset(surface, isColor, desc, api);
    surface->textureID = previous;
    const TextureID id = gles::TextureIDFromSurface(surface, texture);
    gles::CreateUpdateRenderSurfaceFromGL(gGL, surface, isColor ? kRenderSurfaceColor : kRenderSurfaceDepth,
                                          kTexDim2D, id, renderbuffer, format, 0, DeviceDesc(desc));
    return surface;
}

KorvoRenderSurface* KorvoCreateExternalColorSurfaceMTL(KorvoRenderSurface* surface, MTLTexture* texture,
                                                       MTLTexture* resolveTexture, const KorvoRenderBufferDesc& desc)
{
    return UpdateExternalMTL(surface, true, texture, resolveTexture, desc);
}

KorvoRenderSurface* KorvoCreateExternalDepthSurfaceMTL(KorvoRenderSurface* surface, MTLTexture* depth,
                                                       MTLTexture* stencil, const KorvoRenderBufferDesc& desc)
{
    return UpdateExternalMTL(surface, false, depth, stencil, desc);
}

KorvoRenderSurface* KorvoCreateDummySurface(KorvoRenderSurface* surface, bool isColor, const KorvoRenderBufferDesc& desc)
{
    const int api = KorvoSelectedRenderingAPI();
    if (api == apiMetal)
        return DummyMTL(surface, isColor, desc);
    if (!surface && !IsGLES(api))
        return nullptr;
    if (surface)
        ForgetTextureRecord(*surface);
    surface = Reset(surface, isColor, desc, api);
    gles::CreateUpdateRenderSurface(gGL, surface, isColor ? kRenderSurfaceColor : kRenderSurfaceDepth, kTexDim2D, 0,
                                    0, gl::kTexFormatNone, kSurfacePlaceholder, DeviceDesc(desc));
    return surface;
}

void KorvoDestroyExternalSurface(KorvoRenderSurface* surface)
{
    if (!surface)
        return;
    for (size_t i = 0; i < s_FBOs.size();)
        if (s_FBOs[i].color == surface || s_FBOs[i].depth == surface)
            s_FBOs.erase(s_FBOs.begin() + (long)i);
        else
            ++i;
    if (s_CurrentTarget == surface)
        s_CurrentTarget = nullptr;
    ForgetTextureRecord(*surface);
    ReleaseNative(*surface);
    delete surface;
    --s_LiveSurfaces;
}

// [SECTION] Framebuffers and rendering
void KorvoRegisterFBO(KorvoRenderSurface* color, KorvoRenderSurface* depth, unsigned framebuffer)
{
    for (RegisteredFBO& entry : s_FBOs)
        if (entry.color == color && entry.depth == depth)
        {
            entry.framebuffer = framebuffer;
            return;
        }
    s_FBOs.push_back(RegisteredFBO{color, depth, framebuffer});
}

unsigned KorvoRegisteredFBO(const KorvoRenderSurface* color, const KorvoRenderSurface* depth)
{
    for (const RegisteredFBO& entry : s_FBOs)
        if (entry.color == color && entry.depth == depth)
            return entry.framebuffer;
    return 0;
}

void KorvoBindFramebuffer(int target, unsigned framebuffer)
{
    glBindFramebuffer(target == 1 ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER, framebuffer);
}

void KorvoSetRenderTarget(KorvoRenderSurface* color, KorvoRenderSurface* depth)
{
    s_CurrentTarget = color;
    const KorvoRenderSurface* any = color ? color : depth;
    if ((any ? any->api : KorvoSelectedRenderingAPI()) == apiMetal)
    {
        GfxRenderTargetSetup setup;
        setup.colorCount = color ? 1 : 0;
        setup.color[0] = RenderSurfaceHandle(color ? &color->metal : nullptr);
        setup.depth = RenderSurfaceHandle(depth ? &depth->metal : nullptr);
        setup.mipLevel = 0;
        setup.cubemapFace = kCubeFaceUnknown;
        metal::SetRenderTarget(setup);
        return;
    }
    if (!color || !IsGLES(color->api))
        return;
    KorvoBindFramebuffer(0, KorvoRegisteredFBO(color, depth));
    glViewport(0, 0, color->width, color->height);
}

const KorvoRenderSurface* KorvoCurrentRenderTarget() { return s_CurrentTarget; }

void KorvoBlitToBackbuffer(KorvoRenderSurface* source, KorvoRenderSurface* color, KorvoRenderSurface* depth)
{
    if (!source || !color)
        return;
    KorvoSetRenderTarget(color, depth);
    if (color->api == apiMetal)
    {
        // The device's final blit: the quad keeps its functions and buffers for the process.
        GfxDeviceMetal* device = GetMetalDevice();
        RenderSurfaceMetal* target = &color->metal;
        RenderSurfaceMetal* from = &source->metal;
        static metal::BlitFramebufferDrawQuad s_Quad;
        if (device && target && from && metal::InitializeBlitFramebuffer(s_Quad, *device, target))
        {
            if (ScreenManager* screen = GetScreenManagerPtr())
                if (LowerResBlitTexture* blit = screen->GetBlitTexture())
                {
                    blit->SetDataSize(from->width, from->height);
                    Metal_UpdateNativeTexture(blit->GetTextureID(), from->texture);
                    metal::BlitFramebuffer(s_Quad, *device, blit->GetTextureID());
                    return;
                }
            metal::BlitFramebuffer(s_Quad, *device, from->textureID);
        }
        return;
    }
    if (!IsGLES(color->api))
        return;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint sourceTexture = gles::GetTextureName(source->textureID);
    if (!sourceTexture)
        return;
    // The screen manager's blit texture stands for the rendered surface: its texture ID is pointed
    // at the surface's texture and the draw samples what the device holds under that ID.
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen && IsGfxDevice())
        if (LowerResBlitTexture* blit = screen->GetBlitTexture())
        {
            // The blit runs where the real device renders: on the render thread when there is one.
            GfxDevice& device = KorvoHasRenderThread() ? GetRealGfxDevice() : GetGfxDevice();
            blit->SetDataSize(source->width, source->height);
            device.RegisterNativeTexture(blit->GetTextureID(), (intptr_t)sourceTexture, kTexDim2D);
            if (const intptr_t native = device.GetNativeTexturePointer(blit->GetTextureID()))
                sourceTexture = (GLuint)native;
        }
    const gles::BlitFramebufferDrawQuad& quad = ContextGLES::GetBlitFramebuffer();
    if (!quad.program)
        return;
    GLint previousProgram = 0, previousTexture = 0, previousArray = 0, previousElements = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &previousElements);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(quad.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sourceTexture);
    glUniform1i(quad.textureLocation, 0);
    const float wholeTexture[4] = {0, 0, 1, 1};
    glUniform4fv(quad.uvOffsetAndScaleLocation, 1, wholeTexture);
    glBindBuffer(GL_ARRAY_BUFFER, quad.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.indexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, (GLuint)previousElements);
    glBindBuffer(GL_ARRAY_BUFFER, (GLuint)previousArray);
    glBindTexture(GL_TEXTURE_2D, (GLuint)previousTexture);
    glUseProgram((GLuint)previousProgram);
}

void KorvoDisableRenderBuffers(KorvoRenderSurface* color, KorvoRenderSurface* depth)
{
    if (IsGLES(KorvoSelectedRenderingAPI()) && EAGLContext::CurrentContext())
        glFinish();
    // No camera renders into shell surfaces yet; the call is counted for the display code's checks.
    ++s_DisableCount;
}

int KorvoDisableRenderBuffersCount() { return s_DisableCount; }

bool KorvoHasRenderingAPIExtension(const char* name)
{
    EAGLContext* context = EAGLContext::CurrentContext();
    return context && context->HasExtension(name);
}

// [SECTION] Metal
// The device's frame buffer while the Metal device encodes one, unless the shell set its own.
MTLCommandBuffer* KorvoCurrentMTLCommandBuffer()
{
    return s_CommandBuffer ? s_CommandBuffer : KorvoCurrentMTLCommandBufferFromDevice();
}
void KorvoSetCurrentMTLCommandBuffer(MTLCommandBuffer* buffer) { s_CommandBuffer = buffer; }
