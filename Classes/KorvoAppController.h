#pragma once
// The application delegate: starts the engine in two stages (without graphics at launch, with
// graphics on the first activation), drives the display link, and turns the life-cycle calls into
// the engine's pause, focus and shutdown calls. Subclasses extend it through the virtual hooks.
//
// It owns the window, the engine view and its root view controllers (one autorotating, one per
// fixed orientation, each made on first use), shows the splash screen until the first scene is
// loaded, and posts the platform notifications and opened URLs for the plug-ins.
//
// The deprecated hooks createKorvoViewImpl, createViewHierarchyImpl and createViewHierarchy are
// final here: a subclass that still defines one does not compile.

#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/UI/KorvoView.h"
#include "Classes/UI/KorvoViewController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UILocalNotification.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIView.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DisplayConnection;

// The platform notification names (kKorvoDidReceiveLocalNotification, ...) come with the plug-in
// listeners; the delegate posts them with itself as object.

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

    // [SECTION] Notifications and URLs (each posts first, then hands the object to the engine;
    // a notification in the launch options goes to the engine at launch). The posted dictionary
    // is the object's text form: a local notification's texts, a payload's top-level strings and
    // numbers, the token as lower-case hexadecimal under "token", the error under "error".
    void didReceiveLocalNotification(const UILocalNotification& notification);
    void didReceiveRemoteNotification(const NSPropertyList& userInfo);
    // The handler, when given, is called with the background-fetch result 1 (new data).
    void didReceiveRemoteNotificationWithHandler(const NSPropertyList& userInfo, const std::function<void(int)>& handler);
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token);
    // No description: "unknown error".
    void didFailToRegisterForRemoteNotificationsWithError(const std::optional<std::string>& error);
    // Null arguments are nil: their keys are left out of the posted dictionary. Answers true.
    bool openURL(const char* url, const char* sourceApplication, const char* annotation);
    bool openURL(UIApplication&, const std::string& url) override;
    void audioRouteChanged(UIApplication&, const std::string& route) override;

    // [SECTION] Hooks for subclasses
    virtual void shouldAttachRenderDelegate() {}
    virtual void preStartKorvo() {}
    // A new engine view from the main screen.
    virtual std::shared_ptr<KorvoView> createKorvoView();
    // Builds the window's content at launch: the root controller, the splash screen and the
    // activity indicator.
    virtual void createUI();
    // Hides the splash, re-creates the main surface, puts the engine view on screen, marks the
    // engine ready and renders one frame unpresented, then one normal frame.
    virtual void showGameUI();
    // A snapshot of the root view shown while inactive (null before iOS 8).
    virtual std::shared_ptr<UIView> createSnapshotView();
    // Every interface orientation; the view controllers decide the rest.
    virtual unsigned supportedInterfaceOrientationsForWindow() { return 30; }
    virtual void createKorvoViewImpl() final {}     // deprecated: override createKorvoView
    virtual void createViewHierarchyImpl() final {} // deprecated: override willStartWithViewController
    virtual void createViewHierarchy() final {}     // deprecated: use createUI

    // [SECTION] View handling
    std::shared_ptr<UIViewController> createAutorotatingKorvoViewController();
    std::shared_ptr<UIViewController> createKorvoViewControllerForOrientation(int orientation);
    std::shared_ptr<UIViewController> createRootViewControllerForOrientation(int orientation);
    std::shared_ptr<UIViewController> createRootViewController();
    UIViewController* topMostController();
    virtual void willStartWithViewController(const std::shared_ptr<UIViewController>& controller);
    virtual void willTransitionToViewController(const std::shared_ptr<UIViewController>& to, UIViewController* from);
    void transitionToViewController(const std::shared_ptr<UIViewController>& controller);
    void updateAppOrientation(int orientation);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void orientInterface(int orientation);
    void orientKorvo(int orientation) { orientInterface(orientation); }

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
    virtual void checkOrientationRequest();
    virtual void recreateMainSurfaceIfNeeded();
    virtual void recreateMainSurface();
    bool paused() const;
    void setPaused(bool paused);

    // When set, called instead of ending the process on a quit the scripts request.
    std::function<void()> quitHandler;

    // The render-plugin delegate: told when the main display exists, around each re-creation of its
    // surface and when each frame is resolved. A subclass attaches it in shouldAttachRenderDelegate.
    std::shared_ptr<RenderPluginDelegate> renderDelegate;

    UIRect windowBounds() const { return m_WindowBounds; }
    CADisplayLink* displayLink() const { return m_DisplayLink.get(); }
    bool hasSnapshotView() const { return (bool)_snapshotView; }
    int presentedFrames() const { return m_PresentedFrames; }
    UIWindow* window() const { return _window.get(); }
    KorvoView* korvoView() const { return _korvoView.get(); }
    UIView* rootView() const { return _rootView.get(); }
    UIViewController* rootViewController() const { return _rootController.get(); }
    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    int interfaceOrientation() const { return _curOrientation; }

protected:
    void removeSnapshotView();

    std::shared_ptr<UIWindow> _window;
    std::shared_ptr<KorvoView> _korvoView;
    std::shared_ptr<UIView> _rootView;
    std::shared_ptr<UIViewController> _rootController;
    std::shared_ptr<UIViewController> _viewControllerForOrientation[5];
    std::shared_ptr<UIView> _snapshotView;
    DisplayConnection* _mainDisplay = nullptr;
    int _curOrientation = 0;

private:
    UIRect m_WindowBounds{0, 0, 0, 0};
    std::unique_ptr<CADisplayLink> m_DisplayLink;
    std::atomic<int> m_PresentedFrames{0}; // counted where the device presents
};

// What the engine and the plug-ins use to reach the shell.
UIViewController* KorvoGetGLViewController();
KorvoView* KorvoGetGLView();
int KorvoCurrentOrientation();
void AppController_SendNotificationWithArg(const char* name, const std::map<std::string, std::string>& arg);
void AppController_SendKorvoViewControllerNotification(const char* name);

// The scripts' quit: marks the application inactive, then calls the quit handler or ends the process
// with status 0.
void KorvoRequestQuit();
// One frame on the main display: input, frame start, the player loop, frame end.
void KorvoRepaint();
// The graphics device exists / the graphics back end presents: forwarded to the delegate.
void KorvoGfxInitedCallback(void* device);
void KorvoPresentContextCallback(const void* params);
void KorvoFrameResolvedCallback();
int KorvoSelectedRenderingAPI();
// Installs the device's input and platform services, unless the process installed services of its
// own. The app controller calls it; the player calls it before the trampoline, whose crash handling
// goes through them.
void KorvoInstallInputServices();

void ResetShellStateForTests();

// The outside services' native sides the shell feeds at launch: the crash reporter's folder and
// log, the message queue of deep links and the screen recorder, the recorder's alert and preview,
// the feedback service's interactions, the audio session's route and the appearance hook.
void InstallOutsideServiceNatives(const HeadlessRunOptions& options);
