#include "Classes/KorvoAppController.h"

#include "Platform/NotificationsPlugin/NotificationsPlugin.h"

#include "Classes/CameraCapture.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/UI/KorvoViewController.h"
#include "Classes/Korvo/DisplayManager.h"
#include "Classes/KorvoADBanner.h"
#include "Classes/KorvoSensors.h"
#include "Classes/Korvo/KorvoDisplaySurface.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Classes/KorvoTrampoline.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/AVFoundation/AudioSession.h"
#include "Platform/CrashBreadcrumbs/CrashBreadcrumbs.h"
#include "Platform/DeepLinks/DeepLinks.h"
#include "Platform/Feedback/Feedback.h"
#include "Platform/ReplayKit/ScreenRecorder.h"
#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "External/GameKit/GameCenter.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "Runtime/Export/iOS/iOSInternalCalls.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalBackEnd.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/Utilities/HardwareInfoReporter.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

bool _korvoAppReady, _startKorvoScheduled, _didResignActive, _wasPausedExternal, _skipPresent;

namespace
{
KorvoAppController* s_Controller = nullptr;

UIApplicationDelegate* CreateKorvoAppController() { return new KorvoAppController(); }
UIApplicationDelegateClassRegistrar s_Registrar("KorvoAppController", CreateKorvoAppController);

int ScreenCount() { return UIScreen::mainScreen() ? 1 : 0; }
const void* ScreenHandle(int index) { return index == 0 ? UIScreen::mainScreen() : nullptr; }
void DisplayRenderingResolution(int index, int* width, int* height)
{
    const UIScreen* screen = index == 0 ? UIScreen::mainScreen() : nullptr;
    *width = screen ? (int)(screen->bounds.width * screen->scale) : 0;
    *height = screen ? (int)(screen->bounds.height * screen->scale) : 0;
}

UIView* EngineViewForInput() { return KorvoGetGLView(); }
void SetRenderTarget(void* color, void* depth)
{
    // A client in front of the device answers the active target's size from its own back-buffer
    // records: they take the shell target's size.
    GfxDevice* front = GetUncheckedGfxDevice();
    if (color && front && front != GetUncheckedRealGfxDevice())
    {
        const RenderSurfaceBase& target = static_cast<KorvoRenderSurface*>(color)->Engine();
        for (RenderSurfaceHandle record : {front->GetBackBufferColorSurface(), front->GetBackBufferDepthSurface()})
            if (record.object)
            {
                record.object->width = target.width;
                record.object->height = target.height;
            }
    }
    KorvoRunOnRenderThread(
        [color, depth] {
            KorvoSetRenderTarget(static_cast<KorvoRenderSurface*>(color), static_cast<KorvoRenderSurface*>(depth));
            GfxDeviceGLESAdoptShellTarget(static_cast<KorvoRenderSurface*>(color),
                                          static_cast<KorvoRenderSurface*>(depth));
        },
        false);
}
// [SECTION] The Metal device's view of the shell
RenderSurfaceMetal* EngineSurfaceMTL(void* surface)
{
    return surface ? &static_cast<KorvoRenderSurface*>(surface)->metal : nullptr;
}
void StartFrameMTL(void* color, void* depth) { metal::StartFrame(EngineSurfaceMTL(color), EngineSurfaceMTL(depth)); }
void SetDefaultFBOMTL(void* color, void* depth) { metal::SetAsDefaultFBO(EngineSurfaceMTL(color), EngineSurfaceMTL(depth)); }
void EndFrameMTL()
{
    MTLCommandBuffer* buffer = metal::PrepareEndFrame();
    mtl::Commit(buffer);
    ReleaseObject(buffer);
}
void InstallMetalBackEnd()
{
    metal::ShellHooks hooks;
    hooks.device = KorvoGetMetalDevice;
    hooks.commandQueue = KorvoGetMetalCommandQueue;
    hooks.bundle = KorvoGetMetalBundle;
    hooks.initMainScreenRendering = KorvoInitMainScreenRenderingCallback;
    hooks.startFrameRendering = KorvoStartFrameRendering;
    hooks.screenSize = [](unsigned& width, unsigned& height) {
        int w = 0, h = 0;
        DisplayRenderingResolution(0, &w, &h);
        width = unsigned(w);
        height = unsigned(h);
    };
    hooks.backbufferColor = [] { return EngineSurfaceMTL(KorvoBackbufferColor()); };
    hooks.backbufferDepth = [] { return EngineSurfaceMTL(KorvoBackbufferDepth()); };
    hooks.ios81OrNewer = [] { return _ios81orNewer; };
    metal::SetShellHooks(hooks);
    RegisterMetalGfxDevice();
}

void SurfaceSize(const void* surface, int* width, int* height)
{
    const KorvoRenderSurface* s = static_cast<const KorvoRenderSurface*>(surface);
    *width = s ? s->Engine().width : 0;
    *height = s ? s->Engine().height : 0;
}

// The device's services with the process's hardware and usage report.
class ShellServices final : public IPhoneInputServices
{
public:
    void ReportHardwareInfo() override { m_HardwareInfo.ReportHardwareInfo(); }
    void ShutdownHardwareInfo() override { m_HardwareInfo.Shutdown(); }

private:
    HardwareInfoReporter m_HardwareInfo;
};
ShellServices s_InputServices;
}

