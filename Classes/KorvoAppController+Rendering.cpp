// The rendering side of the application controller: the rendering-API choice, the display link
// that runs one frame per refresh interval, the frame wrapper on the main display's surfaces and
// the graphics device's callbacks.

#include "Classes/KorvoAppController.h"
#include "Classes/KorvoTrampoline.h"

#include "Classes/Korvo/DisplayManager.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/Metal/Metal.h"
#include "Platform/AVFoundation/Capture.h"
#include "Platform/ReplayKit/ScreenRecorder.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StartupTimings.h"

bool _renderingInited, _enableRunLoopAcceptInput;

namespace
{
// The stand-in for the Metal framework's bundle: its handle once loaded.
const char kMetalFrameworkPath[] = "/System/Library/Frameworks/Metal.framework";

bool TryRenderingAPI(int api)
{
    StartupTiming timing(kStartupContext);
    switch (api)
    {
    case apiOpenGLES2:
    case apiOpenGLES3:
    {
        if (api == apiOpenGLES3 && !_ios70orNewer)
            return false;
        EAGLContext* context = EAGLContext::Create((EAGLRenderingAPI)api);
        if (!context)
            return false;
        KorvoSetRenderingObjects(context, nullptr, nullptr);
        context->Release();
        return true;
    }
    case apiMetal:
    {
        if (!_ios80orNewer || !MTLFrameworkAvailable())
            return false;
        MTLDevice* device = MTLCreateSystemDefaultDevice();
        if (!device)
            return false; // the bundle is unloaded again: nothing is kept
        KorvoSetRenderingObjects(nullptr, kMetalFrameworkPath, device);
        device->Release();
        return true;
    }
    }
    return false;
}

// With a render thread: whether the frame it presents next skips its present, as the main thread
// found it when it issued that frame.
bool s_RenderThreadSkipsPresent = false;

DisplayConnection* MainDisplay() { return DisplayManager::Instance()->mainDisplay(); }
KorvoDisplaySurfaceBase* MainSurface()
{
    DisplayConnection* main = MainDisplay();
    return main ? main->surface() : nullptr;
}
}

void KorvoAppController::selectRenderingAPI()
{
    PlatformAssert(_renderingAPI == 0, "[KorvoAppController selectRenderingApi] called twice");
    int apis[3];
    const int count = KorvoGetRenderingAPIs(3, apis);
    int chosen = 0;
    for (int i = 0; i < count && !chosen; ++i)
        if (TryRenderingAPI(apis[i]))
            chosen = apis[i];
    _renderingAPI = chosen;
}

int KorvoAppController::renderingAPI() const
{
    PlatformAssert(_renderingAPI != 0,
                   "[KorvoAppController renderingAPI] called before [KorvoAppController selectRenderingApi]");
    return _renderingAPI;
}

void KorvoAppController::createDisplayLink()
{
    m_DisplayLink.reset(new CADisplayLink([this](CADisplayLink&) { repaintDisplayLink(); }));
    callbackFramerateChange(KorvoGetTargetFPS());
    m_DisplayLink->addToRunLoop(UIRunLoop::Main());
}

void KorvoAppController::callbackFramerateChange(int targetFPS)
{
    int interval = targetFPS < 1 ? 1 : (int)(60.0 / targetFPS);
    if (interval < 1)
        interval = 1;
    _enableRunLoopAcceptInput = interval == 1 && KorvoDeviceCPUCount() > 1;
    if (m_DisplayLink)
        m_DisplayLink->setFrameInterval(interval);
}

void KorvoAppController::repaintDisplayLink()
{
    // Paused while the frame runs, so a long frame does not queue further actions.
    m_DisplayLink->setPaused(true);
    if (!_didResignActive)
        repaint();
    if (m_DisplayLink)
        m_DisplayLink->setPaused(false);
}

void KorvoAppController::repaint()
{
    checkOrientationRequest();
    recreateMainSurfaceIfNeeded();
    KorvoDeliverUIEvents();
    // What the screen recorder's completions left for the main thread (its alerts).
    ScreenRecorder::RunMainQueue();
    // The media kits' main queue: camera frames among its tasks.
    AVFoundationRunMainQueue();
    if (!KorvoIsPaused())
        KorvoRepaint();
}

void KorvoRepaint()
{
    // The main display's context stays current for the frame; the caller's comes back after it.
    // With a render thread the context is current there, and the frame's present is decided now.
    const bool renderThread = KorvoHasRenderThread();
    EAGLContextSetCurrentAutoRestore autorestore(renderThread ? nullptr : MainSurface());
    if (renderThread)
    {
        const bool skip = _didResignActive || _skipPresent;
        KorvoRunOnRenderThread([skip] { s_RenderThreadSkipsPresent = skip; }, false);
    }
    KorvoInputProcess();
    KorvoDisplaySurfaceBase* surface = MainSurface();
    KorvoStartFrame(surface ? surface->korvoColorBuffer : nullptr, surface ? surface->korvoDepthBuffer : nullptr);
    KorvoPlayerLoop();
    if (PlatformExitRequested())
        return;
    // The render thread cannot ask the device for the screen while it presents: the main thread
    // does, after the frame's present.
    if (renderThread && surface && surface->allowScreenshot && KorvoIsCaptureScreenshotRequested())
        KorvoCaptureScreenshot();
    DisplayManager::Instance()->endFrameRendering();
    KorvoEndFrame();
    // Touches reach the headless run loop as scenario events between passes: there is no pending
    // input to accept after the frame, so _enableRunLoopAcceptInput has nothing to do here.
}

void KorvoAppController::callbackGfxInited()
{
    if (_renderingAPI == apiMetal)
        InitRenderingMTL();
    else
        InitRenderingGLES();
    _renderingInited = true;
    shouldAttachRenderDelegate();
    if (renderDelegate && renderDelegate->respondsToSelector(kSelMainDisplayInited))
        renderDelegate->mainDisplayInited(MainSurface());
    recreateMainSurface();
    if (KorvoDisplaySurfaceBase* surface = MainSurface())
        surface->allowScreenshot = 1;
}

void KorvoAppController::recreateMainSurface()
{
    DisplayConnection* main = MainDisplay();
    if (!main)
        return;
    // Until the engine view adopts the main display, it gets a rendering view of the screen.
    if (!main->view())
    {
        const UIScreen* screen = main->screen();
        auto view = std::make_shared<DisplayLayerView>(screen ? screen->bounds : UIRect{0, 0, 0, 0}, true);
        view->setContentScaleFactor(KorvoScreenScaleFactor(screen));
        auto window = std::make_shared<DisplayWindow>();
        window->frame = view->bounds();
        window->screen = screen;
        window->rootView = view;
        window->hidden = false;
        window->keyWindow = true;
        main->createWithWindow(window, view);
    }
    RenderingSurfaceParams params = {KorvoGetDesiredMSAASampleCount(0), -1, -1, KorvoGetSRGBRequested() ? 1 : 0,
                                     KorvoDisableDepthAndStencilBuffers() ? 1 : 0, 0};
    main->recreateSurface(params);
}

void KorvoAppController::callbackPresent(const void*)
{
    const bool skip = KorvoHasRenderThread() && !Thread::CurrentThreadIsMainThread()
                          ? s_RenderThreadSkipsPresent
                          : _didResignActive || _skipPresent;
    if (skip)
        return;
    DisplayManager::Instance()->present();
    ++m_PresentedFrames;
}
