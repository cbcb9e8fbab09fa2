#include "PlatformDependent/CommonApple/PlatformEvents.h"

#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/Interfaces/IScriptRuntime.h"

#include <atomic>

namespace
{
// In delivery order; the first six call the script method of the same index.
enum Event
{
    kDisplaysUpdated,
    kBannerWasClicked,
    kBannerWasLoaded,
    kBannerFailedToLoad,
    kInterstitialWasLoaded,
    kInterstitialWasViewed,
    kAVCaptureAuth,
    kWillPause,
    kWillResume,
    kEventCount
};

const char* const kScriptMethods[] = {
    "FireDisplaysUpdated",       "FireBannerWasClicked",      "FireBannerWasLoaded",
    "FireBannerFailedToLoad",    "FireInterstitialWasLoaded", "FireInterstitialWasViewed",
};
static_assert(sizeof(kScriptMethods) / sizeof(kScriptMethods[0]) == kAVCaptureAuth, "one method per script event");

std::atomic<bool> s_Raised[kEventCount];

void Raise(Event event)
{
    s_Raised[event].store(true, std::memory_order_release);
}

bool Take(int event)
{
    return s_Raised[event].exchange(false, std::memory_order_acq_rel);
}
}

namespace iphone
{
void ShouldFireDisplaysUpdated() { Raise(kDisplaysUpdated); }
void ShouldFireAdBannerWasClicked() { Raise(kBannerWasClicked); }
void ShouldFireAdBannerWasLoaded() { Raise(kBannerWasLoaded); }
void ShouldFireAdBannerFailedToLoad() { Raise(kBannerFailedToLoad); }
void ShouldFireAdInterstitialWasLoaded() { Raise(kInterstitialWasLoaded); }
void ShouldFireAdInterstitialWasViewed() { Raise(kInterstitialWasViewed); }
void ShouldFireAVCaptureAuth() { Raise(kAVCaptureAuth); }
void ShouldFireWillPause() { Raise(kWillPause); }
void ShouldFireWillResume() { Raise(kWillResume); }

void DeliverPlatformEvents()
{
    for (int event = kDisplaysUpdated; event < kAVCaptureAuth; ++event)
        if (Take(event))
            GetScriptRuntime().InvokeCoreMethod(kScriptMethods[event]);
    if (Take(kAVCaptureAuth))
        GetPlatformServices().FireAVCaptureAuth();
    if (Take(kWillPause))
        GetGameManagers().SendMessageToEveryObject(kPlayerPauseMessage, true, true);
    if (Take(kWillResume))
        GetGameManagers().SendMessageToEveryObject(kPlayerPauseMessage, true, false);
}

void ResetPlatformEventsForTests()
{
    for (std::atomic<bool>& raised : s_Raised)
        raised.store(false, std::memory_order_relaxed);
}
}
