#include "Classes/Korvo/KorvoRendering.h"

#include "Classes/Korvo/ContextGLES.h"
#include "Classes/Korvo/DisplayManager.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"

int _renderingAPI;

namespace
{
EAGLContext* s_GlesContext = nullptr;
const void* s_MetalBundle = nullptr;
MTLDevice* s_MetalDevice = nullptr;
void (*s_FrameResolved)() = nullptr;

KorvoDisplaySurfaceBase* MainSurface()
{
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    return main ? main->surface() : nullptr;
}
}

int KorvoSelectedRenderingAPI() { return _renderingAPI; }
EAGLContext* KorvoGetDataContextEAGL() { return s_GlesContext; }
const void* KorvoGetMetalBundle() { return s_MetalBundle; }
MTLDevice* KorvoGetMetalDevice() { return s_MetalDevice; }

MTLCommandQueue* KorvoGetMetalCommandQueue()
{
    KorvoDisplaySurfaceBase* s = MainSurface();
    return s && s->api == apiMetal ? static_cast<KorvoDisplaySurfaceMTL*>(s)->commandQueue : nullptr;
}

KorvoRenderSurface* KorvoBackbufferColor()
{
    KorvoDisplaySurfaceBase* s = MainSurface();
    return s ? s->korvoColorBuffer : nullptr;
}

KorvoRenderSurface* KorvoBackbufferDepth()
{
    KorvoDisplaySurfaceBase* s = MainSurface();
    return s ? s->korvoDepthBuffer : nullptr;
}

void KorvoSetFrameResolvedCallback(void (*callback)()) { s_FrameResolved = callback; }

void KorvoSendFrameResolved()
{
    if (s_FrameResolved)
        s_FrameResolved();
}

void KorvoSetRenderingObjects(EAGLContext* dataContext, const void* metalBundle, MTLDevice* metalDevice)
{
    RetainObject(dataContext);
    ReleaseObject(s_GlesContext);
    s_GlesContext = dataContext;
    RetainObject(metalDevice);
    ReleaseObject(s_MetalDevice);
    s_MetalDevice = metalDevice;
    s_MetalBundle = metalBundle;
}

void ResetRenderingStateForTests()
{
    // Displays first: their contexts share the data context's group.
    {
        EAGLContextSetCurrentAutoRestore autorestore(s_GlesContext);
        ContextGLES::Destroy();
    }
    ContextGLES::ResetForTests();
    DisplayManager::DestroyForTests();
    EAGLContext::SetCurrentContext(nullptr);
    KorvoSetRenderingObjects(nullptr, nullptr, nullptr);
    KorvoSetCurrentMTLCommandBuffer(nullptr);
    KorvoSetFrameResolvedCallback(nullptr);
    _renderingAPI = 0;
    _supportsMSAA = _supportsDiscard = _supportsPackedDepthStencil = false;
}
