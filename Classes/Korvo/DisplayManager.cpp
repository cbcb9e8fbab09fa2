#include "Classes/Korvo/DisplayManager.h"

#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/Metal/Metal.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Utilities/StartupTimings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
DisplayManager* s_Instance = nullptr;
std::vector<const UIScreen*> s_ExternalScreens; // connected since start, in order

bool IsMetal(const KorvoDisplaySurfaceBase* s) { return s->api == apiMetal; }

// Set up enough to render: OpenGL ES has its system framebuffer, Metal its layer.
bool SurfaceReady(const KorvoDisplaySurfaceBase* s)
{
    if (IsMetal(s))
        return static_cast<const KorvoDisplaySurfaceMTL*>(s)->layer != nullptr;
    return static_cast<const KorvoDisplaySurfaceGLES*>(s)->systemFramebuffer != 0;
}

void StartFrame(KorvoDisplaySurfaceBase* s)
{
    if (IsMetal(s))
        StartFrameRenderingMTL(static_cast<KorvoDisplaySurfaceMTL*>(s));
    else
        StartFrameRenderingGLES(static_cast<KorvoDisplaySurfaceGLES*>(s));
}
}

// [SECTION] Views
DisplayLayerView::DisplayLayerView(UIRect bounds, bool useForRendering) : m_Bounds(bounds)
{
    if (useForRendering)
    {
        if (KorvoSelectedRenderingAPI() == apiMetal)
            m_MetalLayer = CAMetalLayer::Create();
        else
            m_GLLayer = CAEAGLLayer::Create();
    }
    SyncLayer();
}

DisplayLayerView::~DisplayLayerView()
{
    ReleaseObject(m_GLLayer);
    ReleaseObject(m_MetalLayer);
}

void DisplayLayerView::setBounds(UIRect bounds)
{
    m_Bounds = bounds;
    SyncLayer();
}

void DisplayLayerView::setContentScaleFactor(float scale)
{
    m_Scale = scale;
    SyncLayer();
}

void DisplayLayerView::SyncLayer()
{
    if (m_GLLayer)
    {
        m_GLLayer->boundsWidth = m_Bounds.width;
        m_GLLayer->boundsHeight = m_Bounds.height;
        m_GLLayer->contentsScale = m_Scale;
    }
    if (m_MetalLayer)
    {
        m_MetalLayer->boundsWidth = m_Bounds.width;
        m_MetalLayer->boundsHeight = m_Bounds.height;
        m_MetalLayer->contentsScale = m_Scale;
    }
}

float DisplayLayerView::layerWidth() const { return hasLayer() ? m_Bounds.width : 0.0f; }
float DisplayLayerView::layerHeight() const { return hasLayer() ? m_Bounds.height : 0.0f; }

// [SECTION] Display connection
DisplayConnection::DisplayConnection(const UIScreen* screen) : m_Screen(screen)
{
    // The current mode is the preferred one: the screen's pixels; overscan is not compensated.
    if (screen)
    {
        m_ScreenSize[0] = screen->bounds.width * screen->scale;
        m_ScreenSize[1] = screen->bounds.height * screen->scale;
    }
}

DisplayConnection::~DisplayConnection()
{
    KorvoRunOnRenderThread([this] { destroySurface(); }, true);
    m_View.reset();
    m_Window.reset();
}

void DisplayConnection::destroySurface()
{
    if (m_Surface)
    {
        if (IsMetal(m_Surface))
        {
            KorvoDisplaySurfaceMTL* s = surfaceMTL();
            DestroySystemRenderingSurfaceMTL(s);
            DestroyRenderingSurfaceMTL(s);
            DestroySharedDepthbufferMTL(s);
            DestroyKorvoRenderBuffersMTL(s);
            ReleaseObject(s->drawable);
            ReleaseObject(s->commandQueue); // made for this display alone
            ReleaseObject(s->device);
            ReleaseObject(s->layer);
        }
        else
        {
            KorvoDisplaySurfaceGLES* s = surfaceGLES();
            DestroySystemRenderingSurfaceGLES(s);
            DestroyRenderingSurfaceGLES(s);
            DestroySharedDepthbufferGLES(s);
            DestroyKorvoRenderBuffersGLES(s);
            ReleaseObject(s->context);
            ReleaseObject(s->layer);
        }
        free(m_Surface);
        m_Surface = nullptr;
    }
}

void DisplayConnection::createWithWindow(std::shared_ptr<DisplayWindow> window, std::shared_ptr<DisplayLayerView> view)
{
    m_Window = std::move(window);
    m_View = std::move(view);
    const float scale = m_View ? m_View->contentScaleFactor() : 1.0f;
    m_ScreenSize[0] = m_View ? std::round(m_View->layerWidth()) * scale : 0.0f;
    m_ScreenSize[1] = m_View ? std::round(m_View->layerHeight()) * scale : 0.0f;
}

