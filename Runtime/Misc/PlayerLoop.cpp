#include "Runtime/Misc/PlayerLoop.h"

#include "PlatformDependent/CommonApple/PlatformEvents.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/MessageLoop.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Interfaces/IScriptRuntime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoopServices.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"

#include <cmath>
#include <cstring>
#include <ctime>

// Index
// [SECTION] State
// [SECTION] The frame
// [SECTION] Time
// [SECTION] Rendering and presentation
// [SECTION] Frame queries

namespace
{
// [SECTION] State
bool s_InsidePlayerLoop = false;
bool gHasFrameToPresent = false;
bool gIsFirstFrame = false;
int gTargetFrameRate = -1;
FrameStats gFrameStats = {};

PlayerLoopServices s_NullServices;
PlayerLoopServices* s_Services = nullptr;

int s_FrameCount = 0;
double s_FirstFrameClock = 0.0;
double s_FrameTime = 0.0;
void (*s_FrameCallback)(int, double) = nullptr;

// The cheapest monotonic tick counter: the processor's time-stamp counter where there is one
// (constant-rate on the processors this runs on), else the monotonic clock in nanoseconds.
inline int64_t Ticks()
{
#if defined(__x86_64__) || defined(__i386__)
    return (int64_t)__builtin_ia32_rdtsc();
#else
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
#endif
}

// Adds the ticks of its scope to one statistics entry.
class TimedSection
{
public:
    explicit TimedSection(int64_t& entry) : m_Entry(entry), m_Start(Ticks()) {}
    ~TimedSection() { m_Entry += Ticks() - m_Start; }

private:
    int64_t& m_Entry;
    int64_t m_Start;
};

#define PLAYER_LOOP_SLOT(name)                         \
    do                                                 \
    {                                                  \
        if (gPlayerLoopCallbacks.name)                 \
            gPlayerLoopCallbacks.name();               \
    } while (0)

void DelayedCalls(PlayerLoopServices& services, int mask)
{
    TimedSection timed(gFrameStats.delayedCallTime);
    services.DelayedCallUpdate(mask);
}

void FixedStep(PlayerLoopServices& services, bool worldPlaying, int step)
{
    if (!worldPlaying)
        return;
    PLAYER_LOOP_SLOT(DirectorFixedAdvanceTime);
    if (step == 0)
        PLAYER_LOOP_SLOT(PhysicsResetInterpolatedTransformPosition);
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
    {
        TimedSection timed(gFrameStats.fixedBehaviourTime);
        services.FixedBehaviourUpdate();
        PLAYER_LOOP_SLOT(DirectorFixedUpdate);
    }
    {
        TimedSection timed(gFrameStats.animationTime);
        PLAYER_LOOP_SLOT(LegacyAnimationUpdate);
    }
    PLAYER_LOOP_SLOT(Reserved37);
    {
        TimedSection timed(gFrameStats.fixedPhysicsTime);
        PLAYER_LOOP_SLOT(PhysicsFixedUpdate);
        PLAYER_LOOP_SLOT(Physics2DFixedUpdate);
    }
    PLAYER_LOOP_SLOT(DirectorFixedUpdatePostPhysics);
    DelayedCalls(services, kCallInFixedStep);
}
}

void SetPlayerLoopServices(PlayerLoopServices* services) { s_Services = services; }
PlayerLoopServices& GetPlayerLoopServices() { return s_Services ? *s_Services : s_NullServices; }


