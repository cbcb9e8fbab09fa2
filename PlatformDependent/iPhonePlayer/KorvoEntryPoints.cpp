#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"

#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/CommonApple/KeyboardOnScreen.h"
#include "PlatformDependent/CommonApple/PlatformEvents.h"
#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/Interfaces/IEngineCore.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/Interfaces/IScriptRuntime.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/StartupTimings.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/VirtualFileSystem/AssetCatalog/AssetCatalogFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <string>
#include <vector>

AssetCatalogFileSystemHandler* gAssetCatalogFS = nullptr;

namespace
{
KorvoShellCallbacks s_Shell;
bool s_SuppressMessage = false;
KorvoStartupStage s_Stage = kStartupNotStarted;

std::string JoinPath(const std::string& a, const char* b)
{
    if (a.empty())
        return b;
    return a.back() == '/' ? a + b : a + "/" + b;
}

void ReleaseAssetCatalog()
{
    if (!gAssetCatalogFS)
        return;
    if (IsFileSystemStarted())
        GetFileSystem().UnmountHandler(gAssetCatalogFS);
    delete gAssetCatalogFS;
    gAssetCatalogFS = nullptr;
}

// Start-up failures print one line and end the process with status 1.
void FailStartup(const char* reason)
{
    printf_console("   %s\n", reason);
    PlatformExit(1);
}
}

void KorvoSetShellCallbacks(const KorvoShellCallbacks& callbacks)
{
    s_Shell = callbacks;
    SetGfxPresentCallback(callbacks.present);
    SetGfxSelectedAPIQuery(&KorvoGetSelectedGLESVersion);
}

// [SECTION] Start-up, frame and shutdown
void KorvoParseCommandLine(int argc, const char** argv)
{
    RuntimeInitialize();
    SetupArgv(argc, argv);
    s_Stage = kStartupRuntime;
}

void KorvoInitApplicationNoGraphics(const char* applicationFolder)
{
    s_Stage = kStartupNoGraphics;
    const std::string appFolder = applicationFolder ? applicationFolder : "";
    const std::string dataFolder = JoinPath(appFolder, "Data");
    const std::string managedFolder = JoinPath(dataFolder, "Managed");
    // A count of 1 with an empty vector: the runtime reads no argument from a null vector.
    std::vector<const char*> noArguments;
    if (!InitializeScriptRuntimeFromMain(managedFolder.c_str(), managedFolder.c_str(), 1, noArguments.data()))
        return FailStartup("script runtime initialization failed");
    // Every "res:" path is served from the application's asset catalog from here on.
    ReleaseAssetCatalog();
    gAssetCatalogFS = new AssetCatalogFileSystemHandler("res:");
    GetFileSystem().MountHandler(gAssetCatalogFS);
    GiveDebuggerChanceToAttachIfRequired();
    bool started;
    {
        StartupTiming timing(kStartupContent);
        started = PlayerInitEngineNoGraphics(dataFolder, appFolder);
    }
    if (!started)
        return FailStartup("engine intialization failed");

    InitScreenManager();
    ScreenManager& screen = GetScreenManager();
    screen.EnableOrientationsFromPlayerSettings();
    const int orientation = GetGameManagers().GetDefaultScreenOrientation();
    if (orientation == 4)
        screen.RequestOrientation(5);
    else
        screen.RequestConcreteOrientationFromPlayerSettings(orientation);
    s_Stage = kStartupEngineReady;
}

namespace
{
// "-gfxThreadingMode <mode>" wins over the player settings' render-thread flag. An unknown mode falls
// back to the direct device with a warning.
GfxThreadingMode RequestedThreadingMode()
{
    GfxThreadingMode mode = kGfxThreadingModeDirect;
    if (HasARGV("gfxThreadingMode"))
    {
        const std::string name = GetFirstValueForARGV("gfxThreadingMode");
        if (!ParseGfxThreadingMode(name, mode))
        {
            WarningString("Unknown graphics threading mode \"" + name + "\"; using the direct device");
            return kGfxThreadingModeDirect;
        }
    }
    else if (GetGameManagers().GetMobileMTRendering())
        mode = kGfxThreadingModeThreadedClient;
    return mode;
}
} // namespace

