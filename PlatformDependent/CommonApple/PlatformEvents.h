#pragma once
// Platform events: the shell raises them between frames (one flag each), and the frame delivers
// each raised one once, in this order:
//
//   displays updated          the script-side FireDisplaysUpdated
//   banner was clicked        FireBannerWasClicked
//   banner was loaded         FireBannerWasLoaded
//   banner failed to load     FireBannerFailedToLoad
//   interstitial was loaded   FireInterstitialWasLoaded
//   interstitial was viewed   FireInterstitialWasViewed
//   capture authorisation     the platform services' FireAVCaptureAuth
//   will pause                "OnApplicationPause" with true to every game object
//   will resume               "OnApplicationPause" with false to every game object
//
// The raisers may run on any thread; delivery runs on the main thread.

namespace iphone
{
void ShouldFireDisplaysUpdated();
void ShouldFireAdBannerWasClicked();
void ShouldFireAdBannerWasLoaded();
void ShouldFireAdBannerFailedToLoad();
void ShouldFireAdInterstitialWasLoaded();
void ShouldFireAdInterstitialWasViewed();
void ShouldFireAVCaptureAuth();
void ShouldFireWillPause();
void ShouldFireWillResume();

// Delivers every raised event in the order above and clears its flag. Called once per frame.
void DeliverPlatformEvents();

void ResetPlatformEventsForTests();
}
