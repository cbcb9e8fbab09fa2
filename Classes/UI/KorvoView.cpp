#include "Classes/UI/KorvoView.h"

#include "Classes/Korvo/DisplayManager.h"
#include "Classes/KorvoAppController.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/Metal/Metal.h"
#include "Platform/UIKit/UITouch.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
const char* s_LayerClass = nullptr;
}

// [SECTION] KorvoRenderingView
KorvoRenderingView::KorvoRenderingView(UIRect frame)
    : UIView(frame), m_LayerView(std::make_shared<DisplayLayerView>(UIRect{0, 0, frame.width, frame.height}, true))
{
}

void KorvoRenderingView::InitializeForAPI(int api)
{
    switch (api)
    {
    case apiOpenGLES2:
    case apiOpenGLES3: s_LayerClass = "CAEAGLLayer"; break;
    case apiMetal: s_LayerClass = "CAMetalLayer"; break;
    default: s_LayerClass = nullptr; break;
    }
}

const char* KorvoRenderingView::layerClass() { return s_LayerClass; }

// [SECTION] KorvoView
KorvoView::KorvoView(UIRect frame, float scaleFactor) : KorvoRenderingView(frame)
{
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    setContentScaleFactor(scaleFactor);
    isAccessibilityElement = true;
    accessibilityTraits = UIAccessibilityTraitAllowsDirectInteraction;
    onUpdateSurfaceSize(CGSize{frame.width, frame.height});
    if (KorvoSelectedRenderingAPI() == apiMetal && m_LayerView->metalLayer())
        m_LayerView->metalLayer()->framebufferOnly = false;
}

std::shared_ptr<KorvoView> KorvoView::initFromMainScreen()
{
    const UIScreen* screen = UIScreen::mainScreen();
    return std::make_shared<KorvoView>(screen ? screen->bounds : UIRect{0, 0, 0, 0}, KorvoScreenScaleFactor(screen));
}

void KorvoView::onUpdateSurfaceSize(CGSize size)
{
    m_SurfaceSize = size;
    const float scale = contentScaleFactor();
    const unsigned width = (unsigned)(size.width * scale), height = (unsigned)(size.height * scale);
    m_CurOrientation = KorvoReportResizeView(width, height, contentOrientation());
    // The layer follows: the Metal drawable size is the layer's bounds times its scale.
    m_LayerView->setContentScaleFactor(scale);
    m_LayerView->setBounds(UIRect{0, 0, size.width, size.height});
}

void KorvoView::layoutSubviews()
{
    const UIRect b = bounds();
    if (m_SurfaceSize.width != b.width || m_SurfaceSize.height != b.height)
        m_RecreateView = true;
    onUpdateSurfaceSize(CGSize{b.width, b.height});
    const std::vector<std::shared_ptr<UIView>> children = subviews();
    for (const auto& child : children)
        if (auto* listener = dynamic_cast<KorvoViewLayoutListener*>(child.get()))
            listener->onKorvoUpdateViewLayout();
    UIView::layoutSubviews();
}

void KorvoView::willRotateToOrientation(int toOrientation, int fromOrientation)
{
    if (fromOrientation == 0)
        m_CurOrientation = ConvertToKorvoScreenOrientation(toOrientation);
    else
        m_CurOrientation = OrientationAfterTransform(
            m_CurOrientation, TransformBetweenOrientations(ConvertToKorvoScreenOrientation(fromOrientation),
                                                           ConvertToKorvoScreenOrientation(toOrientation)));
}

void KorvoView::didRotate()
{
    if (!m_RecreateView)
        return;
    recreateGLESSurface();
    if (_korvoAppReady && !KorvoIsPaused())
        KorvoRepaint();
}

namespace
{
// The size the engine renders at: the screen manager's when it has one, else the view's pixels.
void RenderingResolution(const KorvoView& view, int& width, int& height)
{
    const ScreenManager& screen = GetScreenManager();
    width = screen.GetWidth();
    height = screen.GetHeight();
    if (width <= 0 || height <= 0)
    {
        width = (int)(view.surfaceSize().width * view.contentScaleFactor());
        height = (int)(view.surfaceSize().height * view.contentScaleFactor());
    }
}
}

void KorvoView::recreateGLESSurfaceIfNeeded()
{
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    const KorvoDisplaySurfaceBase* record = main ? main->surface() : nullptr;
    if (!record)
    {
        if (m_RecreateView)
            recreateGLESSurface();
        return;
    }
    int width = 0, height = 0;
    RenderingResolution(*this, width, height);
    const int samples = KorvoGetDesiredMSAASampleCount(0);
    const bool srgb = KorvoGetSRGBRequested(), noDepth = KorvoDisableDepthAndStencilBuffers();
    if (m_RecreateView || (int)record->targetWidth != width || (int)record->targetHeight != height ||
        (record->disableDepthAndStencil != 0) != noDepth || (_supportsMSAA && record->msaaSampleCount != samples) ||
        (record->srgb != 0) != srgb)
        recreateGLESSurface();
}

void KorvoView::recreateGLESSurface()
{
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    if (!_renderingInited || !main)
    {
        m_RecreateView = false;
        return;
    }
    int width = 0, height = 0;
    RenderingResolution(*this, width, height);
    const int viewWidth = (int)(m_SurfaceSize.width * contentScaleFactor());
    const int viewHeight = (int)(m_SurfaceSize.height * contentScaleFactor());
    const bool ownSize = width == viewWidth && height == viewHeight;
    RenderingSurfaceParams params = {KorvoGetDesiredMSAASampleCount(0),
                                     ownSize ? -1 : width,
                                     ownSize ? -1 : height,
                                     KorvoGetSRGBRequested() ? 1 : 0,
                                     KorvoDisableDepthAndStencilBuffers() ? 1 : 0,
                                     0};
    KorvoAppController* app = KorvoAppController::Get();
    RenderPluginDelegate* delegate = app ? app->renderDelegate.get() : nullptr;
    if (delegate && delegate->respondsToSelector(kSelOnBeforeMainDisplaySurfaceRecreate))
        delegate->onBeforeMainDisplaySurfaceRecreate(&params);
    main->recreateSurface(params);
    // The engine takes the new buffers and their size (the cameras' aspect follows).
    if (KorvoDisplaySurfaceBase* surface = main->surface())
        KorvoReportBackbufferChange(surface->korvoColorBuffer, surface->korvoDepthBuffer);
    if (delegate && delegate->respondsToSelector(kSelOnAfterMainDisplaySurfaceRecreate))
        delegate->onAfterMainDisplaySurfaceRecreate();
    if (_korvoAppReady)
    {
        _skipPresent = true;
        if (!KorvoIsPaused())
            KorvoRepaint();
        _skipPresent = false;
    }
    m_RecreateView = false;
}

void KorvoView::touchesBegan(const UITouchSet& touches, const UIEvent& event) { KorvoSendTouchesBegin(touches, event); }
void KorvoView::touchesMoved(const UITouchSet& touches, const UIEvent& event) { KorvoSendTouchesMoved(touches, event); }
void KorvoView::touchesEnded(const UITouchSet& touches, const UIEvent& event) { KorvoSendTouchesEnded(touches, event); }
void KorvoView::touchesCancelled(const UITouchSet& touches, const UIEvent& event)
{
    KorvoSendTouchesCancelled(touches, event);
}