void KorvoInitApplicationGraphics()
{
    s_Stage = kStartupGraphics;
    GfxDevice* device;
    {
        StartupTiming timing(kStartupContext);
        SetRequestedGfxThreadingMode(RequestedThreadingMode());
        device = InitializeGfxDevice(0);
        if (device && s_Shell.gfxInited)
            s_Shell.gfxInited(device);
    }
    if (!device)
        return FailStartup("gfx device intialization failed");
    bool started;
    {
        StartupTiming timing(kStartupContent);
        started = PlayerInitEngineGraphics(false);
    }
    if (!started)
        return FailStartup("gfx intialization failed");
    IPlatformServices& platform = GetPlatformServices();
    platform.CoreMotionStart();
    platform.InputInit();
    s_Stage = kStartupGraphicsReady;
}

void KorvoLoadApplication()
{
    s_Stage = kStartupFirstScene;
    {
        StartupTiming timing(kStartupContent);
        PlayerLoadFirstScene();
    }
    if (IsGfxDevice())
        GetGfxDevice().BeginFrameStats();
    s_Stage = kStartupRunning;
}

void KorvoPlayerLoop()
{
    if (StartupTimingsEnded())
        PlayerLoop(false, true, nullptr);
    else
    {
        {
            StartupTiming timing(kStartupFirstFrame);
            PlayerLoop(false, true, nullptr);
        }
        EndStartupTimings();
    }
    if (GetPlatformServices().GetQuitFlag())
    {
        KorvoCleanup();
        if (s_Shell.requestQuit)
            s_Shell.requestQuit();
        else
            PlatformExit(0);
    }
}

void KorvoCleanup()
{
    if (s_Stage == kStartupCleanedUp)
        return;
    ReleaseAssetCatalog();
    PlayerCleanup(true);
    ReleaseScreenManager();
    // The render thread performs what the engine's clean-up queued and gives the device to this
    // thread before the engine's memory goes; it then waits for commands that no longer come. As
    // in direct mode the device lives until the process ends.
    if (IsGfxDevice() && GetGfxThreadingMode() == kGfxThreadingModeThreadedClient)
        GetGfxDevice().AcquireThreadOwnership();
    RuntimeCleanup();
    s_Stage = kStartupCleanedUp;
}

void KorvoStartFrame(void* colorSurface, void* depthSurface)
{
    const int api = KorvoGetSelectedGLESVersion();
    if (api != apiOpenGLES2 && api != apiOpenGLES3 && api != apiMetal)
        return;
    if (api == apiMetal && s_Shell.startFrameMTL)
    {
        s_Shell.startFrameMTL(colorSurface, depthSurface);
        return;
    }
    if (s_Shell.setRenderTarget)
        s_Shell.setRenderTarget(colorSurface, depthSurface);
    if (s_Shell.startFrameRendering)
        s_Shell.startFrameRendering();
}

void KorvoEndFrame()
{
    if (KorvoGetSelectedGLESVersion() == apiMetal && s_Shell.endFrameMTL)
        s_Shell.endFrameMTL();
}

void KorvoFinishRendering()
{
    if (IsGfxDevice())
        GetGfxDevice().FinishRendering();
}

// [SECTION] Pause, focus and platform events
void KorvoSetPlayerFocus(int focused) { SetPlayerFocus(focused != 0); }

void KorvoPause(int paused)
{
    if (!s_SuppressMessage)
        GetGameManagers().SendMessageToEveryObject(kPlayerPauseMessage, true, paused == 1);
    s_SuppressMessage = false;
    SetPlayerPause(paused != 0 ? kPlayerPaused : kPlayerRunning, true);
    GetPlatformServices().SyncPlayerPrefs();
}

int KorvoIsPaused() { return GetPlayerPause() == kPlayerPaused ? 1 : 0; }

void KorvoWillPause()
{
    s_SuppressMessage = true;
    iphone::ShouldFireWillPause();
}

void KorvoWillResume()
{
    s_SuppressMessage = true;
    iphone::ShouldFireWillResume();
}

