// The Metal surfaces of a display: the layer's settings, the intermediate and multisampled
// targets, the depth and stencil textures, the engine surfaces over them, the drawable of each
// frame and its presentation.

#include "Classes/Korvo/KorvoDisplaySurface.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Platform/Metal/Metal.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"

namespace
{
MTLPixelFormat ColorFormat(const KorvoDisplaySurfaceMTL* s)
{
    return s->srgb ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
}

KorvoRenderBufferDesc Desc(unsigned width, unsigned height, int samples)
{
    KorvoRenderBufferDesc d;
    d.width = (int)width;
    d.height = (int)height;
    d.samples = samples;
    d.backbuffer = true;
    return d;
}
KorvoRenderBufferDesc TargetDesc(const KorvoDisplaySurfaceMTL* s)
{
    return Desc(s->targetWidth, s->targetHeight, s->msaaSampleCount);
}
KorvoRenderBufferDesc SystemDesc(const KorvoDisplaySurfaceMTL* s) { return Desc(s->systemWidth, s->systemHeight, 1); }

MTLTexture* NewTexture(MTLDevice* device, MTLTextureDescriptor d)
{
    return device ? device->newTexture(d) : nullptr;
}
}

void InitRenderingMTL() { _supportsMSAA = true; }

// [SECTION] System surface
void CreateSystemRenderingSurfaceMTL(KorvoDisplaySurfaceMTL* s)
{
    DestroySystemRenderingSurfaceMTL(s);
    if (CAMetalLayer* layer = s->layer)
    {
        layer->presentsWithTransaction = false;
        layer->drawsAsynchronously = true;
        const float black[4] = {0, 0, 0, 1};
        for (int i = 0; i < 4; ++i)
            layer->backgroundColor[i] = black[i];
        layer->setDevice(s->device);
        layer->pixelFormat = ColorFormat(s);
        layer->framebufferOnly = false;
    }
    s->colorFormat = ColorFormat(s);
}

void DestroySystemRenderingSurfaceMTL(KorvoDisplaySurfaceMTL* s) { ReleaseObject(s->drawableTexture); }

// [SECTION] Rendering surface
void CreateRenderingSurfaceMTL(KorvoDisplaySurfaceMTL* s)
{
    DestroyRenderingSurfaceMTL(s);
    const bool needTarget =
        s->targetWidth != s->systemWidth || s->targetHeight != s->systemHeight || s->useCVTextureCache;
    if (needTarget)
    {
        if (s->useCVTextureCache)
            s->cvTextureCache = CreateCVRenderTargetCache();
        if (s->cvTextureCache)
        {
            s->cvTexture = CreateReadableRTFromCVTextureCache(s->cvTextureCache, s->targetWidth, s->targetHeight,
                                                              &s->cvPixelBuffer);
            // A null cache texture leaves the target null.
            s->targetColorRT = s->cvTexture ? RetainObject(GetMetalTextureFromCVTextureCache(s->cvTexture)) : nullptr;
        }
        else
        {
            MTLTextureDescriptor d;
            d.textureType = MTLTextureType2D;
            d.width = s->targetWidth;
            d.height = s->targetHeight;
            d.pixelFormat = ColorFormat(s);
            s->targetColorRT = NewTexture(s->device, d);
        }
        if (s->targetColorRT)
            s->targetColorRT->label = "targetColorRT";
    }
    if (s->msaaSampleCount >= 2)
    {
        MTLTextureDescriptor d;
        d.textureType = MTLTextureType2DMultisample;
        d.width = s->targetWidth;
        d.height = s->targetHeight;
        d.pixelFormat = ColorFormat(s);
        d.sampleCount = (unsigned)s->msaaSampleCount;
        s->targetAAColorRT = NewTexture(s->device, d);
        if (s->targetAAColorRT)
            s->targetAAColorRT->label = "targetAAColorRT";
    }
}

void DestroyRenderingSurfaceMTL(KorvoDisplaySurfaceMTL* s)
{
    ReleaseObject(s->targetColorRT);
    ReleaseObject(s->targetAAColorRT);
    ReleaseCVObject(s->cvTexture);
    ReleaseCVObject(s->cvPixelBuffer);
    ReleaseCVObject(s->cvTextureCache);
    s->cvTexture = s->cvPixelBuffer = s->cvTextureCache = nullptr;
}

// [SECTION] Depth and stencil: made whatever disableDepthAndStencil says.
void CreateSharedDepthbufferMTL(KorvoDisplaySurfaceMTL* s)
{
    DestroySharedDepthbufferMTL(s);
    MTLTextureDescriptor d = MTLTextureDescriptor::Texture2D(MTLPixelFormatDepth32Float, s->targetWidth,
                                                             s->targetHeight, false);
    if (s->msaaSampleCount >= 2)
    {
        d.textureType = MTLTextureType2DMultisample;
        d.sampleCount = (unsigned)s->msaaSampleCount;
    }
    s->depthTexture = NewTexture(s->device, d);
    d.pixelFormat = MTLPixelFormatStencil8;
    s->stencilTexture = NewTexture(s->device, d);
}

