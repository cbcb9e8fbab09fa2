#pragma once
// One engine frame. This is the frame's skeleton: time from the process clock, the platform-event
// step, an optional frame hook, and the device's frame begin, end and present. The subsystems add
// their steps here in the fixed frame order as they land.

// Platform events raised by the shell between frames; each is delivered once by the next frame.
enum PlatformEvent
{
    kPlatformEventWillPause = 1 << 0,  // sends "OnApplicationPause" with true
    kPlatformEventWillResume = 1 << 1, // sends "OnApplicationPause" with false
    // Each calls the script-side method of the same name.
    kPlatformEventBannerWasClicked = 1 << 2,       // FireBannerWasClicked
    kPlatformEventBannerWasLoaded = 1 << 3,        // FireBannerWasLoaded
    kPlatformEventBannerFailedToLoad = 1 << 4,     // FireBannerFailedToLoad
    kPlatformEventInterstitialWasLoaded = 1 << 5,  // FireInterstitialWasLoaded
    kPlatformEventInterstitialWasViewed = 1 << 6,  // FireInterstitialWasViewed
    kPlatformEventDisplaysUpdated = 1 << 7,        // FireDisplaysUpdated
};
void MarkPlatformEvent(PlatformEvent event);

void PlayerLoop(bool batchMode, bool performRendering, void (*hook)());

// Frames run so far, and the process clock's time at the start of the current frame, in seconds
// since the first frame.
int GetPlayerLoopFrameCount();
double GetPlayerLoopFrameTime();

// Called once per frame after the platform events (tests and the player's own tracing).
void SetPlayerLoopFrameCallback(void (*callback)(int frame, double time));

void ResetPlayerLoopForTests();