void KorvoInstallInputServices()
{
    IPlatformServices* current = &GetPlatformServices();
    SetPlatformServices(nullptr);
    IPlatformServices* fallback = &GetPlatformServices();
    SetPlatformServices(current == fallback ? &s_InputServices : current);
}

// The present paths tell the render delegate that a frame was resolved.
void KorvoFrameResolvedCallback()
{
    RenderPluginDelegate* delegate = s_Controller ? s_Controller->renderDelegate.get() : nullptr;
    if (delegate && delegate->respondsToSelector(kSelOnFrameResolved))
        delegate->onFrameResolved();
}

void KorvoGfxInitedCallback(void*)
{
    if (s_Controller)
        s_Controller->callbackGfxInited();
}

void KorvoPresentContextCallback(const void* params)
{
    if (s_Controller)
        s_Controller->callbackPresent(params);
}

namespace
{
// The full-screen movies' view of the shell.
void InstallMovieShellHooks()
{
    static std::map<const void*, std::unique_ptr<KorvoViewControllerListener>> s_Listeners;
    MovieShellHooks hooks;
    hooks.rootView = [] { return KorvoAppController::Get() ? KorvoAppController::Get()->rootView() : nullptr; };
    hooks.topMostController = [] { return KorvoAppController::Get() ? KorvoAppController::Get()->topMostController() : nullptr; };
    hooks.rootSupportedOrientations = [] {
        KorvoAppController* app = KorvoAppController::Get();
        UIViewController* root = app ? app->rootViewController() : nullptr;
        return root ? root->supportedInterfaceOrientations() : 30u;
    };
    hooks.registerListener = [](const void* owner, std::function<void()> didLayout) {
        auto listener = std::make_unique<KorvoViewControllerListener>();
        listener->viewDidLayoutSubviews = [didLayout](const NSNotification&) { didLayout(); };
        KorvoRegisterViewControllerListener(listener.get());
        s_Listeners[owner] = std::move(listener);
    };
    hooks.unregisterListener = [](const void* owner) {
        auto found = s_Listeners.find(owner);
        if (found == s_Listeners.end())
            return;
        KorvoUnregisterViewControllerListener(found->second.get());
        s_Listeners.erase(found);
    };
    KorvoSetMovieShellHooks(hooks);
}
}

// [SECTION] Notification helpers
namespace
{
std::map<std::string, std::string> NotificationText(const UILocalNotification& n)
{
    std::map<std::string, std::string> text;
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"alertBody", &n.alertBody}, {"alertAction", &n.alertAction}, {"alertLaunchImage", &n.alertLaunchImage},
        {"soundName", &n.soundName}, {"timeZone", &n.timeZone}};
    for (const auto& [key, value] : fields)
        if (*value)
            text[key] = **value;
    return text;
}

// The payload's top-level strings and numbers; dictionaries, arrays, data and dates are left out.
std::map<std::string, std::string> PayloadText(const NSPropertyList& payload)
{
    std::map<std::string, std::string> text;
    for (const auto& [key, value] : payload.dictionary())
    {
        if (value.kind() == NSPropertyList::kString)
            text[key] = value.string();
        else if (value.kind() == NSPropertyList::kNumber)
            text[key] = value.objCType() == "f" || value.objCType() == "d" ? std::to_string(value.doubleValue())
                                                                           : std::to_string(value.longLongValue());
    }
    return text;
}