void DestroySharedDepthbufferMTL(KorvoDisplaySurfaceMTL* s)
{
    ReleaseObject(s->depthTexture);
    ReleaseObject(s->stencilTexture);
}

// [SECTION] Engine surfaces
void CreateKorvoRenderBuffersMTL(KorvoDisplaySurfaceMTL* s)
{
    const KorvoRenderBufferDesc target = TargetDesc(s), system = SystemDesc(s);
    if (s->targetAAColorRT)
        s->korvoColorBuffer = KorvoCreateExternalColorSurfaceMTL(s->korvoColorBuffer, s->targetAAColorRT,
                                                                 s->targetColorRT, target);
    else if (s->targetColorRT)
        s->korvoColorBuffer = KorvoCreateExternalColorSurfaceMTL(s->korvoColorBuffer, s->targetColorRT, nullptr, target);
    else
        s->korvoColorBuffer = KorvoCreateDummySurface(s->korvoColorBuffer, true, system);
    s->korvoDepthBuffer = KorvoCreateExternalDepthSurfaceMTL(s->korvoDepthBuffer, s->depthTexture, s->stencilTexture,
                                                             target);
    if (s->targetColorRT)
    {
        s->systemColorBuffer = KorvoCreateDummySurface(s->systemColorBuffer, true, system);
        s->systemDepthBuffer = KorvoCreateDummySurface(s->systemDepthBuffer, false, system);
    }
    else
    {
        // Surfaces no longer used are released, not only forgotten.
        KorvoDestroyExternalSurface(s->systemColorBuffer);
        KorvoDestroyExternalSurface(s->systemDepthBuffer);
        s->systemColorBuffer = s->systemDepthBuffer = nullptr;
    }
}

void DestroyKorvoRenderBuffersMTL(KorvoDisplaySurfaceMTL* s)
{
    KorvoDestroyExternalSurface(s->korvoColorBuffer);
    KorvoDestroyExternalSurface(s->systemColorBuffer);
    s->korvoColorBuffer = s->systemColorBuffer = nullptr;
    KorvoDestroyExternalSurface(s->korvoDepthBuffer);
    KorvoDestroyExternalSurface(s->systemDepthBuffer);
    s->korvoDepthBuffer = s->systemDepthBuffer = nullptr;
}

// [SECTION] Frame
void StartFrameRenderingMTL(KorvoDisplaySurfaceMTL* s)
{
    ReleaseObject(s->drawableTexture);
    ReleaseObject(s->drawable);
    s->drawable = s->layer ? s->layer->nextDrawable() : nullptr;
    if (!s->drawable)
        return;
    s->drawableTexture = RetainObject(s->drawable->texture());
    if (!s->drawableTexture)
    {
        KorvoDisableRenderBuffers(s->korvoColorBuffer, s->korvoDepthBuffer);
        return;
    }
    if (s->targetColorRT)
        s->systemColorBuffer =
            KorvoCreateExternalColorSurfaceMTL(s->systemColorBuffer, s->drawableTexture, nullptr, SystemDesc(s));
    else if (s->targetAAColorRT)
        s->korvoColorBuffer = KorvoCreateExternalColorSurfaceMTL(s->korvoColorBuffer, s->targetAAColorRT,
                                                                 s->drawableTexture, TargetDesc(s));
    else
        s->korvoColorBuffer =
            KorvoCreateExternalColorSurfaceMTL(s->korvoColorBuffer, s->drawableTexture, nullptr, TargetDesc(s));
}

void EndFrameRenderingMTL(KorvoDisplaySurfaceMTL* s)
{
    ReleaseObject(s->drawableTexture);
    ReleaseObject(s->drawable);
}

void PreparePresentMTL(KorvoDisplaySurfaceMTL* s)
{
    if (s->allowScreenshot && KorvoIsCaptureScreenshotRequested())
    {
        KorvoSetRenderTarget(s->korvoColorBuffer, s->korvoDepthBuffer);
        KorvoCaptureScreenshot();
    }
    if (s->targetColorRT)
    {
        PlatformAssert(s->systemColorBuffer != 0 && s->systemDepthBuffer != 0,
                       "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        KorvoBlitToBackbuffer(s->korvoColorBuffer, s->systemColorBuffer, s->systemDepthBuffer);
    }
    KorvoSendFrameResolved();
}

void PresentMTL(KorvoDisplaySurfaceMTL* s)
{
    if (!s->drawable)
        return;
    if (MTLCommandBuffer* buffer = KorvoCurrentMTLCommandBuffer())
        buffer->presentDrawable(s->drawable);
}
