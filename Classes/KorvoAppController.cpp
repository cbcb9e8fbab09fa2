#include "Classes/KorvoAppController.h"

#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Interfaces/IPlatformServices.h"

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
    KorvoSetShellCallbacks(callbacks);
}

KorvoAppController::~KorvoAppController()
{
    if (s_Controller == this)
        s_Controller = nullptr;
}

KorvoAppController* KorvoAppController::Get() { return s_Controller; }

// [SECTION] Life cycle
bool KorvoAppController::willFinishLaunchingWithOptions(UIApplication&) { return true; }

bool KorvoAppController::didFinishLaunchingWithOptions(UIApplication&)
{
    printf_console("-> applicationDidFinishLaunching()\n");
    // Launch options carry no notifications on this platform; orientation notifications need no start.
    KorvoInitApplicationNoGraphics(KorvoApplicationDir());
    if (PlatformExitRequested())
        return false;
    selectRenderingAPI();
    const UIScreen* screen = UIScreen::mainScreen();
    m_WindowBounds = screen ? screen->bounds : UIRect{0, 0, 0, 0};
    createKorvoView();
    createUI();
    preStartKorvo();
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
    KorvoUpdateDisplayList();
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
                m_HasSnapshotView = createSnapshotView();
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
    // The engine view re-creates its surface here once surfaces exist.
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

void KorvoAppController::showGameUI()
{
    _korvoAppReady = true;
    _skipPresent = true;
    repaint();
    _skipPresent = false;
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
}
