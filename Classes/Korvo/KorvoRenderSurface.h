#pragma once
// The engine's render surfaces as the shell's display code uses them. OpenGL ES surfaces are made
// by the device's surface factory (the GL texture registered under the surface's texture ID).
// A surface wraps a native object the shell owns (an OpenGL ES texture or renderbuffer, or Metal
// textures) or is a dummy placeholder; the engine never deletes the native objects.
//
// Framebuffer targets for KorvoBindFramebuffer: 0 drawing, 1 reading.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/BlitGLES.h"
#include "Runtime/GfxDevice/metal/MetalBackEnd.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <cstdint>

class MTLTexture;
class MTLCommandBuffer;
class EAGLSharegroup;

// A render-buffer description: width, height, depth, sample count, backbuffer flag.
struct KorvoRenderBufferDesc
{
    int width = 0, height = 0, depth = 1, samples = 1;
    bool backbuffer = false;
};

// The OpenGL ES device's surface record (texture ID, size, samples, flags, colour and back-buffer
// flags, renderbuffer and GL format), then the Metal device's record of the same surface. A surface
// uses the record of its API only: a GL texture is held in the device's texture map under the GL
// record's texture ID; a Metal surface is described by its Metal record alone (the GL part stays
// as constructed). A dummy carries the placeholder flag in its record.
struct KorvoRenderSurface : public RenderSurfaceGLES
{
    KorvoRenderSurface() : RenderSurfaceGLES() { samples = 1; }

    int api = 0; // apiOpenGLES2, apiOpenGLES3 or apiMetal
    // Metal: the engine's record of the surface, handed to the Metal device's frame entry points.
    // Colour: texture drawn into and the resolve texture (retained); depth: the depth and the
    // stencil texture.
    RenderSurfaceMetal metal = {};

    // The engine's record of the surface for its API (size, samples, flags, texture ID).
    const RenderSurfaceBase& Engine() const;
    bool IsDummy() const { return (Engine().flags & kSurfacePlaceholder) != 0; }
    static int LiveCount();
};

// [SECTION] Surfaces (a null surface argument creates one; otherwise it is updated in place)
KorvoRenderSurface* KorvoCreateExternalSurfaceGLES(KorvoRenderSurface* surface, bool isColor, unsigned texture,
                                                   unsigned renderbuffer, unsigned format,
                                                   const KorvoRenderBufferDesc& desc);
KorvoRenderSurface* KorvoCreateExternalColorSurfaceMTL(KorvoRenderSurface* surface, MTLTexture* texture,
                                                       MTLTexture* resolveTexture, const KorvoRenderBufferDesc& desc);
KorvoRenderSurface* KorvoCreateExternalDepthSurfaceMTL(KorvoRenderSurface* surface, MTLTexture* depth,
                                                       MTLTexture* stencil, const KorvoRenderBufferDesc& desc);
// A placeholder for the selected API.
KorvoRenderSurface* KorvoCreateDummySurface(KorvoRenderSurface* surface, bool isColor, const KorvoRenderBufferDesc& desc);
void KorvoDestroyExternalSurface(KorvoRenderSurface* surface);

// [SECTION] Framebuffers and rendering (OpenGL ES calls need a current context)
// The shell's framebuffer for a colour/depth pair; a later registration for the pair replaces it,
// and destroying either surface forgets it.
void KorvoRegisterFBO(KorvoRenderSurface* color, KorvoRenderSurface* depth, unsigned framebuffer);
unsigned KorvoRegisteredFBO(const KorvoRenderSurface* color, const KorvoRenderSurface* depth);
void KorvoBindFramebuffer(int target, unsigned framebuffer);
// Makes the pair the current render target (OpenGL ES: its registered framebuffer and viewport).
void KorvoSetRenderTarget(KorvoRenderSurface* color, KorvoRenderSurface* depth);
const KorvoRenderSurface* KorvoCurrentRenderTarget();
// Scales the source colour surface over the whole target, after clearing it to transparent black,
// with the context's blit quad (ContextGLES::GetBlitFramebuffer).
void KorvoBlitToBackbuffer(KorvoRenderSurface* source, KorvoRenderSurface* color, KorvoRenderSurface* depth);
// Detaches every camera from the pair (OpenGL ES: after finishing the GPU's work).
void KorvoDisableRenderBuffers(KorvoRenderSurface* color, KorvoRenderSurface* depth);
int KorvoDisableRenderBuffersCount();
// Whether the current OpenGL ES context offers the extension.
bool KorvoHasRenderingAPIExtension(const char* name);

// [SECTION] Metal
// The command buffer of the frame in progress (null outside a frame); the device layer sets it.
MTLCommandBuffer* KorvoCurrentMTLCommandBuffer();
void KorvoSetCurrentMTLCommandBuffer(MTLCommandBuffer* buffer);
