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
};
void KorvoSetShellCallbacks(const KorvoShellCallbacks& callbacks);

// [SECTION] Start-up, frame and shutdown
void KorvoParseCommandLine(int argc, const char** argv);
void KorvoInitApplicationNoGraphics(const char* applicationFolder);
void KorvoInitApplicationGraphics();
void KorvoLoadApplication();
void KorvoPlayerLoop();
void KorvoCleanup();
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

// [SECTION] Project-setting queries
// Writes at most capacity API numbers in order of preference; OpenGL ES 2 alone when none is listed.
int KorvoGetRenderingAPIs(int capacity, int* outAPIs);
// 30 when no rate is requested (0 or less), at most 60.
int KorvoGetTargetFPS();
int KorvoGetAppBackgroundBehavior();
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

void KorvoResetEntryPointsForTests();