// [SECTION] The frame
void PlayerLoop(bool batchMode, bool performRendering, IHookEvent* hook)
{
    // The guard comes first: a refused nested frame must not advance time or run any step.
    if (s_InsidePlayerLoop)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
                    "Please contact Customer Support with a sample project so that we can reproduce the problem and "
                    "troubleshoot it.");
        return;
    }
    s_InsidePlayerLoop = true;

    PlayerLoopServices& services = GetPlayerLoopServices();
    ScreenManager& screen = GetScreenManager();

    const double now = GetClock().Now();
    if (s_FrameCount == 0)
        s_FirstFrameClock = now;
    s_FrameTime = now - s_FirstFrameClock;

    services.DeliverQueuedScriptLogMessages();
    PlayerUpdateTime();
    services.AsyncUploadTimeSlicedUpdate();
    PLAYER_LOOP_SLOT(Reserved18);
    PLAYER_LOOP_SLOT(Reserved17);
    PLAYER_LOOP_SLOT(Reserved39);

    GfxDevice* device = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    const GfxDevice::PresentMode presentMode = device ? device->GetPresentMode() : GfxDevice::kPresentAfterDraw;
    PLAYER_LOOP_SLOT(Reserved34);
    PLAYER_LOOP_SLOT(Reserved35);

    services.ExecuteMainThreadJobs();
    if (!batchMode)
        ProcessMouseInWindow();
    const bool worldPlaying = services.IsWorldPlaying();

    if (presentMode == GfxDevice::kPresentBeforeUpdate && device)
    {
        if (!batchMode && gHasFrameToPresent)
            PresentAndSync();
        device->ResetFrameStats();
    }

    services.UpdateAllWebStreams();
    services.UpdatePreloading();
    if (performRendering)
        services.RendererSceneNotifyInvisible();
    services.RenderBufferGarbageCollect(15);
    PLAYER_LOOP_SLOT(TextRenderingGarbageCollect);
    PLAYER_LOOP_SLOT(UpdateCanvasRectTransform);
    if (worldPlaying)
        services.ProcessInput();
    DelayedCalls(services, kCallAtFrameBegin);

    IPlayerLoopTime* time = GetPlayerLoopTime();
    if (time && std::fabs(time->GetTimeScale()) <= 1e-6f)
        PLAYER_LOOP_SLOT(PhysicsRefreshWhenPaused);

    iphone::DeliverPlatformEvents();
    if (s_FrameCallback)
        s_FrameCallback(s_FrameCount, s_FrameTime);
    if (MessageLoop* loop = GetMessageLoop())
        loop->ExecuteQueuedJobs();

    PLAYER_LOOP_SLOT(DirectorAdvanceTime);
    // No count limit here: the time manager's maximum step bounds how far fixed time can trail.
    int steps = 0;
    while (time && time->StepFixedTime())
        FixedStep(services, worldPlaying, steps++);
    gFrameStats.fixedStepCount = steps;

    if (worldPlaying)
    {
        PLAYER_LOOP_SLOT(PhysicsUpdate);
        PLAYER_LOOP_SLOT(Physics2DUpdate);
    }
    const bool textFieldInputBefore = services.GetTextFieldInput();
    PLAYER_LOOP_SLOT(IMGUISendQueuedEvents);
    if (worldPlaying && services.UsesOnMouseEvents())
        services.SendMouseEvents();
    PLAYER_LOOP_SLOT(Reserved0);
    PLAYER_LOOP_SLOT(WindUpdate);
    {
        TimedSection timed(gFrameStats.behaviourTime);
        services.BehaviourUpdate();
        PLAYER_LOOP_SLOT(DirectorUpdate);
    }
    DelayedCalls(services, kCallInFrame);
    PLAYER_LOOP_SLOT(Reserved1);

    if (worldPlaying)
    {
        {
            TimedSection timed(gFrameStats.animationTime);
            PLAYER_LOOP_SLOT(DirectorUpdateAnimationBegin);
            PLAYER_LOOP_SLOT(LegacyAnimationUpdate);
            PLAYER_LOOP_SLOT(DirectorUpdateAnimationEnd);
        }
        services.NetworkUpdate();
        PLAYER_LOOP_SLOT(Reserved36);
    }
    PLAYER_LOOP_SLOT(ParticleSystemBeginUpdateAll);
    {
        TimedSection timed(gFrameStats.behaviourTime);
        services.LateBehaviourUpdate();
        PLAYER_LOOP_SLOT(Reserved38);
        PLAYER_LOOP_SLOT(Reserved40);
        PLAYER_LOOP_SLOT(DirectorLateUpdate);
    }
    DelayedCalls(services, kCallInFrame);

    PLAYER_LOOP_SLOT(UpdateCanvasRectTransform);
    PLAYER_LOOP_SLOT(AlignCanvasRectTransformWithCamera);
    PLAYER_LOOP_SLOT(WillRenderCanvases);
    IAudio* audio = GetIAudio();
    if (audio)
        audio->Update();
    PLAYER_LOOP_SLOT(Reserved22);

    const bool renderOnValidDevice = performRendering && device && device->IsValidState();
    if (renderOnValidDevice)
        PLAYER_LOOP_SLOT(PhysicsSkinnedClothUpdate);
    PLAYER_LOOP_SLOT(ParticleSystemEndUpdateAll);
    if (services.HasSubstanceSystem())
        services.SubstanceSystemUpdate(false);
    services.UpdateAllRenderers();
    PLAYER_LOOP_SLOT(UpdateEnlightenRuntimeManager);
    if (hook)
        hook->Execute();
    if (renderOnValidDevice)
    {
        TimedSection timed(gFrameStats.skinningTime);
        services.UpdateAllSkinnedMeshes();
    }
    services.ProcessSendMessages();
    services.UpdateManagerUpdate();
    if (hook)
        hook->Execute();
    if (renderOnValidDevice)
    {
        if (audio)
            audio->UpdateVideoTextures();
        PLAYER_LOOP_SLOT(DirectorRenderImage);
    }
    PLAYER_LOOP_SLOT(CanvasManagerEmitWorldGeometry);
    services.ExecuteOneJobInMainThread();
    PLAYER_LOOP_SLOT(CanvasmanagerEmitScreenSpaceCameraGeometry);

    if (performRendering)
    {
        TimedSection timed(gFrameStats.renderTime);
        if (!batchMode)
            PlayerRender(false);
        else
            services.BatchModeUpdate();
        PlayerSendFrameComplete();
        if (!batchMode && device)
        {
            device->EndFrame();
            PresentAfterDraw(presentMode);
        }
    }
    services.RendererSceneClearIntermediateRenderers();
    if (screen.SetRequestedResolution())
    {
        gHasFrameToPresent = false;
        gIsFirstFrame = false;
    }
    GetInputManager().InputEndFrame();
    GetGUIEventManager().ClearEvents();
    services.HandleShadersWithErrors();
    if (services.GetTextFieldInput() && !textFieldInputBefore)
        services.ResetInputAxes();
    GetMemoryManager().FrameMaintenance(false);
    services.ExecuteGameCenterCallbacks();
    if (device)
    {
        device->SwapDynamicVBOBuffers(services.DynamicVBONextFrame());
        if (presentMode == GfxDevice::kPresentAfterDraw)
            device->ResetFrameStats();
    }
    services.ScriptSafePoint();

    ++s_FrameCount;
    s_InsidePlayerLoop = false;
}