void DisplayConnection::createView(bool useForRendering, bool showRightAway)
{
    PlatformAssert(m_Screen != UIScreen::mainScreen(),
                   "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
    if (m_View)
        return;
    const UIRect bounds = m_Screen ? m_Screen->bounds : UIRect{0, 0, 0, 0};
    auto window = std::make_shared<DisplayWindow>();
    window->frame = bounds;
    window->screen = m_Screen;
    auto view = std::make_shared<DisplayLayerView>(bounds, useForRendering);
    view->setContentScaleFactor(KorvoScreenScaleFactor(m_Screen));
    createWithWindow(window, view);
    if (showRightAway)
    {
        window->rootView = view;
        window->hidden = false;
        window->keyWindow = true;
    }
}

void DisplayConnection::shouldShowWindow(bool show)
{
    if (!m_Window)
        return;
    m_Window->hidden = !show;
    m_Window->screen = show ? m_Screen : nullptr;
}

void DisplayConnection::initRendering()
{
    if (m_Surface)
        return;
    const int api = KorvoSelectedRenderingAPI();
    if (api == apiMetal)
    {
        auto* s = (KorvoDisplaySurfaceMTL*)calloc(1, sizeof(KorvoDisplaySurfaceMTL));
        s->layer = RetainObject(m_View ? m_View->metalLayer() : nullptr);
        s->device = RetainObject(KorvoGetMetalDevice());
        s->commandQueue = s->device ? s->device->newCommandQueue() : nullptr;
        m_Surface = s;
    }
    else
    {
        auto* s = (KorvoDisplaySurfaceGLES*)calloc(1, sizeof(KorvoDisplaySurfaceGLES));
        s->layer = RetainObject(m_View ? m_View->eaglLayer() : nullptr);
        StartupTiming timing(kStartupContext);
        s->context = KorvoCreateContextEAGL(KorvoGetDataContextEAGL(), 0);
        m_Surface = s;
    }
    m_Surface->api = api;
}

void DisplayConnection::recreateSurface(RenderingSurfaceParams params)
{
    // The surfaces' GPU objects are made where the device's context is current.
    KorvoRunOnRenderThread([this, params] { recreateSurfaceHere(params); }, true);
}

void DisplayConnection::recreateSurfaceHere(RenderingSurfaceParams params)
{
    initRendering();
    KorvoDisplaySurfaceBase* s = m_Surface;
    const float scale = KorvoScreenScaleFactor(m_Screen);
    m_ScreenSize[0] = m_View ? m_View->layerWidth() * scale : 0.0f;
    m_ScreenSize[1] = m_View ? m_View->layerHeight() * scale : 0.0f;

    const bool systemSizeChanged = (float)s->systemWidth != m_ScreenSize[0] || (float)s->systemHeight != m_ScreenSize[1];
    const bool msaaChanged = _supportsMSAA && s->msaaSampleCount != params.msaaSampleCount;

    bool recreateTarget = false, recreateDepth = false;
    if ((params.renderWidth > 0 && (uint32_t)params.renderWidth != s->targetWidth) ||
        (params.renderHeight > 0 && (uint32_t)params.renderHeight != s->targetHeight) ||
        (params.renderWidth <= 0 && s->targetWidth != s->systemWidth) ||
        (params.renderHeight <= 0 && s->targetHeight != s->systemHeight) || systemSizeChanged)
        recreateTarget = recreateDepth = true;
    else
    {
        recreateTarget = msaaChanged || params.useCVTextureCache != s->useCVTextureCache;
        recreateDepth = msaaChanged || params.disableDepthAndStencil != s->disableDepthAndStencil;
    }

    s->disableDepthAndStencil = params.disableDepthAndStencil;
    s->systemWidth = (uint32_t)m_ScreenSize[0];
    s->systemHeight = (uint32_t)m_ScreenSize[1];
    s->targetWidth = params.renderWidth > 0 ? (uint32_t)params.renderWidth : s->systemWidth;
    s->targetHeight = params.renderHeight > 0 ? (uint32_t)params.renderHeight : s->systemHeight;
    s->msaaSampleCount = _supportsMSAA ? params.msaaSampleCount : 0;
    s->useCVTextureCache = params.useCVTextureCache;
    s->srgb = params.srgb;

    bool systemCreated = false;
    if (IsMetal(s))
    {
        KorvoDisplaySurfaceMTL* m = surfaceMTL();
        if (systemSizeChanged || !m->drawableTexture)
        {
            CreateSystemRenderingSurfaceMTL(m);
            systemCreated = true;
        }
        if (recreateTarget)
            CreateRenderingSurfaceMTL(m);
        if (recreateDepth)
            CreateSharedDepthbufferMTL(m);
        // A rebuilt depth buffer needs new engine surfaces too, or they would wrap the old one.
        if (recreateTarget || recreateDepth || systemCreated)
            CreateKorvoRenderBuffersMTL(m);
    }
    else
    {
        KorvoDisplaySurfaceGLES* g = surfaceGLES();
        const bool depthOnSystem = !g->targetFramebuffer && !g->msaaFramebuffer;
        if (systemSizeChanged || !g->systemFramebuffer)
        {
            CreateSystemRenderingSurfaceGLES(g);
            systemCreated = true;
        }
        // The depth buffer is attached to the framebuffer the engine renders into: when that one is
        // made anew, the depth buffer is too, or the new framebuffer would render without depth.
        if (recreateTarget || (systemCreated && depthOnSystem))
            recreateDepth = true;
        if (recreateTarget)
            CreateRenderingSurfaceGLES(g);
        if (recreateDepth)
            CreateSharedDepthbufferGLES(g);
        if (recreateTarget || recreateDepth || systemCreated)
            CreateKorvoRenderBuffersGLES(g);
    }
}

void DisplayConnection::present()
{
    if (!m_Surface)
        return;
    if (IsMetal(m_Surface))
    {
        PreparePresentMTL(surfaceMTL());
        PresentMTL(surfaceMTL());
    }
    else
    {
        PreparePresentGLES(surfaceGLES());
        PresentGLES(surfaceGLES());
    }
    if (m_NeedRecreateSurface)
    {
        RenderingSurfaceParams params = {m_Surface->msaaSampleCount,
                                         (int32_t)m_RequestedRenderingSize[0],
                                         (int32_t)m_RequestedRenderingSize[1],
                                         m_Surface->srgb,
                                         m_Surface->disableDepthAndStencil,
                                         m_Surface->cvTextureCache != nullptr};
        recreateSurface(params);
        m_NeedRecreateSurface = false;
        m_RequestedRenderingSize[0] = (float)m_Surface->targetWidth;
        m_RequestedRenderingSize[1] = (float)m_Surface->targetHeight;
    }
}

void DisplayConnection::requestRenderingResolution(float width, float height)
{
    m_RequestedRenderingSize[0] = width;
    m_RequestedRenderingSize[1] = height;
    m_NeedRecreateSurface = true;
}

KorvoDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    PlatformAssert(!m_Surface || m_Surface->api != apiMetal, "_surface->api != apiMetal");
    return static_cast<KorvoDisplaySurfaceGLES*>(m_Surface);
}

KorvoDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    PlatformAssert(!m_Surface || m_Surface->api == apiMetal, "_surface->api == apiMetal");
    return static_cast<KorvoDisplaySurfaceMTL*>(m_Surface);
}

// [SECTION] Display manager
void DisplayManager::Initialize()
{
    PlatformAssert(s_Instance == nullptr, "[DisplayManager Initialize] called after creating handler");
    s_Instance = new DisplayManager();
}

DisplayManager* DisplayManager::Instance()
{
    if (!s_Instance)
        s_Instance = new DisplayManager();
    return s_Instance;
}

std::vector<const UIScreen*> DisplayManager::Screens()
{
    std::vector<const UIScreen*> screens;
    if (const UIScreen* main = UIScreen::mainScreen())
        screens.push_back(main);
    screens.insert(screens.end(), s_ExternalScreens.begin(), s_ExternalScreens.end());
    return screens;
}

DisplayManager::DisplayManager()
{
    for (const UIScreen* screen : Screens())
        registerScreen(screen);
    m_MainDisplay = display(UIScreen::mainScreen());
}

DisplayManager::~DisplayManager()
{
    // The main display goes last, as its context seeds the others' share group.
    for (auto it = m_Displays.rbegin(); it != m_Displays.rend(); ++it)
        it->second.reset();
}

void DisplayManager::registerScreen(const UIScreen* screen)
{
    auto connection = std::make_unique<DisplayConnection>(screen);
    for (auto& entry : m_Displays)
        if (entry.first == screen)
        {
            if (m_MainDisplay == entry.second.get())
                m_MainDisplay = connection.get();
            entry.second = std::move(connection);
            return;
        }
    m_Displays.emplace_back(screen, std::move(connection));
}

DisplayConnection* DisplayManager::display(const UIScreen* screen) const
{
    for (const auto& entry : m_Displays)
        if (entry.first == screen)
            return entry.second.get();
    return nullptr;
}

