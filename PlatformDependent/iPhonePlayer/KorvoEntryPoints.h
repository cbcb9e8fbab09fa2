#pragma once
// The engine's entry points for the shell. The shell reaches the engine only through these flat
// functions, all on the main thread, in this order:
//
//   KorvoParseCommandLine -> KorvoInitApplicationNoGraphics -> (shell chooses the rendering API)
//   -> KorvoInitApplicationGraphics -> KorvoLoadApplication
//   -> per frame KorvoInputProcess, KorvoStartFrame, KorvoPlayerLoop, KorvoEndFrame
//   -> KorvoCleanup once.
// Pause and focus calls may come at any time after KorvoInitApplicationGraphics. KorvoWillPause /
// KorvoWillResume pair with the next KorvoPause, which then sends no message itself.
//
// The start-up functions end the process with status 1 (through PlatformExit) after printing
// "   <reason>"; when an exit hook returns instead, they return at once.

#include "Runtime/Logging/LogAssert.h"

#include <string>

class AssetCatalogFileSystemHandler;

// Rendering API numbers shared with the shell.
enum
{
    apiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// What the engine calls back in the shell. Installed by the shell before KorvoInitApplicationGraphics.
struct KorvoShellCallbacks
{
    void (*gfxInited)(void* device) = nullptr; // the graphics device exists
    void (*present)(const void* params) = nullptr;
    void (*requestQuit)() = nullptr;           // the scripts asked to quit; does not return normally
    // The system's screens: how many there are, and the native handle and rendering size of one.
    int (*screenCount)() = nullptr;
    const void* (*screenHandle)(int index) = nullptr;
    void (*displayRenderingResolution)(int index, int* width, int* height) = nullptr;
    int (*selectedRenderingAPI)() = nullptr;
    // The render-surface code: make a colour/depth pair the default and current render target, tell
    // the displays a frame starts, and read a surface's size in pixels.
    void (*setRenderTarget)(void* colorSurface, void* depthSurface) = nullptr;
    void (*startFrameRendering)() = nullptr;
    void (*surfaceSize)(const void* surface, int* width, int* height) = nullptr;
    // Metal: the device's frame start with the pair, and its frame end (the shell commits the frame's
    // command buffer). Unset: Metal frames run the render-surface code as OpenGL ES frames do.
    void (*startFrameMTL)(void* colorSurface, void* depthSurface) = nullptr;
    void (*endFrameMTL)() = nullptr;
    // Metal: the pair becomes the Metal device's back buffer.
    void (*setDefaultFBOMTL)(void* colorSurface, void* depthSurface) = nullptr;
};
void KorvoSetShellCallbacks(const KorvoShellCallbacks& callbacks);

// The "res:" handler mounted by KorvoInitApplicationNoGraphics; unmounted and freed by KorvoCleanup.
extern AssetCatalogFileSystemHandler* gAssetCatalogFS;

// [SECTION] Start-up, frame and shutdown
void KorvoParseCommandLine(int argc, const char** argv);
void KorvoInitApplicationNoGraphics(const char* applicationFolder);
void KorvoInitApplicationGraphics();
void KorvoLoadApplication();
void KorvoPlayerLoop();
void KorvoCleanup();
// OpenGL ES and Metal: the pair becomes the frame's default render target, then the displays start
// the frame. Nothing before the shell chose an API.
void KorvoStartFrame(void* colorSurface, void* depthSurface);
void KorvoEndFrame();
void KorvoFinishRendering();

// [SECTION] Pause, focus and platform events
void KorvoSetPlayerFocus(int focused);
void KorvoPause(int paused);
int KorvoIsPaused();
void KorvoWillPause();
void KorvoWillResume();
void KorvoInputProcess();
int KorvoDeliverUIEvents();
void KorvoSetLogEntryHandler(LogEntryHandler handler);
// Each marks one event for the next frame, which calls the matching script-side method.
void KorvoADBannerViewWasClicked();
void KorvoADBannerViewWasLoaded();
void KorvoADBannerViewFailedToLoad();
void KorvoADInterstitialADWasLoaded();
void KorvoADInterstitialADWasViewed();
// Marks displays-updated for the next frame and hands the scripts the list of screens at once.
void KorvoUpdateDisplayList();
bool KorvoIsCaptureScreenshotRequested();
void KorvoCaptureScreenshot();
// The platform settings' launch-screen interface file; null when there is none.
const char* KorvoGetLaunchScreenXib();
// Key code of a key name (0 for an unknown name).
int KorvoStringToKey(const char* name);

// [SECTION] Surfaces
// The pair becomes the default and current render target, and the screen code learns the back
// buffer's new size from the colour surface.
void KorvoReportBackbufferChange(void* colorSurface, void* depthSurface);
// The requested rendering size where positive, else the current screen size (each independently).
void KorvoGetRenderingResolution(int* width, int* height);

// [SECTION] Displays
// One record per possible screen; only the rendering size is filled here.
struct KorvoDisplayDevice
{
    int renderingWidth = 0, renderingHeight = 0;
};
enum
{
    kKorvoMaxDisplays = 8
};
bool KorvoDisplayManager_Initialize();
bool KorvoDisplayManager_DisplayActive(int index);
// Null for an index above 7 or not below the number of screens.
KorvoDisplayDevice* KorvoDisplayManager_GetDisplayDeviceAt(int index);

// [SECTION] Project-setting queries
// Writes at most capacity API numbers in order of preference; OpenGL ES 2 alone when none is listed.
int KorvoGetRenderingAPIs(int capacity, int* outAPIs);
// The API the shell chose (apiNone before it chose).
int KorvoGetSelectedGLESVersion();
// 30 when no rate is requested (0 or less), at most 60.
int KorvoGetTargetFPS();
int KorvoGetAppBackgroundBehavior();
// The quality level's anti-aliasing samples when quality settings exist, else defaultSamples; 0..4.
int KorvoGetDesiredMSAASampleCount(int defaultSamples);
bool KorvoGetSRGBRequested();
int KorvoGetAccelerometerFrequency();
bool KorvoDisableDepthAndStencilBuffers();
bool KorvoUseAnimatedAutorotation();
int KorvoRequestedScreenOrientation();
bool KorvoShouldAutorotate();
// The engine view's new size and orientation; returns the orientation the screen code keeps.
int KorvoReportResizeView(unsigned width, unsigned height, int orientation);
// Orientation 1..4; anything else is not enabled.
bool KorvoIsOrientationEnabled(int orientation);

// [SECTION] Start-up progress, for an honest account of where a run ended
enum KorvoStartupStage
{
    kStartupNotStarted,
    kStartupRuntime,         // runtime started, arguments stored
    kStartupNoGraphics,      // engine start without graphics in progress
    kStartupEngineReady,     // engine started without graphics
    kStartupGraphics,        // graphics start in progress
    kStartupGraphicsReady,   // graphics started
    kStartupFirstScene,      // first scene loading
    kStartupRunning,         // frames running
    kStartupCleanedUp,       // shut down
};
KorvoStartupStage KorvoGetStartupStage();
const char* KorvoStartupStageDescription(KorvoStartupStage stage);

// [SECTION] Device queries: forwards to the shell's device functions
namespace systeminfo
{
std::string GetDeviceModel();
std::string GetDeviceUniqueIdentifier();
std::string GetDeviceName();
std::string GetDeviceSystemName();
std::string GetDeviceSystemVersion();
// The documents folder.
std::string GetPersistentDataPath();
}

void KorvoResetEntryPointsForTests();
