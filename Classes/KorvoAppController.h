#pragma once
// The application delegate: starts the engine in two stages (without graphics at launch, with
// graphics on the first activation), drives the display link, and turns the life-cycle calls into
// the engine's pause, focus and shutdown calls. Subclasses extend it through the virtual hooks.
//
// This is the launch road's part of the controller; views, displays, orientation and
// notifications join it through the same hooks.

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "Platform/UIKit/UIScreen.h"

#include <functional>
#include <memory>

// Process-wide shell flags, all false at start.
extern bool _korvoAppReady;       // the engine started with graphics and showed its first frame
extern bool _startKorvoScheduled; // startKorvo has been scheduled
extern bool _didResignActive;     // inactive: frames are not run
extern bool _wasPausedExternal;   // the game had paused the engine itself when the app went inactive
extern bool _skipPresent;         // the present callback does nothing
extern int _renderingAPI;         // 0 until chosen; then apiOpenGLES2, apiOpenGLES3 or apiMetal
extern bool _renderingInited;     // the graphics device reported itself ready
extern bool _enableRunLoopAcceptInput;

class KorvoAppController : public UIApplicationDelegate
{
public:
    KorvoAppController();
    ~KorvoAppController() override;

    // The delegate of the running application, if it is one of ours.
    static KorvoAppController* Get();

    // [SECTION] Life cycle
    bool willFinishLaunchingWithOptions(UIApplication&) override;
    bool didFinishLaunchingWithOptions(UIApplication&) override;
    void applicationDidBecomeActive(UIApplication&) override;
    void applicationWillResignActive(UIApplication&) override;
    void applicationDidEnterBackground(UIApplication&) override;
    void applicationWillEnterForeground(UIApplication&) override;
    void applicationWillTerminate(UIApplication&) override;
    void applicationDidReceiveMemoryWarning(UIApplication&) override;
    virtual void startKorvo(UIApplication&);

    // [SECTION] Hooks for subclasses
    virtual void shouldAttachRenderDelegate() {}
    virtual void preStartKorvo() {}
    virtual void createKorvoView() {}
    virtual void createUI() {}
    // Puts the engine view on screen, marks the engine ready and renders one frame unpresented.
    virtual void showGameUI();
    // A snapshot of the screen shown while inactive; false when none could be made.
    virtual bool createSnapshotView() { return true; }
    // Every interface orientation; the view controllers decide the rest.
    virtual unsigned supportedInterfaceOrientationsForWindow() { return 30; }

    // [SECTION] Rendering
    void selectRenderingAPI();
    int renderingAPI() const;
    void createDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void callbackGfxInited();
    void callbackPresent(const void* presentParams);
    void callbackFramerateChange(int targetFPS);
    // Rendering hooks the views fill: the orientation request, the main surface's re-creation
    // check (each frame) and its re-creation (graphics ready; by default at the engine's settings).
    virtual void checkOrientationRequest() {}
    virtual void recreateMainSurfaceIfNeeded() {}
    virtual void recreateMainSurface();
    bool paused() const;
    void setPaused(bool paused);

    // When set, called instead of ending the process on a quit the scripts request.
    std::function<void()> quitHandler;

    UIRect windowBounds() const { return m_WindowBounds; }
    CADisplayLink* displayLink() const { return m_DisplayLink.get(); }
    bool hasSnapshotView() const { return m_HasSnapshotView; }
    int presentedFrames() const { return m_PresentedFrames; }

protected:
    void removeSnapshotView() { m_HasSnapshotView = false; }

private:
    UIRect m_WindowBounds{0, 0, 0, 0};
    std::unique_ptr<CADisplayLink> m_DisplayLink;
    bool m_HasSnapshotView = false;
    int m_PresentedFrames = 0;
};

// The scripts' quit: marks the application inactive, then calls the quit handler or ends the process
// with status 0.
void KorvoRequestQuit();
// One frame on the main display: input, frame start, the player loop, frame end.
void KorvoRepaint();
// The graphics device exists / the graphics back end presents: forwarded to the delegate.
void KorvoGfxInitedCallback(void* device);
void KorvoPresentContextCallback(const void* params);
int KorvoSelectedRenderingAPI();

void ResetShellStateForTests();
