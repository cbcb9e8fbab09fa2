#pragma once
// The displays the shell drives: one DisplayConnection per connected screen, each with its window,
// view and render surface record, kept by the DisplayManager singleton. Main thread, except that a
// render thread presents: the list of displays then changes only on that thread, between its
// commands (KorvoRunOnRenderThread), while the main thread waits.
//
// Per frame: KorvoStartFrameRendering (the engine, at frame start) -> the engine renders -> the
// present callback presents every display -> endFrameRendering after the player loop.

#include "Classes/Korvo/KorvoDisplaySurface.h"
#include "Platform/UIKit/UIScreen.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CAEAGLLayer;
class CAMetalLayer;

// A view the shell renders into: its bounds in points, its content scale and the layer of the
// selected API (an OpenGL ES or a Metal layer; neither for a plain view). Layers are retained.
class DisplayLayerView
{
public:
    // useForRendering: a layer of the selected rendering API; otherwise a plain view.
    DisplayLayerView(UIRect bounds, bool useForRendering);
    virtual ~DisplayLayerView();
    DisplayLayerView(const DisplayLayerView&) = delete;
    DisplayLayerView& operator=(const DisplayLayerView&) = delete;

    UIRect bounds() const { return m_Bounds; }
    void setBounds(UIRect bounds);
    float contentScaleFactor() const { return m_Scale; }
    void setContentScaleFactor(float scale);
    bool hasLayer() const { return m_GLLayer || m_MetalLayer; }
    CAEAGLLayer* eaglLayer() const { return m_GLLayer; }
    CAMetalLayer* metalLayer() const { return m_MetalLayer; }
    // The layer's bounds size (that of the view); (0, 0) without a layer.
    float layerWidth() const;
    float layerHeight() const;

private:
    void SyncLayer();
    UIRect m_Bounds;
    float m_Scale = 1.0f;
    CAEAGLLayer* m_GLLayer = nullptr;
    CAMetalLayer* m_MetalLayer = nullptr;
};

// The window on one screen.
struct DisplayWindow
{
    UIRect frame{0, 0, 0, 0};
    const UIScreen* screen = nullptr;
    bool hidden = true;
    bool keyWindow = false;
    std::shared_ptr<DisplayLayerView> rootView;
};

class DisplayConnection
{
public:
    explicit DisplayConnection(const UIScreen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // Adopts the window and view made elsewhere (the main display's).
    void createWithWindow(std::shared_ptr<DisplayWindow> window, std::shared_ptr<DisplayLayerView> view);
    // For an external screen: a window and a view (rendering or plain) of the screen's bounds.
    void createView(bool useForRendering, bool showRightAway = true);
    void shouldShowWindow(bool show);
    // Creates the surface record once, for the selected API.
    void initRendering();
    // Brings the record in line with the parameters and the view's size, creating only what changed.
    void recreateSurface(RenderingSurfaceParams params);
    // Presents the surface, then applies a requested rendering resolution.
    void present();
    // The surface is re-created at that size after the next present.
    void requestRenderingResolution(float width, float height);

    const UIScreen* screen() const { return m_Screen; }
    DisplayWindow* window() const { return m_Window.get(); }
    DisplayLayerView* view() const { return m_View.get(); }
    float screenWidth() const { return m_ScreenSize[0]; }
    float screenHeight() const { return m_ScreenSize[1]; }
    KorvoDisplaySurfaceBase* surface() const { return m_Surface; }
    KorvoDisplaySurfaceGLES* surfaceGLES() const;
    KorvoDisplaySurfaceMTL* surfaceMTL() const;
    bool needRecreateSurface() const { return m_NeedRecreateSurface; }
    float requestedRenderingWidth() const { return m_RequestedRenderingSize[0]; }
    float requestedRenderingHeight() const { return m_RequestedRenderingSize[1]; }

private:
    // The two above on the thread where the device's context is current.
    void recreateSurfaceHere(RenderingSurfaceParams params);
    void destroySurface();

    bool m_NeedRecreateSurface = false;
    float m_RequestedRenderingSize[2] = {-1, -1};
    const UIScreen* m_Screen;
    std::shared_ptr<DisplayWindow> m_Window;
    std::shared_ptr<DisplayLayerView> m_View;
    float m_ScreenSize[2] = {0, 0};
    KorvoDisplaySurfaceBase* m_Surface = nullptr;
};

class DisplayManager
{
public:
    // Creates the singleton; a second call is a programming error.
    static void Initialize();
    // The singleton, created on first use.
    static DisplayManager* Instance();

    // The platform's screens: the main screen, then those connected since (in order).
    static std::vector<const UIScreen*> Screens();

    void registerScreen(const UIScreen* screen);
    unsigned displayCount() const { return (unsigned)m_Displays.size(); }
    bool displayAvailable(const UIScreen* screen) const { return display(screen) != nullptr; }
    DisplayConnection* display(const UIScreen* screen) const;
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    // Displays with a surface, in registration order.
    void enumerateDisplaysWithBlock(const std::function<void(DisplayConnection&)>& block) const;

    void startFrameRendering();
    void endFrameRendering();
    void present();
    void updateDisplayListInKorvo();
    // The platform's connect and disconnect notifications.
    void screenDidConnect(const UIScreen* screen);
    void screenDidDisconnect(const UIScreen* screen);

    // Drops every display and the singleton (tests).
    static void DestroyForTests();

private:
    DisplayManager();
    ~DisplayManager();
    // Drops the screen's display (on the thread where the device's context is current).
    void forgetScreen(const UIScreen* screen);
    std::vector<std::pair<const UIScreen*, std::unique_ptr<DisplayConnection>>> m_Displays;
    DisplayConnection* m_MainDisplay = nullptr;
};

// [SECTION] Shell functions for the engine
float KorvoScreenScaleFactor(const UIScreen* screen);
unsigned KorvoDisplayManager_DisplayCount();
bool KorvoDisplayManager_DisplayAvailable(const UIScreen* screen);
// Sets the display up on first use (window, view, surface); (0, 0) for a screen without a connection.
void KorvoDisplayManager_DisplayRenderingResolution(const UIScreen* screen, int* width, int* height);
EAGLContext* KorvoGetMainScreenContextGLES();
EAGLContext* KorvoGetContextEAGL();
void KorvoStartFrameRendering();
// The main display's record, created for the selected API (the engine's device creation calls it).
void KorvoInitMainScreenRenderingCallback();