void KorvoInputProcess()
{
    if (GetPlayerPause() == kPlayerPaused)
        return;
    IPlatformServices& platform = GetPlatformServices();
    platform.UpdateGyroData();
    platform.InputProcess();
}

int KorvoDeliverUIEvents()
{
    iphone::DeliverKorvoUIEvents();
    return 0;
}

void KorvoSetLogEntryHandler(LogEntryHandler handler) { SetLogEntryHandler(handler); }

void KorvoADBannerViewWasClicked() { iphone::ShouldFireAdBannerWasClicked(); }
void KorvoADBannerViewWasLoaded() { iphone::ShouldFireAdBannerWasLoaded(); }
void KorvoADBannerViewFailedToLoad() { iphone::ShouldFireAdBannerFailedToLoad(); }
void KorvoADInterstitialADWasLoaded() { iphone::ShouldFireAdInterstitialWasLoaded(); }
void KorvoADInterstitialADWasViewed() { iphone::ShouldFireAdInterstitialWasViewed(); }

void KorvoUpdateDisplayList()
{
    iphone::ShouldFireDisplaysUpdated();
    std::vector<const void*> handles;
    const int count = s_Shell.screenCount ? s_Shell.screenCount() : 0;
    for (int i = 0; i < count; ++i)
        if (const void* handle = s_Shell.screenHandle ? s_Shell.screenHandle(i) : nullptr)
            handles.push_back(handle);
    GetScriptRuntime().RecreateDisplayList(handles.data(), (int)handles.size());
}

bool KorvoIsCaptureScreenshotRequested() { return GetEngineCore().IsScreenshotQueued(); }
void KorvoCaptureScreenshot() { GetEngineCore().UpdateCaptureScreenshot(); }

const char* KorvoGetLaunchScreenXib() { return iphone::GetLaunchScreenXib(); }

int KorvoStringToKey(const char* name) { return StringToKey(name ? name : ""); }

// [SECTION] Surfaces
void KorvoReportBackbufferChange(void* colorSurface, void* depthSurface)
{
    if (KorvoGetSelectedGLESVersion() == apiMetal && s_Shell.setDefaultFBOMTL)
        s_Shell.setDefaultFBOMTL(colorSurface, depthSurface);
    if (s_Shell.setRenderTarget)
        s_Shell.setRenderTarget(colorSurface, depthSurface);
    int width = 0, height = 0;
    if (colorSurface && s_Shell.surfaceSize)
    {
        s_Shell.surfaceSize(colorSurface, &width, &height);
        ViewInfo_OnBackbufferResized(width, height);
    }
}

void KorvoGetRenderingResolution(int* width, int* height)
{
    ScreenManager& screen = GetScreenManager();
    if (width)
        *width = g_ViewInfo.requestedWidth > 0 ? g_ViewInfo.requestedWidth : screen.GetWidth();
    if (height)
        *height = g_ViewInfo.requestedHeight > 0 ? g_ViewInfo.requestedHeight : screen.GetHeight();
}

// [SECTION] Displays
bool KorvoDisplayManager_Initialize() { return true; }
bool KorvoDisplayManager_DisplayActive(int index) { return index == 0; }

KorvoDisplayDevice* KorvoDisplayManager_GetDisplayDeviceAt(int index)
{
    static KorvoDisplayDevice s_Displays[kKorvoMaxDisplays];
    const int screens = s_Shell.screenCount ? s_Shell.screenCount() : 0;
    if (index < 0 || index >= kKorvoMaxDisplays || index >= screens)
        return nullptr;
    if (s_Shell.screenHandle && !s_Shell.screenHandle(index))
        return nullptr;
    KorvoDisplayDevice& display = s_Displays[index];
    if (s_Shell.displayRenderingResolution)
        s_Shell.displayRenderingResolution(index, &display.renderingWidth, &display.renderingHeight);
    return &display;
}