// The platform's notification callbacks reach the delegate while it is installed.
KorvoAppController* s_NotificationReceiver = nullptr;
void InstallNotificationReceiver(KorvoAppController* controller)
{
    s_NotificationReceiver = controller;
    UILocalNotifications::Receiver receiver;
    receiver.localNotification = [](const UILocalNotification& n) {
        if (s_NotificationReceiver)
            s_NotificationReceiver->didReceiveLocalNotification(n);
    };
    receiver.remoteNotification = [](const NSPropertyList& payload) {
        if (s_NotificationReceiver)
            s_NotificationReceiver->didReceiveRemoteNotification(payload);
    };
    receiver.deviceToken = [](const std::vector<uint8_t>& token) {
        if (s_NotificationReceiver)
            s_NotificationReceiver->didRegisterForRemoteNotificationsWithDeviceToken(token);
    };
    receiver.registrationError = [](const std::optional<std::string>& error) {
        if (s_NotificationReceiver)
            s_NotificationReceiver->didFailToRegisterForRemoteNotificationsWithError(error);
    };
    UILocalNotifications::SetReceiver(receiver);
    SetAdDestroyCalls(&KorvoAD_DestroyBanner, &KorvoAD_DestroyInterstitial);
}
}

KorvoAppController::KorvoAppController()
{
    s_Controller = this;
    KorvoShellCallbacks callbacks;
    callbacks.gfxInited = KorvoGfxInitedCallback;
    callbacks.present = KorvoPresentContextCallback;
    callbacks.requestQuit = KorvoRequestQuit;
    callbacks.screenCount = ScreenCount;
    callbacks.screenHandle = ScreenHandle;
    callbacks.displayRenderingResolution = DisplayRenderingResolution;
    callbacks.selectedRenderingAPI = KorvoSelectedRenderingAPI;
    callbacks.setRenderTarget = SetRenderTarget;
    callbacks.startFrameRendering = KorvoStartFrameRendering;
    callbacks.surfaceSize = SurfaceSize;
    callbacks.startFrameMTL = StartFrameMTL;
    callbacks.endFrameMTL = EndFrameMTL;
    callbacks.setDefaultFBOMTL = SetDefaultFBOMTL;
    KorvoSetShellCallbacks(callbacks);
    InstallMetalBackEnd();
    SetAutoOrientationChangeHandler(KorvoNotifyAutoOrientationChange);
    for (GfxDeviceRenderer renderer : {kGfxRendererGLES2, kGfxRendererGLES3, kGfxRendererGLCore})
        SetGfxRendererCreateFunction(renderer, &CreateGLESGfxDeviceForRenderer);
    KorvoSetFrameResolvedCallback(KorvoFrameResolvedCallback);
    KorvoInstallInputServices();
    iphone::InputShellHooks hooks;
    hooks.engineView = EngineViewForInput;
    hooks.stylusSupported = KorvoDeviceIsStylusTouchSupported;
    hooks.updateGyroData = KorvoUpdateGyroData;
    hooks.updateJoystickData = KorvoUpdateJoystickData;
    hooks.coreMotionStart = KorvoCoreMotionStart;
    hooks.sensorsCleanup = SensorsCleanup;
    iphone::SetInputShellHooks(hooks);
    KorvoSetSensorOrientationSource(KorvoCurrentOrientation);
    KorvoSetCaptureOrientationSource(KorvoCurrentOrientation);
    InstallMovieShellHooks();
}

KorvoAppController::~KorvoAppController()
{
    if (s_Controller == this)
    {
        s_Controller = nullptr;
        KorvoSetFrameResolvedCallback(nullptr);
    }
    if (s_NotificationReceiver == this)
        s_NotificationReceiver = nullptr;
}

KorvoAppController* KorvoAppController::Get() { return s_Controller; }

