// The rendering side of the application controller: the rendering-API choice, the display link
// that runs one frame per refresh interval, the frame wrapper and the graphics device's callbacks.

#include "Classes/KorvoAppController.h"
#include "Classes/KorvoTrampoline.h"

#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"

int _renderingAPI;
bool _renderingInited, _enableRunLoopAcceptInput;

namespace
{
// The headless platform offers OpenGL ES 2 and 3 (through EGL once the surfaces exist) and has no
// Metal device.
bool TryRenderingAPI(int api)
{
    switch (api)
    {
    case apiOpenGLES2: return true;
    case apiOpenGLES3: return _ios70orNewer;
    case apiMetal: return false;
    }
    return false;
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

int KorvoSelectedRenderingAPI() { return _renderingAPI; }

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
    _enableRunLoopAcceptInput = interval == 1 && UIDeviceProcessorCount() > 1;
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
    // The orientation request and the surface re-creation join here with the views.
    KorvoDeliverUIEvents();
    if (!KorvoIsPaused())
        KorvoRepaint();
}

void KorvoRepaint()
{
    KorvoInputProcess();
    KorvoStartFrame(nullptr, nullptr);
    KorvoPlayerLoop();
    if (PlatformExitRequested())
        return;
    KorvoEndFrame();
}

void KorvoAppController::callbackGfxInited()
{
    _renderingInited = true;
    shouldAttachRenderDelegate();
}

void KorvoAppController::callbackPresent(const void*)
{
    if (_didResignActive || _skipPresent)
        return;
    ++m_PresentedFrames;
}
