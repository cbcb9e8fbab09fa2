#include "Runtime/Misc/PlayerLoop.h"

#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Interfaces/IGfxDevice.h"
#include "Runtime/Interfaces/IScriptRuntime.h"

namespace
{
unsigned s_PlatformEvents = 0;

const struct
{
    PlatformEvent event;
    const char* method;
} kScriptEvents[] = {
    {kPlatformEventBannerWasClicked, "FireBannerWasClicked"},
    {kPlatformEventBannerWasLoaded, "FireBannerWasLoaded"},
    {kPlatformEventBannerFailedToLoad, "FireBannerFailedToLoad"},
    {kPlatformEventInterstitialWasLoaded, "FireInterstitialWasLoaded"},
    {kPlatformEventInterstitialWasViewed, "FireInterstitialWasViewed"},
    {kPlatformEventDisplaysUpdated, "FireDisplaysUpdated"},
};
int s_FrameCount = 0;
double s_FirstFrameClock = 0.0;
double s_FrameTime = 0.0;
void (*s_FrameCallback)(int, double) = nullptr;

void DeliverPlatformEvents()
{
    const unsigned events = s_PlatformEvents;
    s_PlatformEvents = 0;
    if (events & kPlatformEventWillPause)
        GetGameManagers().SendMessageToEveryObject(kPlayerPauseMessage, true, true);
    if (events & kPlatformEventWillResume)
        GetGameManagers().SendMessageToEveryObject(kPlayerPauseMessage, true, false);
    for (const auto& e : kScriptEvents)
        if (events & e.event)
            GetScriptRuntime().InvokeCoreMethod(e.method);
}
}

void MarkPlatformEvent(PlatformEvent event) { s_PlatformEvents |= (unsigned)event; }

void PlayerLoop(bool batchMode, bool performRendering, void (*hook)())
{
    const double now = GetClock().Now();
    if (s_FrameCount == 0)
        s_FirstFrameClock = now;
    s_FrameTime = now - s_FirstFrameClock;

    DeliverPlatformEvents();
    if (s_FrameCallback)
        s_FrameCallback(s_FrameCount, s_FrameTime);
    if (hook)
        hook();

    if (performRendering && IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        device.EndFrame();
        device.PresentFrame(); // present after draw
    }
    ++s_FrameCount;
}

int GetPlayerLoopFrameCount() { return s_FrameCount; }
double GetPlayerLoopFrameTime() { return s_FrameTime; }
void SetPlayerLoopFrameCallback(void (*callback)(int, double)) { s_FrameCallback = callback; }

void ResetPlayerLoopForTests()
{
    s_PlatformEvents = 0;
    s_FrameCount = 0;
    s_FirstFrameClock = s_FrameTime = 0.0;
    s_FrameCallback = nullptr;
}