bool IsInsidePlayerLoop() { return s_InsidePlayerLoop; }

// [SECTION] Time
void PlayerUpdateTime()
{
    IPlayerLoopTime* time = GetPlayerLoopTime();
    if (time == nullptr)
        return;
    int vSyncCount = 0;
    if (!GetPlayerLoopServices().GetVSyncCount(vSyncCount))
        vSyncCount = 0;
    const float rate = GetActualTargetFrameRate(vSyncCount);
    time->Update(vSyncCount > 0 ? (int)rate : 0);
}

float ComputeActualTargetFrameRate(int vSyncCount, int targetFrameRate, int refreshRate)
{
    float rate;
    if (vSyncCount >= 1)
        rate = (float)(refreshRate > 0 ? refreshRate : 60) / (float)vSyncCount;
    else
        rate = (float)targetFrameRate;
    if (rate <= 0.0f)
        return 1000.0f;
    return rate < 1000.0f ? rate : 1000.0f;
}

float GetActualTargetFrameRate(int vSyncCount)
{
    const int refresh = vSyncCount >= 1 ? GetScreenManager().GetCurrentResolution().refreshRate : 0;
    return ComputeActualTargetFrameRate(vSyncCount, gTargetFrameRate, refresh);
}

int GetTargetFrameRate() { return gTargetFrameRate; }