// [SECTION] The outside services' native sides
namespace
{
const char kLocalGameCenterPlayerID[] = "G:1";
const char kLocalGameCenterPlayerAlias[] = "Player";

void SendToScripts(const std::string& object, const std::string& method, const std::string& text)
{
    KorvoSendMessage(object.c_str(), method.c_str(), text.c_str());
}

// Presents over the root view controller of the application's window.
void PresentOverRoot(const std::shared_ptr<UIViewController>& controller)
{
    KorvoAppController* app = KorvoAppController::Get();
    if (UIViewController* root = app ? app->rootViewController() : nullptr)
        root->presentViewController(controller, false);
}

// The recorder's preview and the feedback service's interactions: plain full-screen controllers.
class PresentedContentController : public UIViewController
{
public:
    explicit PresentedContentController(std::string content) : content(std::move(content)) { modalPresentationStyle = 5; }
    std::string content;
};
std::weak_ptr<UIViewController> s_Preview;
}

void InstallOutsideServiceNatives(const HeadlessRunOptions& options)
{
    // The crash reporter keeps its reports under the caches folder; its debug lines go to the system log.
    CrashBreadcrumbs::SetDebugSink([](const std::string& line) { SystemLog("%s", line.c_str()); });
    CrashBreadcrumbs::Start(KorvoCachesDir());
    // Game Center presents its sign-in and system views over the engine's root view controller.
    GameCenter::SetRootViewControllerSource(&KorvoGetGLViewController);
    // The device's Game Center player is signed in; the achievements and scores it reports are
    // kept under the library folder, owner-only.
    GKHeadless::SetLocalPlayer(kLocalGameCenterPlayerID, kLocalGameCenterPlayerAlias, false, GKHeadless::kSignedIn);
    if (const char* library = KorvoLibraryDir())
    {
        const std::string folder = std::string(library) + "/GameCenter";
        if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
            GKHeadless::SetDataFolder(folder);
        else
            SystemLog("Game Center: cannot make %s: %s", folder.c_str(), strerror(errno));
    }
    // The deep-link package and the screen recorder answer through the message queue.
    DeepLinks::SetSender(&SendToScripts);
    ScreenRecorder::SetSender(&SendToScripts);
    ScreenRecorder::SetAlertPresenter([](const std::string& title, const std::string& message, const std::string& button) {
        auto alert = std::make_shared<UIAlertController>(title, message);
        alert->addAction(UIAlertController::Action{button, nullptr});
        PresentOverRoot(alert);
    });
    ScreenRecorder::SetPreviewPresenter(
        [](const std::string& file) {
            auto preview = std::make_shared<PresentedContentController>(file);
            s_Preview = preview;
            PresentOverRoot(preview);
        },
        [] {
            if (const std::shared_ptr<UIViewController> preview = s_Preview.lock())
                preview->dismissViewControllerAnimated(true);
        });
    if (!options.screenRecorderDir.empty())
        ScreenRecorder::EnableRecorder(options.screenRecorderDir);
    Feedback::SetPresenter([](const std::string& interaction) { PresentOverRoot(std::make_shared<PresentedContentController>(interaction)); });
    // The audio session: the route the device starts with; every appearing view controller puts
    // the session back to ambient (the platform's method exchange does it on a device).
    AudioSession::SetLogSink([](const std::string& line) { SystemLog("%s", line.c_str()); });
    AudioSession::SetRoute(options.audioRoute);
    UIViewController::AddAppearanceHook("Tracking", [](UIViewController&, bool) {
        AudioSession::SetCategory(AudioSession::kCategoryAmbient);
        AudioSession::SetActive(true);
        AudioSession::Log("swizzled viewWillAppear");
    });
}

// [SECTION] Life cycle
bool KorvoAppController::willFinishLaunchingWithOptions(UIApplication&) { return true; }