void DisplayManager::enumerateDisplaysWithBlock(const std::function<void(DisplayConnection&)>& block) const
{
    // A block may set up another display (and so add nothing here): walk a copy.
    std::vector<DisplayConnection*> displays;
    for (const auto& entry : m_Displays)
        if (entry.second->surface())
            displays.push_back(entry.second.get());
    for (DisplayConnection* connection : displays)
        block(*connection);
}

void DisplayManager::startFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection& d) { StartFrame(d.surface()); });
}

void DisplayManager::endFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection& d) {
        if (IsMetal(d.surface()))
            EndFrameRenderingMTL(d.surfaceMTL());
        else
            EndFrameRenderingGLES(d.surfaceGLES());
    });
}

void DisplayManager::present()
{
    enumerateDisplaysWithBlock([](DisplayConnection& d) { d.present(); });
}

void DisplayManager::updateDisplayListInKorvo() { KorvoUpdateDisplayList(); }

void DisplayManager::screenDidConnect(const UIScreen* screen)
{
    if (!screen)
        return;
    if (screen != UIScreen::mainScreen() &&
        std::find(s_ExternalScreens.begin(), s_ExternalScreens.end(), screen) == s_ExternalScreens.end())
        s_ExternalScreens.push_back(screen);
    // A render thread walks the list while it presents: the list changes between its commands.
    KorvoRunOnRenderThread([this, screen] { registerScreen(screen); }, true);
    updateDisplayListInKorvo();
}

void DisplayManager::screenDidDisconnect(const UIScreen* screen)
{
    s_ExternalScreens.erase(std::remove(s_ExternalScreens.begin(), s_ExternalScreens.end(), screen),
                            s_ExternalScreens.end());
    KorvoRunOnRenderThread([this, screen] { forgetScreen(screen); }, true);
    updateDisplayListInKorvo();
}

void DisplayManager::forgetScreen(const UIScreen* screen)
{
    for (auto it = m_Displays.begin(); it != m_Displays.end(); ++it)
    {
        if (it->first != screen)
            continue;
        if (KorvoDisplaySurfaceBase* s = it->second->surface())
            KorvoDisableRenderBuffers(s->korvoColorBuffer, s->korvoDepthBuffer);
        if (m_MainDisplay == it->second.get())
            m_MainDisplay = nullptr;
        m_Displays.erase(it);
        return;
    }
}

void DisplayManager::DestroyForTests()
{
    delete s_Instance;
    s_Instance = nullptr;
    s_ExternalScreens.clear();
}

// [SECTION] Shell functions for the engine
float KorvoScreenScaleFactor(const UIScreen* screen)
{
    if (!screen)
        return 1.0f;
    return std::isnan(screen->scale) ? 1.0f : screen->scale;
}

unsigned KorvoDisplayManager_DisplayCount() { return DisplayManager::Instance()->displayCount(); }

bool KorvoDisplayManager_DisplayAvailable(const UIScreen* screen)
{
    return DisplayManager::Instance()->displayAvailable(screen);
}

void KorvoDisplayManager_DisplayRenderingResolution(const UIScreen* screen, int* width, int* height)
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* display = manager->display(screen);
    if (!display)
    {
        if (width)
            *width = 0;
        if (height)
            *height = 0;
        return;
    }
    if (display != manager->mainDisplay())
    {
        if (!display->view())
            display->createView(true);
        if (!display->surface() || !SurfaceReady(display->surface()))
        {
            RenderingSurfaceParams params = {0, -1, -1, 0, KorvoDisableDepthAndStencilBuffers() ? 1 : 0, 0};
            display->recreateSurface(params);
            DisplayConnection* main = manager->mainDisplay();
            KorvoRunOnRenderThread(
                [main] {
                    if (KorvoSelectedRenderingAPI() != apiMetal)
                        KorvoMakeCurrentContextEAGL(KorvoGetMainScreenContextGLES());
                    if (main && main->surface())
                        StartFrame(main->surface());
                },
                false);
        }
    }
    // The main display before its surface exists: the screen's own size.
    KorvoDisplaySurfaceBase* s = display->surface();
    if (width)
        *width = s ? (int)s->targetWidth : (int)display->screenWidth();
    if (height)
        *height = s ? (int)s->targetHeight : (int)display->screenHeight();
}

EAGLContext* KorvoGetMainScreenContextGLES()
{
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    if (!main || !main->surface() || main->surface()->api == apiMetal)
        return nullptr;
    return main->surfaceGLES()->context;
}

EAGLContext* KorvoGetContextEAGL() { return KorvoGetMainScreenContextGLES(); }

void KorvoStartFrameRendering() { DisplayManager::Instance()->startFrameRendering(); }

void KorvoInitMainScreenRenderingCallback()
{
    if (DisplayConnection* main = DisplayManager::Instance()->mainDisplay())
        main->initRendering();
}