// [SECTION] Project-setting queries
int KorvoGetRenderingAPIs(int capacity, int* outAPIs)
{
    int count = 0;
    if (outAPIs && capacity > 0)
        for (int renderer : GetGameManagers().GetGraphicsAPIs())
        {
            if (count >= capacity)
                break;
            const int api = renderer == 8 ? apiOpenGLES2 : renderer == 11 ? apiOpenGLES3 : renderer == 16 ? apiMetal : 0;
            if (api)
                outAPIs[count++] = api;
        }
    if (count == 0 && outAPIs && capacity > 0)
    {
        outAPIs[0] = apiOpenGLES2;
        count = 1;
    }
    return count;
}

int KorvoGetSelectedGLESVersion() { return s_Shell.selectedRenderingAPI ? s_Shell.selectedRenderingAPI() : apiNone; }

int KorvoGetTargetFPS()
{
    const int fps = GetGameManagers().GetTargetFrameRate();
    return fps <= 0 ? 30 : fps > 60 ? 60 : fps;
}

int KorvoGetAppBackgroundBehavior() { return GetGameManagers().GetAppBackgroundBehavior(); }

int KorvoGetDesiredMSAASampleCount(int defaultSamples)
{
    int samples = defaultSamples;
    GetGameManagers().GetQualityAntiAliasing(samples);
    return samples < 0 ? 0 : samples > 4 ? 4 : samples;
}

bool KorvoGetSRGBRequested() { return GetGameManagers().GetActiveColorSpace() == 1; }
int KorvoGetAccelerometerFrequency() { return GetGameManagers().GetAccelerometerFrequency(); }
bool KorvoDisableDepthAndStencilBuffers() { return GetGameManagers().GetDisableDepthAndStencilBuffers(); }
bool KorvoUseAnimatedAutorotation() { return GetGameManagers().GetUseOSAutorotation(); }
int KorvoRequestedScreenOrientation() { return GetScreenManager().GetRequestedOrientation(); }
bool KorvoShouldAutorotate() { return GetScreenManager().GetRequestedOrientation() == 5; }
int KorvoReportResizeView(unsigned width, unsigned height, int orientation)
{
    return ViewInfo_OnViewResized(width, height, (ScreenOrientation)orientation);
}

bool KorvoIsOrientationEnabled(int orientation)
{
    if (orientation < 1 || orientation > 4)
        return false;
    return (GetScreenManager().GetEnabledOrientations() >> (orientation - 1)) & 1;
}

// [SECTION] Start-up progress
KorvoStartupStage KorvoGetStartupStage() { return s_Stage; }

const char* KorvoStartupStageDescription(KorvoStartupStage stage)
{
    switch (stage)
    {
    case kStartupNotStarted: return "before the runtime start";
    case kStartupRuntime: return "after the runtime start, before the engine start";
    case kStartupNoGraphics: return "during the engine start without graphics";
    case kStartupEngineReady: return "after the engine start without graphics, before the graphics start";
    case kStartupGraphics: return "during the graphics start";
    case kStartupGraphicsReady: return "after the graphics start, before the first scene";
    case kStartupFirstScene: return "while loading the first scene";
    case kStartupRunning: return "with frames running";
    case kStartupCleanedUp: return "after the engine shut down";
    }
    return "";
}

// [SECTION] Device queries
namespace
{
std::string OrEmpty(const char* text) { return text ? text : ""; }
}
std::string systeminfo::GetDeviceModel() { return OrEmpty(KorvoDeviceModel()); }
std::string systeminfo::GetDeviceUniqueIdentifier() { return OrEmpty(KorvoDeviceUniqueIdentifier()); }
std::string systeminfo::GetDeviceName() { return OrEmpty(KorvoDeviceName()); }
std::string systeminfo::GetDeviceSystemName() { return OrEmpty(KorvoSystemName()); }
std::string systeminfo::GetDeviceSystemVersion() { return OrEmpty(KorvoSystemVersion()); }
std::string systeminfo::GetPersistentDataPath() { return OrEmpty(KorvoDocumentsDir()); }

void KorvoResetEntryPointsForTests()
{
    ReleaseAssetCatalog();
    s_Shell = KorvoShellCallbacks();
    SetGfxPresentCallback(nullptr);
    s_SuppressMessage = false;
    s_Stage = kStartupNotStarted;
}