bool KorvoAppController::didFinishLaunchingWithOptions(UIApplication& application)
{
    printf_console("-> applicationDidFinishLaunching()\n");
    const UILaunchOptions& options = application.launchOptions();
    InitCalendarTables(KorvoSystemVersion());
    InstallNotificationReceiver(this);
    if (application.runOptions().launchLocalNotification)
        KorvoSendLocalNotification(*application.runOptions().launchLocalNotification);
    if (application.runOptions().launchRemoteNotification)
        KorvoSendRemoteNotification(*application.runOptions().launchRemoteNotification);
    NotificationsPlugin::FinishLaunching(); // later ones arrive while running
    InstallOutsideServiceNatives(application.runOptions());
    auto opened = options.find(UIApplicationLaunchOptionsURLKey);
    if (opened != options.end() && opened->second.count("url"))
        openURL(opened->second.at("url").c_str(), nullptr, nullptr);
    if (!UIDeviceIsGeneratingOrientationNotifications())
        UIDeviceBeginGeneratingOrientationNotifications();
    KorvoInitApplicationNoGraphics(KorvoApplicationDir());
    if (PlatformExitRequested())
        return false;
    selectRenderingAPI();
    KorvoRenderingView::InitializeForAPI(renderingAPI());
    const UIScreen* screen = UIScreen::mainScreen();
    m_WindowBounds = screen ? screen->bounds : UIRect{0, 0, 0, 0};
    _window = std::make_shared<UIWindow>(m_WindowBounds);
    _korvoView = createKorvoView();

    // The main display adopts the window and the engine view's layer.
    DisplayManager* displays = DisplayManager::Instance();
    _mainDisplay = displays->mainDisplay();
    if (_mainDisplay && _korvoView)
    {
        auto displayWindow = std::make_shared<DisplayWindow>();
        displayWindow->frame = m_WindowBounds;
        displayWindow->screen = screen;
        displayWindow->rootView = _korvoView->sharedLayerView();
        _mainDisplay->createWithWindow(displayWindow, _korvoView->sharedLayerView());
    }
    createUI();
    preStartKorvo();
    InstallKeyboardDelegate();
    return true;
}

void KorvoAppController::applicationDidBecomeActive(UIApplication& application)
{
    printf_console("-> applicationDidBecomeActive()\n");
    removeSnapshotView();
    if (!_korvoAppReady)
    {
        if (!_startKorvoScheduled)
        {
            _startKorvoScheduled = true;
            UIApplication* app = &application;
            UIRunLoop::Main().PerformAfterDelay(0.0, [this, app] { startKorvo(*app); });
        }
    }
    else
    {
        if (KorvoIsPaused() && !_wasPausedExternal)
        {
            KorvoWillResume();
            KorvoPause(0);
        }
        KorvoSetPlayerFocus(1);
    }
    _didResignActive = false;
}

void KorvoAppController::startKorvo(UIApplication&)
{
    PlatformAssert(!_korvoAppReady, "[KorvoAppController startKorvo:] called after Korvo has been initialized");
    KorvoInitApplicationGraphics();
    if (PlatformExitRequested())
        return;
    DisplayManager::Instance()->updateDisplayListInKorvo();
    KorvoLoadApplication();
    if (PlatformExitRequested())
        return;
    showGameUI();
    if (PlatformExitRequested())
        return;
    createDisplayLink();
    KorvoSetPlayerFocus(1);
}

void KorvoAppController::applicationWillResignActive(UIApplication&)
{
    printf_console("-> applicationWillResignActive()\n");
    if (_korvoAppReady)
    {
        KorvoSetPlayerFocus(0);
        _wasPausedExternal = KorvoIsPaused();
        if (!_wasPausedExternal && KorvoGetAppBackgroundBehavior() < 2)
        {
            KorvoWillPause();
            repaint(); // one more frame: the scripts receive "OnApplicationPause" with true
            if (PlatformExitRequested())
                return;
            KorvoPause(1);
            UIRunLoop::Main().DispatchAsync([this] {
                if (!_didResignActive)
                    return;
                removeSnapshotView();
                _snapshotView = createSnapshotView();
                if (_snapshotView && _rootView)
                    _rootView->addSubview(_snapshotView);
            });
        }
    }
    _didResignActive = true;
}

void KorvoAppController::applicationDidEnterBackground(UIApplication&)
{
    printf_console("-> applicationDidEnterBackground()\n");
}

void KorvoAppController::applicationWillEnterForeground(UIApplication&)
{
    printf_console("-> applicationWillEnterForeground()\n");
    if (_korvoAppReady && _korvoView)
        _korvoView->recreateGLESSurfaceIfNeeded();
}

void KorvoAppController::applicationWillTerminate(UIApplication&)
{
    printf_console("-> applicationWillTerminate()\n");
    KorvoCleanup();
    GetPlatformServices().SensorsCleanup();
}

