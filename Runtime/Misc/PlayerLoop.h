#pragma once
// One engine frame, PlayerLoop, in its fixed order (see PlayerLoop.cpp): time and uploads, loading,
// input, the fixed-step loop, script updates, animation, late updates, canvases, audio, particles,
// renderers, the rendering of every active display, presentation and end-of-frame maintenance.
// Optional modules join through gPlayerLoopCallbacks; an empty slot or a null interface is skipped.
// Main thread only. A frame started from inside a frame is refused before it touches anything.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <cstdint>

// An optional object called at two points of the frame (after the renderers' update and after the
// update managers). The shell passes none.
class IHookEvent
{
public:
    virtual ~IHookEvent() {}
    virtual void Execute() = 0;
};

void PlayerLoop(bool batchMode, bool performRendering, IHookEvent* hook);
bool IsInsidePlayerLoop();

void PlayerUpdateTime();
// The rate time and the display link run against: refresh / vSyncCount with vertical sync (a screen
// reporting no refresh rate counts as 60 Hz), else the target frame rate; at most 1000, and 1000
// when not positive.
float GetActualTargetFrameRate(int vSyncCount);
float ComputeActualTargetFrameRate(int vSyncCount, int targetFrameRate, int refreshRate);
// -1: no rate requested (nothing in this system requests one).
int GetTargetFrameRate();

void PlayerRender(bool presentImmediately);
void PlayerSendFrameComplete();
void PresentAndSync();
void PresentAfterDraw(GfxDevice::PresentMode mode);
void ProcessMouseInWindow();

// Per-frame timings in monotonic ticks (the time-stamp counter on x86, else nanoseconds), and the
// frame's fixed-step count. Presenting a frame clears them all.
struct FrameStats
{
    int64_t fixedBehaviourTime; // fixed-update scripts and the director's fixed update
    int64_t fixedPhysicsTime;   // 3D and 2D physics steps
    int64_t behaviourTime;      // update and late-update scripts with their module slots
    int64_t delayedCallTime;    // every delayed-call pass
    int64_t skinningTime;
    int64_t animationTime;      // legacy animation and the director's animation, fixed and per frame
    int64_t renderTime;         // rendering, frame completion, end of frame and present
    int fixedStepCount;
};
const FrameStats& GetFrameStats();

// True when a frame was rendered but not yet presented; true once a frame was presented after
// drawing since the start or the last resolution change.
bool HasFrameToPresent();
bool IsFirstFramePresented();

// Frames run so far, and the process clock's time at the start of the current frame, in seconds
// since the first frame.
int GetPlayerLoopFrameCount();
double GetPlayerLoopFrameTime();

// Called once per frame after the platform events (tests and the player's own tracing).
void SetPlayerLoopFrameCallback(void (*callback)(int frame, double time));

void ResetPlayerLoopForTests();
