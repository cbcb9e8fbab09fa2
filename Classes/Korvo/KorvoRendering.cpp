#include "Classes/Korvo/KorvoRendering.h"

#include "Classes/Korvo/ContextGLES.h"
#include "Classes/Korvo/DisplayManager.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Threads/Thread.h"

#include <deque>
#include <mutex>

int _renderingAPI;

namespace
{
EAGLContext* s_GlesContext = nullptr;
const void* s_MetalBundle = nullptr;
MTLDevice* s_MetalDevice = nullptr;
void (*s_FrameResolved)() = nullptr;

// Work for the render thread in the order it was queued; each marker callback runs the oldest.
std::mutex s_RenderWorkLock;
std::deque<std::function<void()>> s_RenderWork;

void RunRenderWork(int)
{
    std::function<void()> work;
    {
        std::lock_guard<std::mutex> lock(s_RenderWorkLock);
        if (s_RenderWork.empty())
            return;
        work = std::move(s_RenderWork.front());
        s_RenderWork.pop_front();
    }
    work();
}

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

// [SECTION] The render thread
bool KorvoHasRenderThread() { return IsGfxDevice() && GetGfxThreadingMode() == kGfxThreadingModeThreadedClient; }

void KorvoRunOnRenderThread(std::function<void()> work, bool wait)
{
    if (!work)
        return;
    if (!KorvoHasRenderThread() || !Thread::CurrentThreadIsMainThread())
    {
        work();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s_RenderWorkLock);
        s_RenderWork.push_back(std::move(work));
    }
    GfxDevice& device = GetGfxDevice();
    device.InsertCustomMarkerCallback(&RunRenderWork, 0);
    if (wait)
        device.FinishRendering(); // returns once the render thread performed everything before it
}