void KorvoAppController::applicationDidReceiveMemoryWarning(UIApplication&)
{
    printf_console("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void KorvoAppController::removeSnapshotView()
{
    if (_snapshotView)
        _snapshotView->removeFromSuperview();
    _snapshotView.reset();
}

// [SECTION] Notifications and URLs
void KorvoAppController::didReceiveLocalNotification(const UILocalNotification& notification)
{
    AppController_SendNotificationWithArg(kKorvoDidReceiveLocalNotification, NotificationText(notification));
    KorvoSendLocalNotification(notification);
}

void KorvoAppController::didReceiveRemoteNotification(const NSPropertyList& userInfo)
{
    AppController_SendNotificationWithArg(kKorvoDidReceiveRemoteNotification, PayloadText(userInfo));
    KorvoSendRemoteNotification(userInfo);
}

void KorvoAppController::didReceiveRemoteNotificationWithHandler(const NSPropertyList& userInfo,
                                                                 const std::function<void(int)>& handler)
{
    didReceiveRemoteNotification(userInfo);
    if (handler)
        handler(1); // new data
}

void KorvoAppController::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token)
{
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : token)
        hex += {kHex[byte >> 4], kHex[byte & 15]};
    AppController_SendNotificationWithArg(kKorvoDidRegisterForRemoteNotificationsWithDeviceToken, {{"token", hex}});
    KorvoSendDeviceToken(token);
}

void KorvoAppController::didFailToRegisterForRemoteNotificationsWithError(const std::optional<std::string>& error)
{
    const std::string text = error && !error->empty() ? *error : std::string("unknown error");
    AppController_SendNotificationWithArg(kKorvoDidFailToRegisterForRemoteNotificationsWithError, {{"error", text}});
    KorvoSendRemoteNotificationError(error);
}

bool KorvoAppController::openURL(const char* url, const char* sourceApplication, const char* annotation)
{
    std::map<std::string, std::string> info;
    if (url)
        info["url"] = url;
    if (sourceApplication)
        info["sourceApplication"] = sourceApplication;
    if (annotation)
        info["annotation"] = annotation;
    AppController_SendNotificationWithArg(kKorvoOnOpenURL, info);
    DeepLinks::Open(url);
    return true;
}

bool KorvoAppController::openURL(UIApplication&, const std::string& url) { return openURL(url.c_str(), nullptr, nullptr); }

void KorvoAppController::audioRouteChanged(UIApplication&, const std::string& route) { AudioSession::SetRoute(route); }

// [SECTION] Shell functions
UIViewController* KorvoGetGLViewController()
{
    KorvoAppController* app = KorvoAppController::Get();
    return app ? app->rootViewController() : nullptr;
}

KorvoView* KorvoGetGLView()
{
    KorvoAppController* app = KorvoAppController::Get();
    return app ? app->korvoView() : nullptr;
}

int KorvoCurrentOrientation()
{
    KorvoView* view = KorvoGetGLView();
    return view ? view->contentOrientation() : 0;
}

void AppController_SendNotificationWithArg(const char* name, const std::map<std::string, std::string>& arg)
{
    NSNotificationCenter::defaultCenter().postNotificationName(name, KorvoAppController::Get(), arg);
}

void AppController_SendKorvoViewControllerNotification(const char* name)
{
    NSNotificationCenter::defaultCenter().postNotificationName(name, KorvoGetGLViewController());
}

bool KorvoAppController::paused() const { return KorvoIsPaused() != 0; }
void KorvoAppController::setPaused(bool paused) { KorvoPause(paused ? 1 : 0); }

// [SECTION] Quit
void KorvoRequestQuit()
{
    _didResignActive = true;
    KorvoAppController* controller = KorvoAppController::Get();
    if (controller && controller->quitHandler)
    {
        controller->quitHandler();
        return;
    }
    PlatformExit(0);
}

void ResetShellStateForTests()
{
    _korvoAppReady = _startKorvoScheduled = _didResignActive = _wasPausedExternal = _skipPresent = false;
    _renderingAPI = 0;
    _renderingInited = _enableRunLoopAcceptInput = false;
    ResetSplashScreenStateForTests();
    KeyboardDelegate::ResetForTests();
    SetKeyboardShell(nullptr);
    ResetTextInputStateForTests();
    ResetViewControllerStateForTests();
    ResetUIViewStateForTests();
    ResetInputStateForTests();
    DisplayManager::DestroyForTests();
}