// [SECTION] Rendering and presentation
void PlayerRender(bool presentImmediately)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    PlayerLoopServices& services = GetPlayerLoopServices();
    ScreenManager& screen = GetScreenManager();

    // One recovery attempt per frame: a device that claims recovery but stays invalid would
    // otherwise hold the main thread here for ever.
    if (!device.IsValidState() && !(device.HandleInvalidState() && device.IsValidState()))
    {
        LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
        return;
    }

    services.RenderOffscreenCameras();
    services.SetBackBufferActive();
    if (!device.IsInsideFrame())
        device.BeginFrame();

    const int displays = services.GetDisplayCount();
    for (int d = 0; d < displays; ++d)
    {
        if (!services.IsDisplayActive(d))
            continue;
        screen.SetupDisplay(d);
        device.SetDisplayTarget((unsigned)d);
        services.RenderCameras(d);
        if (gPlayerLoopCallbacks.CanvasManagerRenderOverlays)
            gPlayerLoopCallbacks.CanvasManagerRenderOverlays(d);

        const int eyes = screen.IsStereoscopic() ? 2 : 1;
        for (int eye = 0; eye < eyes; ++eye)
        {
            if (eye == 1)
                device.SetStereoTarget(1);
            const bool sRGBWrite = device.GetSRGBWrite();
            device.SetSRGBWrite(false);
            if (gPlayerLoopCallbacks.IMGUIRenderOverlays)
                gPlayerLoopCallbacks.IMGUIRenderOverlays(d);
            device.SetSRGBWrite(sRGBWrite);
        }
        if (eyes == 2)
            device.SetStereoTarget(0);
    }

    device.EndGeometryJobFrame();
    services.SetBackBufferActive();

    gHasFrameToPresent = true;
    if (presentImmediately)
    {
        device.EndFrame();
        device.SetInvertProjectionMatrix(false);
        device.PresentFrame();
    }
    gHasFrameToPresent = !presentImmediately;
    screen.SetupDisplay(0);
}

void PlayerSendFrameComplete()
{
    DelayedCalls(GetPlayerLoopServices(), kCallAtFrameEnd);
    PLAYER_LOOP_SLOT(Reserved41);
}

void PresentAndSync()
{
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        device.SetInvertProjectionMatrix(false);
        device.PresentFrame();
    }
    gHasFrameToPresent = false;
    memset(&gFrameStats, 0, sizeof(gFrameStats));
}

void PresentAfterDraw(GfxDevice::PresentMode mode)
{
    if (mode == GfxDevice::kPresentAfterDraw || !gIsFirstFrame)
        PresentAndSync();
    gIsFirstFrame = true;
}

void ProcessMouseInWindow()
{
    const float x = GetInputManager().mousePosition.x;
    const float y = GetInputManager().mousePosition.y;
    ScreenManager& screen = GetScreenManager();
    const float width = (float)screen.GetWidth();
    const float height = (float)screen.GetHeight();
    // Written as "not outside" so that a not-a-number position counts as inside.
    const bool inside = !(x < 0.0f || x > width || y < 0.0f || y > height);
    screen.SetCursorInsideWindow(inside);
}

// [SECTION] Frame queries
const FrameStats& GetFrameStats() { return gFrameStats; }
bool HasFrameToPresent() { return gHasFrameToPresent; }
bool IsFirstFramePresented() { return gIsFirstFrame; }
int GetPlayerLoopFrameCount() { return s_FrameCount; }
double GetPlayerLoopFrameTime() { return s_FrameTime; }
void SetPlayerLoopFrameCallback(void (*callback)(int, double)) { s_FrameCallback = callback; }

void ResetPlayerLoopForTests()
{
    s_InsidePlayerLoop = false;
    gHasFrameToPresent = false;
    gIsFirstFrame = false;
    memset(&gFrameStats, 0, sizeof(gFrameStats));
    iphone::ResetPlatformEventsForTests();
    s_FrameCount = 0;
    s_FirstFrameClock = s_FrameTime = 0.0;
    s_FrameCallback = nullptr;
}
